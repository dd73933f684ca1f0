/*
 * Tests the include-layering rules at two levels. The first group builds small source trees on
 * disk and calls the library directly, checking the violations it returns and its table of allowed
 * arrows. The second runs the checker program on such trees and reads its exit status and printed
 * errors, because that is what a build sees. Each test owns its tree: files are written first, the
 * check runs while the tree is alive, and the folder goes when the test ends.
 */
#include "layering.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A source tree in a unique temporary folder, removed with everything in it.
class SourceTree {
  public:
    SourceTree() {
        // mkdtemp overwrites the six X characters in place, so the path must be a writable string
        // of our own, and it is the rewritten string that becomes the root.
        std::string pattern = (fs::temp_directory_path() / "brivanta-layering-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    // A copy would delete the same folder a second time, possibly while the other owner still uses
    // it.
    SourceTree(const SourceTree&) = delete;
    SourceTree& operator=(const SourceTree&) = delete;
    ~SourceTree() {
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would end the whole test program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a checker, perhaps in another process, reads it.
        std::ofstream(root_ / relative) << text;
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

struct Arrow {
    const char* file;
    const char* included;
    bool allowed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Arrow's namespace;
// without it a failing case is shown as raw bytes.
void PrintTo(const Arrow& arrow, std::ostream* out) {
    *out << arrow.file << " includes " << arrow.included;
}

class ArrowTest : public ::testing::TestWithParam<Arrow> {};

TEST_P(ArrowTest, AnIncludeIsCheckedAgainstTheTable) {
    SourceTree tree;
    // Gives the row that includes plain "widgets.h" a real neighbour to resolve to. It includes
    // nothing, so it adds no violation to the other rows.
    tree.write("platform/ui/widgets.h", "");
    tree.write(GetParam().file, "#pragma once\n\n#include \"" + std::string(GetParam().included) + "\"\n");

    const auto report = layering::checkTree(tree.root());

    if (GetParam().allowed) {
        // The message after << is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(report.violations.empty()) << layering::describe(report.violations.front());
    } else {
        // ASSERT rather than EXPECT, since the lines below index the first element.
        ASSERT_EQ(report.violations.size(), 1u);
        EXPECT_EQ(report.violations[0].file, tree.root() / GetParam().file);
        EXPECT_EQ(report.violations[0].line, 3);
        EXPECT_EQ(report.violations[0].included, GetParam().included);
    }
}

// Apart from widgets.h, the included files are not created, so a row is decided by paths alone. A
// false row must give exactly one violation. The last two rows cover includes relative to the
// including file: from platform/ui, "../../shell/main.h" leads to shell/main.h and is refused, yet
// it is reported as spelled in the source.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowTest,
    ::testing::Values(Arrow{"platform/ui/event.h", "shell/main.h", false},
                      Arrow{"platform/text/strings.h", "app/app.h", false},
                      Arrow{"platform/engine/engine.h", "platform/net/http_client.h", false},
                      Arrow{"platform/engine/engine.h", "platform/browser/in_app_browser.h", false},
                      Arrow{"platform/engine/engine.h", "platform/recognition/cloud_recognition.h", false},
                      Arrow{"platform/engine/engine.h", "platform/files/files.h", true},
                      Arrow{"platform/engine/engine.h", "platform/text/result.h", true},
                      Arrow{"platform/json/json_reader.h", "platform/engine/object.h", false},
                      Arrow{"platform/net/request.h", "platform/text/result.h", true},
                      Arrow{"platform/ui/event.h", "platform/engine/object.h", true},
                      Arrow{"platform/ui/event.h", "platform/media/decode.h", false},
                      Arrow{"platform/media/decode.h", "platform/net/request.h", true},
                      Arrow{"platform/services/services.h", "platform/net/http_client.h", true},
                      Arrow{"platform/services/services.h", "platform/recognition/cloud_recognition.h", true},
                      Arrow{"platform/services/services.h", "shell/main.h", false},
                      Arrow{"platform/media/video_player.cpp", "platform/services/services.h", false},
                      Arrow{"platform/media/pdf_viewer.cpp", "platform/services/services.h", false},
                      Arrow{"platform/map/map_view.cpp", "platform/services/services.h", false},
                      Arrow{"platform/ar/hotspots.cpp", "platform/services/services.h", false},
                      Arrow{"platform/gallery/gallery.cpp", "platform/services/services.h", false},
                      Arrow{"platform/models/model_loader.cpp", "platform/services/services.h", false},
                      Arrow{"platform/services/services.cpp", "platform/services/services.h", true},
                      Arrow{"player/scene.cpp", "platform/services/services.h", true},
                      Arrow{"app/app.cpp", "platform/services/services.h", true},
                      Arrow{"platform/models/loader.h", "platform/net/request.h", false},
                      Arrow{"shell/login.h", "platform/net/request.h", true},
                      Arrow{"shell/login.h", "player/content_player.h", false},
                      Arrow{"player/content_player.h", "shell/main.h", true},
                      Arrow{"player/content_player.h", "recognition/flash.h", false},
                      Arrow{"recognition/flash.h", "player/content_player.h", true},
                      Arrow{"gps/explorer.h", "player/content_player.h", true},
                      Arrow{"gps/explorer.h", "recognition/flash.h", false},
                      Arrow{"authoring/editor.h", "shell/main.h", true},
                      Arrow{"authoring/editor.h", "player/content_player.h", false},
                      Arrow{"app/app.h", "authoring/editor.h", true},
                      Arrow{"platform/ui/widgets.cpp", "widgets.h", true},
                      Arrow{"platform/ui/widgets.cpp", "../../shell/main.h", false}));

// The container knows every adapter: no platform folder of the table but the container may reach it.
TEST(LayeringTest, NoAdapterMayIncludeTheServicesContainer) {
    for (const auto& row : layering::allowedArrows()) {
        if (!row.from.starts_with("platform/") || row.from == "platform/services") continue;
        EXPECT_FALSE(layering::mayInclude(row.from, "platform/services")) << row.from;
    }
    // These two positive checks keep the loop above honest: a mayInclude that refused everything
    // would pass it.
    EXPECT_TRUE(layering::mayInclude("platform/services", "platform/models"));
    EXPECT_TRUE(layering::mayInclude("shell", "platform/services"));
}

TEST(LayeringTest, OnlyQuotedIncludeLinesCount) {
    SourceTree tree;
    tree.write("platform/net/request.cpp",
               "// #include \"shell/main.h\"\n"
               "#include <shell/main.h>\n"
               "const char* text = \"#include \\\"shell/main.h\\\"\";\n"
               "  #  include \"shell/config.h\"  // spaced\n");

    const auto report = layering::checkTree(tree.root());

    ASSERT_EQ(report.violations.size(), 1u);
    EXPECT_EQ(report.violations[0].line, 4);
    EXPECT_EQ(report.violations[0].included, "shell/config.h");
    EXPECT_EQ(report.filesChecked, 1);
}

// The checker program as CTest runs it: its exit status and what it prints.
struct CheckerRun {
    // Stays -1 if the program could not be started or did not exit normally, a value no test
    // expects.
    int status = -1;
    std::string output;
};

CheckerRun runChecker(const fs::path& root) {
    // The quotes keep a root with spaces in one argument, and 2>&1 joins both output streams so
    // the tests need not know which one carries the errors.
    const std::string command = std::string(BRIVANTA_LAYERING_CHECKER) + " '" + root.string() + "' 2>&1";
    CheckerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    // Reads until end of file before closing, so the program can finish writing. fread adds no
    // terminator, hence the explicit length.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, got);
    // pclose returns a wait status, not the exit code; WEXITSTATUS has a meaning only once
    // WIFEXITED holds.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(LayeringCheckerTest, AnAdapterThatIncludesTheServicesContainerFails) {
    SourceTree tree;
    tree.write("platform/services/services.h", "#pragma once\n#include \"platform/media/video_player.h\"\n");
    tree.write("platform/media/video_player.h", "#pragma once\n");
    tree.write("platform/media/video_player.cpp",
               "#include \"platform/media/video_player.h\"\n#include \"platform/services/services.h\"\n");

    const CheckerRun run = runChecker(tree.root());

    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find((tree.root() / "platform/media/video_player.cpp").string() +
                              ":2: error: platform/media may not include platform/services (#include "
                              "\"platform/services/services.h\")"),
              std::string::npos)
        << run.output;
    // An error located in services.h would start with its path and a colon. The expected message
    // also names services.h, but with a quote after it, so it does not match. The container's own
    // include of an adapter is thus shown to be accepted.
    EXPECT_EQ(run.output.find("services.h:"), std::string::npos) << run.output;
}

TEST(LayeringCheckerTest, APlantedWrongIncludeFailsNamingItsFileAndLine) {
    SourceTree tree;
    tree.write("shell/login.h", "#pragma once\n#include \"platform/net/request.h\"\n");
    tree.write("player/content_player.h", "#pragma once\n#include \"shell/login.h\"\n");
    tree.write("platform/net/request.h",
               "#pragma once\n\n#include <string>\n#include \"player/content_player.h\"\n");

    const CheckerRun run = runChecker(tree.root());

    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(
                  (tree.root() / "platform/net/request.h").string() +
                  ":4: error: platform/net may not include player (#include \"player/content_player.h\")"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("login.h:"), std::string::npos) << run.output;
}

TEST(LayeringCheckerTest, ACleanTreePasses) {
    SourceTree tree;
    tree.write("shell/login.h", "#pragma once\n#include \"platform/net/request.h\"\n");
    tree.write("platform/net/request.h", "#pragma once\n#include \"platform/text/result.h\"\n");

    const CheckerRun run = runChecker(tree.root());

    EXPECT_EQ(run.status, 0) << run.output;
}

// Status 2 is kept apart from 1, which means violations were found, and from 0, so a mistyped or
// empty folder cannot pass as a clean tree.
TEST(LayeringCheckerTest, AFolderWithoutSourcesIsAnError) {
    SourceTree tree;

    EXPECT_EQ(runChecker(tree.root()).status, 2);
    EXPECT_EQ(runChecker(tree.root() / "missing").status, 2);
}

}  // namespace
