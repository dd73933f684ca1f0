// Loading the demo folder: a fault in any file stops the server before it serves, with a message that names
// the file.

#include <cstdlib>
#include <functional>

#include "standin_fixture.h"

namespace standin::testing {
namespace {

namespace fs = std::filesystem;

// A copy of data/demo in a fresh temporary folder, removed afterwards.
class DemoCopy {
  public:
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // string then holds the real name of the new folder. The demo data go into a subfolder of it.
    DemoCopy() {
        std::string pattern = (fs::temp_directory_path() / "standin-data-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root_ = pattern;
        fs::copy(demoDir(), dir(), fs::copy_options::recursive);
    }
    // Two objects with the same root would each remove the folder, and the first to go would take
    // the files from the other.
    DemoCopy(const DemoCopy&) = delete;
    DemoCopy& operator=(const DemoCopy&) = delete;
    ~DemoCopy() {
        // With an error code remove_all reports a failure without throwing, which matters because
        // an exception must not leave a destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path dir() const { return root_ / "demo"; }

    // Replaces the whole file. Binary mode keeps line ends as given, which the case with CR LF
    // relies on. The name may lead into a subfolder that already exists, such as "idiomas/en.txt".
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(dir() / name, std::ios::binary | std::ios::trunc) << content;
    }

    // Parses the file, lets the caller change the value in place and writes it back, so that a
    // case spoils one detail while the rest stays valid JSON.
    void editJson(const std::string& name, const std::function<void(nlohmann::json&)>& edit) const {
        nlohmann::json value = nlohmann::json::parse(readFile(dir() / name));
        edit(value);
        write(name, value.dump(2));
    }

  private:
    fs::path root_;
};

// Loading happens in the server's constructor, so building one is enough to find a fault. Returns
// the message of a runtime_error, or an empty string if the data loaded; an exception of another
// kind passes through and fails the test.
std::string loadError(const DemoCopy& copy) {
    try {
        StandinServer server(StandinOptions{.dataDir = copy.dir().string()});
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// Gives the faulty cases below their meaning: the untouched copy loads, so an error there comes
// from the change made.
TEST(DemoDataTest, TheDemoFolderLoadsAsItIs) {
    DemoCopy copy;
    EXPECT_EQ(loadError(copy), "");
}

TEST(DemoDataTest, AFaultyFileIsNamedInTheError) {
    using nlohmann::json;
    struct Case {
        const char* label;
        std::function<void(const DemoCopy&)> spoil;
        std::string fileInMessage;
    };
    // Some faults lie within one file, such as broken JSON or a decimal comma in a latitude.
    // Others are references that do not resolve, such as a route point or a target on an unknown
    // POI; there the message must name the file that holds the reference, not pois.json.
    const std::vector<Case> cases = {
        {"broken JSON", [](const DemoCopy& c) { c.write("pois.json", "[{"); }, "pois.json"},
        {"missing file", [](const DemoCopy& c) { fs::remove(c.dir() / "routes.json"); }, "routes.json"},
        {"unknown content type",
         [](const DemoCopy& c) {
             c.editJson("pois.json", [](json& v) { v[0]["contenidos"][0]["tipo"] = "sonido"; });
         },
         "pois.json"},
        {"media file that does not exist",
         [](const DemoCopy& c) {
             c.editJson("pois.json",
                        [](json& v) { v[0]["contenidos"][0]["url"] = "/uploads/media/none.mp3"; });
         },
         "pois.json"},
        {"latitude not a number",
         [](const DemoCopy& c) { c.editJson("pois.json", [](json& v) { v[1]["latitud"] = "41,39"; }); },
         "pois.json"},
        {"route point on an unknown POI",
         [](const DemoCopy& c) {
             c.editJson("routes.json", [](json& v) { v[0]["puntos"][0]["poi"] = "Nowhere"; });
         },
         "routes.json"},
        {"clear password instead of a hash",
         [](const DemoCopy& c) {
             c.editJson("users.json", [](json& v) { v[0]["passwordHash"] = "secret"; });
         },
         "users.json"},
        {"reply text missing in one language",
         [](const DemoCopy& c) {
             c.editJson("replies.json", [](json& v) { v["cat"].erase("loginFailed"); });
         },
         "replies.json"},
        {"tags of a language missing",
         [](const DemoCopy& c) { c.editJson("tags.json", [](json& v) { v["poi"].erase("en"); }); },
         "tags.json"},
        {"target on an unknown POI",
         [](const DemoCopy& c) { c.editJson("targets.json", [](json& v) { v[0]["poi"] = "Nowhere"; }); },
         "targets.json"},
        {"messages file without a key",
         [](const DemoCopy& c) {
             std::string text = readFile(c.dir() / "idiomas" / "en.txt");
             // Cuts off everything up to the first line break, so the first key is gone and the
             // other lines stay intact.
             c.write("idiomas/en.txt", text.substr(text.find('\n') + 1));
         },
         "en.txt"},
        {"messages text with a colon",
         [](const DemoCopy& c) {
             // Adds a line whose text "a:b" has a colon of its own. The client's parser ends a
             // text at the second colon, so it would read only "a".
             c.write("idiomas/cat.txt", readFile(c.dir() / "idiomas" / "cat.txt") + "x:a:b\n");
         },
         "cat.txt"},
        {"messages file with CR LF",
         [](const DemoCopy& c) { c.write("idiomas/es.txt", "tituloAplicacion:Brivanta\r\n"); }, "es.txt"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one fault cannot cause the error expected of the
        // next.
        DemoCopy copy;
        c.spoil(copy);
        std::string error = loadError(copy);
        EXPECT_NE(error.find(c.fileInMessage), std::string::npos) << c.label << ": \"" << error << "\"";
    }
}

TEST(DemoDataTest, OnlyLoopbackHostsAreAccepted) {
    EXPECT_THROW(StandinServer(StandinOptions{.dataDir = demoDir().string(), .host = "0.0.0.0"}),
                 std::runtime_error);
}

}  // namespace
}  // namespace standin::testing
