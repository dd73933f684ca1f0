// Messages files and demo media under "/uploads/", and paths that must not lead out of them.

#include <set>
#include <sstream>

#include "shell/message_keys.h"
#include "standin_fixture.h"

namespace standin::testing {
namespace {

using FilesTest = StandinTest;

// Takes each line as "key:text" and compares the keys with shell::kMessageKeys, so a key added to
// that list needs a line in all three language files.
TEST_F(FilesTest, MessagesFilesHoldEveryKeyOnceInEachLanguage) {
    for (const std::string lang : {"es", "en", "cat"}) {
        auto result = get("/uploads/idiomas/" + lang + ".txt");
        ASSERT_TRUE(result) << lang;
        ASSERT_EQ(result->status, 200) << lang;
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain; charset=utf-8");
        // getline below splits at LF alone, so a CR would stay at the end of the text.
        EXPECT_EQ(result->body.find('\r'), std::string::npos) << lang << ": LF line ends only";
        std::istringstream lines(result->body);
        // A multiset keeps repeats. With one key written twice the set comparison below still
        // passes, and only the size, one above that of kMessageKeys, shows it.
        std::multiset<std::string> keys;
        std::string line;
        while (std::getline(lines, line)) {
            auto colon = line.find(':');
            // A blank line fails here too, while an LF after the last text adds no line.
            ASSERT_NE(colon, std::string::npos) << lang << ": " << line;
            EXPECT_EQ(line.find(':', colon + 1), std::string::npos)
                << lang << ": a text holds a colon: " << line;
            // For "k:" the colon is at 1 and the size is 2, which is not above 2, so the text
            // counts as empty.
            EXPECT_GT(line.size(), colon + 1) << lang << ": empty text: " << line;
            keys.insert(line.substr(0, colon));
        }
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
                  std::set<std::string>(shell::kMessageKeys.begin(), shell::kMessageKeys.end()))
            << lang;
        EXPECT_EQ(keys.size(), shell::kMessageKeys.size()) << lang << ": a key occurs twice";
    }
}

TEST_F(FilesTest, MediaAreServedWithTheirBytesAndContentType) {
    const std::vector<std::pair<std::string, std::string>> media = {
        {"speech.mp3", "audio/mpeg"},
        {"picture.png", "image/png"},
        {"photo.jpg", "image/jpeg"},
        {"guide.pdf", "application/pdf"},
        {"about.html", "text/html; charset=utf-8"},
        {"cube.obj", "model/obj"},
    };
    for (const auto& [name, type] : media) {
        auto result = get("/uploads/media/" + name);
        ASSERT_TRUE(result) << name;
        ASSERT_EQ(result->status, 200) << name;
        EXPECT_EQ(result->get_header_value("Content-Type"), type) << name;
        EXPECT_EQ(result->body, readFile(demoDir() / "media" / name)) << name;
    }
    EXPECT_EQ(get("/uploads/media/missing.mp3")->status, 404);
}

TEST_F(FilesTest, PathsOutsideThePublishedFoldersAreRefused) {
    // The paths must go out as written, since encoding by the client could alter the escapes under
    // test.
    client_->set_url_encode(false);
    // Climbs by plain and escaped dots and slashes, then asks for a dot file, files beside the
    // folders, a folder itself and a subfolder. Decoding %252e once leaves the literal %2e; only a
    // second decoding would give a dot.
    const std::vector<std::string> paths = {
        "/uploads/media/../users.json",
        "/uploads/media/%2e%2e/users.json",
        "/uploads/media/%2E%2E%2Fusers.json",
        "/uploads/media/..%2fmodel-service-account.json",
        "/uploads/idiomas/../../../../etc/passwd",
        "/uploads/%2e%2e/%2e%2e/etc/passwd",
        "/uploads/media/%252e%252e/users.json",
        "/uploads/media/.hidden",
        "/uploads/users.json",
        "/uploads/model-service-account.json",
        "/uploads/media",
        "/uploads/media/sub/photo.jpg",
    };
    const std::string account = readFile(demoDir() / "model-service-account.json");
    for (const std::string& path : paths) {
        auto result = get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_TRUE(result->status == 400 || result->status == 404) << path << ": " << result->status;
        // "password" is a key of the account file, so finding it would mean that a refusal carries
        // such content.
        EXPECT_EQ(result->body.find("password"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace standin::testing
