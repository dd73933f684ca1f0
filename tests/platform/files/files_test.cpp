/*
 * Exercises the file helpers on a real disk: making folders, replacing a file's content, reading
 * it back under a limit, opening regular files and reducing a name to one path component. Tests
 * built on FilesTest each get a fresh TempFolder, so they can compare the folder's whole listing
 * from namesIn and notice any leftover. contentOf reads back through files::readFile, which ties
 * the write tests to the reader as well. The file name rules need no disk and run from a table of
 * NameCase rows.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/fifo_guard.h"

namespace {

namespace fs = std::filesystem;

// A unique folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp writes the unique suffix over the six X characters of this very buffer, so path_
        // may be set from it after the call has succeeded and not before.
        std::string pattern = (fs::temp_directory_path() / "brivanta-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // A copy would have a second destructor remove the same folder, possibly while the first owner
    // still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        // Entries cannot be removed from a folder its owner may not write to, so full access comes
        // back first. Both calls report through an error code, because a destructor must not throw
        // for a failed cleanup.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A directory iterator gives entries in no particular order; sorting makes the result comparable
// with a literal list. Subfolders are listed by name but not entered.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A failed read comes back as its message in angle brackets, so a failing comparison prints the
// reason.
std::string contentOf(const fs::path& file) {
    std::string content;
    const auto read = files::readFile(file, content);
    return read ? content : "<" + read.error() + ">";
}

// Runs `work` on a thread whose effective capabilities are dropped, so that file permissions apply even
// when the tests run as root. Capabilities belong to each thread, so the rest of the process keeps them.
// Returns false, without running `work`, when they cannot be dropped.
template <class Work>
bool withoutCapabilities(Work work) {
    // Written by the thread and read after join(), which orders the two accesses without a lock.
    bool dropped = false;
    std::thread thread([&] {
        // Pid 0 means the calling thread. Version 3 of the interface spreads its 64 capability
        // bits over two data elements, so both the array and the loop below cover the two.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        // The permitted and inheritable sets go back as they were read. Giving up effective
        // capabilities needs no privilege of its own.
        for (auto& part : data) part.effective = 0;
        if (::syscall(SYS_capset, &header, data) != 0) return;
        dropped = true;
        work();
    });
    thread.join();
    return dropped;
}

class FilesTest : public testing::Test {
  protected:
    TempFolder temp_;
    const fs::path& folder() const { return temp_.path(); }
};

TEST_F(FilesTest, EnsureFolderCreatesParentsAndAcceptsAnExistingFolder) {
    const auto nested = folder() / "a" / "b" / "c";
    EXPECT_TRUE(files::ensureFolder(nested).ok());
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(files::ensureFolder(nested).ok());
}

TEST_F(FilesTest, EnsureFolderRefusesAFileOrAnEmptyPath) {
    ASSERT_TRUE(files::writeFileReplacing(folder() / "plain", "x").ok());
    EXPECT_FALSE(files::ensureFolder(folder() / "plain").ok());
    // A regular file cannot be the parent of a folder, so creating the parents has to fail here
    // too.
    EXPECT_FALSE(files::ensureFolder(folder() / "plain" / "below").ok());
    EXPECT_FALSE(files::ensureFolder("").ok());
}

TEST_F(FilesTest, WriteCreatesThenReplacesAndLeavesNoTemporaryFile) {
    const auto target = folder() / "messages.json";
    ASSERT_TRUE(files::writeFileReplacing(target, "old content that is longer").ok());
    EXPECT_EQ(contentOf(target), "old content that is longer");

    // Three bytes follow 26, so any tail of the old content would show in the comparison.
    ASSERT_TRUE(files::writeFileReplacing(target, "new").ok());
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"messages.json"});
}

TEST_F(FilesTest, WriteKeepsEveryByteAndAllowsEmptyContent) {
    // The zero bytes would cut the content after four bytes if it were handled as a C string
    // somewhere on the way.
    const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x0A, 0x00};
    const auto target = folder() / "image.png";
    ASSERT_TRUE(files::writeFileReplacing(target, bytes).ok());
    EXPECT_EQ(contentOf(target), std::string(bytes.begin(), bytes.end()));

    // This view has a null data pointer as well as size zero; the file must still be replaced and
    // end up empty.
    ASSERT_TRUE(files::writeFileReplacing(target, std::string_view()).ok());
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(FilesTest, WriteOverADirectoryFailsAndKeepsIt) {
    const auto target = folder() / "taken";
    fs::create_directory(target);
    // The file inside shows that the directory's content survives the failed write, not just the
    // directory itself.
    ASSERT_TRUE(files::writeFileReplacing(target / "inside", "kept").ok());

    const auto written = files::writeFileReplacing(target, "new");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(target.string()), std::string::npos) << written.error();
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(contentOf(target / "inside"), "kept");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"taken"});
}

TEST_F(FilesTest, WriteInAReadOnlyFolderFailsAndKeepsTheOldFile) {
    const auto target = folder() / "data.txt";
    ASSERT_TRUE(files::writeFileReplacing(target, "old").ok());
    // Without write permission names can still be looked up, but no entry can be created, renamed
    // or removed.
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);

    // The result lives outside the lambda because it is set on the other thread. If the
    // capabilities stay, it keeps its initial value, so `dropped` is asserted before it is judged.
    text::Result<void> written;
    const bool dropped = withoutCapabilities([&] { written = files::writeFileReplacing(target, "new"); });

    // Restored ahead of the ASSERT lines, since a failing one returns from the test at once.
    fs::permissions(folder(), fs::perms::owner_all);
    ASSERT_TRUE(dropped) << "cannot drop capabilities: " << std::strerror(errno);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("Permission denied"), std::string::npos) << written.error();
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"data.txt"});
}

TEST_F(FilesTest, WriteIntoAMissingFolderFailsWithoutCreatingIt) {
    ASSERT_FALSE(files::writeFileReplacing(folder() / "missing" / "file.txt", "x").ok());
    EXPECT_TRUE(namesIn(folder()).empty());
    // Appending an empty component leaves a path that ends in a separator and has no file name.
    EXPECT_FALSE(files::writeFileReplacing(folder() / "", "x").ok());
}

TEST_F(FilesTest, ConcurrentWritersToOneTargetNeverClash) {
    const auto target = folder() / "shared.txt";
    constexpr int writes = 50;
    // The results start out as successes, which lets both loops begin; each thread then touches
    // its own element alone.
    std::vector<text::Result<void>> results(2);
    std::vector<std::thread> writers;
    for (std::size_t w = 0; w < results.size(); ++w) {
        // `w` is captured by value because the loop goes on changing it while the thread runs.
        writers.emplace_back([&, w] {
            const std::string content(1000, static_cast<char>('a' + w));
            // Stopping at the first failure keeps that error for the check after the join, instead
            // of overwriting it with a later success.
            for (int i = 0; i < writes && results[w]; ++i)
                results[w] = files::writeFileReplacing(target, content);
        });
    }
    for (auto& writer : writers) writer.join();

    for (const auto& result : results) EXPECT_TRUE(result.ok()) << result.error();
    const auto content = contentOf(target);
    // Either writer may finish last, but the content must come whole from one of them: 1000 times
    // 'a' or 1000 times 'b', not a mixture.
    EXPECT_TRUE(content == std::string(1000, 'a') || content == std::string(1000, 'b'));
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"shared.txt"});
}

TEST_F(FilesTest, ReadFailsForMissingFileOrFolderAndLeavesOutputAlone) {
    std::string out = "untouched";
    const auto missing = files::readFile(folder() / "absent", out);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("absent"), std::string::npos) << missing.error();
    EXPECT_FALSE(files::readFile(folder(), out).ok());
    EXPECT_EQ(out, "untouched");
}

TEST_F(FilesTest, OnlyRegularFilesAreOpenedAndAFifoDoesNotBlock) {
    const fs::path fifo = testsupport::makeFifo(folder() / "pipe");
    // An ordinary open of a FIFO for reading waits for a writer, so the call runs under a helper
    // that also tells whether it returned.
    const auto [opened, returned] =
        testsupport::runBeside(fifo, [&] { return files::openRegularFile(fifo).error(); });
    EXPECT_TRUE(returned) << "opening a FIFO waited for a writer";
    EXPECT_EQ(opened, "cannot open " + fifo.string() + ": not a regular file");

    // /dev/zero has no end and /dev/null would read as an empty file, so both must be refused by
    // kind before any reading.
    for (const fs::path& other : {fs::path("/dev/zero"), fs::path("/dev/null"), folder()}) {
        std::string out = "untouched";
        const auto read = files::readFile(other, out);
        EXPECT_EQ(read.error(), "cannot open " + other.string() + ": not a regular file");
        EXPECT_EQ(out, "untouched");
    }
    ASSERT_TRUE(files::writeFileReplacing(folder() / "plain", "bytes").ok());
    auto stream = files::openRegularFile(folder() / "plain");
    ASSERT_TRUE(stream.ok()) << stream.error();
    char bytes[8] = {};
    // Eight bytes are asked for and five arrive. The zeroed buffer ends the text for the string
    // built from it below.
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream.value().get()), 5u);
    EXPECT_EQ(std::string(bytes), "bytes");
}

TEST_F(FilesTest, ReadRefusesAFilePastItsLimit) {
    const auto file = folder() / "data";
    ASSERT_TRUE(files::writeFileReplacing(file, "twelve bytes").ok());
    std::string out;
    // The limit is inclusive: the twelve bytes pass with 12 and fail with 11, leaving the output
    // as it was.
    ASSERT_TRUE(files::readFile(file, out, 12).ok());
    EXPECT_EQ(out, "twelve bytes");
    out = "untouched";
    EXPECT_EQ(files::readFile(file, out, 11).error(), file.string() + " holds more than 11 bytes");
    EXPECT_EQ(out, "untouched");
}

TEST_F(FilesTest, PathInFolderStaysInTheFolder) {
    // Joining "/abs" plainly would replace the folder, and the separators in "a/../../b" would
    // change the parent, so each name has to become a single component.
    for (const auto* name : {"../../etc/passwd", "..", "/abs", "a/../../b", ""}) {
        EXPECT_EQ(files::pathInFolder(folder(), name).parent_path(), folder()) << name;
    }
}

struct NameCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    std::string label;
    std::string name;
    std::string expected;
};

class PlainFileName : public testing::TestWithParam<NameCase> {};

TEST_P(PlainFileName, ReducesToOneSafeName) {
    const auto result = files::plainFileName(GetParam().name);
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_FALSE(result.empty());
    EXPECT_LE(result.size(), 255u);
    // The explicit length keeps the zero byte in the searched set; without it the string would end
    // at the backslash.
    EXPECT_EQ(result.find_first_of(std::string("/\\\0", 3)), std::string::npos);
    EXPECT_NE(result, ".");
    EXPECT_NE(result, "..");
}

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The 255 limit counts bytes and cuts between characters: "ñ" takes two, so 125 of them plus
// ".png" make 254, and one more would pass the limit; with a leading "a" the sum is exactly 255.
// 63 four-byte characters make 252. A long extension is dropped with the tail, and a leading dot
// starts none. A valid C1 character becomes one underscore, while each byte of an invalid sequence
// gets its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainFileName,
    testing::Values(
        NameCase{"PlainNameUnchanged", "audio_01.mp3", "audio_01.mp3"},
        NameCase{"Utf8AndSpacesKept", " Plaza Mayor ñ 😀.jpg", " Plaza Mayor ñ 😀.jpg"},
        NameCase{"ParentTraversal", "../../etc/passwd", ".._.._etc_passwd"}, NameCase{"Slash", "a/b", "a_b"},
        NameCase{"Backslash", "a\\b", "a_b"}, NameCase{"OnlySlash", "/", "_"}, NameCase{"Dot", ".", "file"},
        NameCase{"DotDot", "..", "file"}, NameCase{"Empty", "", "file"},
        NameCase{"ThreeDotsIsAName", "...", "..."}, NameCase{"Nul", std::string("a\0b", 3), "a_b"},
        NameCase{"ControlCharacters", "line\nbreak\t\x7f\x1b", "line_break___"},
        NameCase{"C1Control",
                 "a\xC2\x85"
                 "b",
                 "a_b"},
        NameCase{"InvalidUtf8Bytes", "\xff\xfe.png", "__.png"}, NameCase{"TruncatedUtf8", "a\xC3", "a_"},
        NameCase{"OverlongSlash",
                 "a\xC0\xAF"
                 "b",
                 "a__b"},
        NameCase{"Exactly255Kept", repeat("a", 251) + ".png", repeat("a", 251) + ".png"},
        NameCase{"Long2ByteNameKeepsExtension", repeat("ñ", 200) + ".png", repeat("ñ", 125) + ".png"},
        NameCase{"LongNameCutAtOddOffset", "a" + repeat("ñ", 200) + ".png", "a" + repeat("ñ", 125) + ".png"},
        NameCase{"Long4ByteNameWithoutExtension", repeat("😀", 100), repeat("😀", 63)},
        NameCase{"LongExtensionIsNotKept", repeat("a", 300) + "." + repeat("b", 20), repeat("a", 255)},
        NameCase{"LongNameStartingWithDot", "." + repeat("a", 300), "." + repeat("a", 254)}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.label; });

}  // namespace
