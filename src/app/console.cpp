/*
 * Turns lines of text into driver commands and sets up what they run against. runFrontEnd first
 * refuses bad settings and an unreadable script, then builds the engine and the driver, opens the
 * first scene and hands over to runConsole. That loop reads, checks and echoes a line before the
 * driver executes it. A command that wants further lines takes them from the same stream through
 * the line source, so both readers share one position in the input.
 */
#include "app/console.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/screen_commands.h"
#include "platform/files/files.h"
#include "shell/scene.h"

namespace app {
namespace {

bool isComment(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '#';
}

bool isBlankLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// One input line without its line end (LF, or CR LF), and the bytes it held; of a line longer than the
// limit only the first `limit` bytes are kept, the rest is read and dropped.
struct ConsoleLine {
    std::string text;
    std::uint64_t length = 0;
};

// Returns nullopt only when the input ends before a single byte was read. A last line without a
// line end still counts, and an empty line gives an empty text.
std::optional<ConsoleLine> readConsoleLine(std::istream& in, std::size_t limit) {
    std::streambuf& buffer = *in.rdbuf();
    ConsoleLine line;
    bool any = false;
    int last = 0;
    for (;;) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            if (!any) return std::nullopt;
            break;
        }
        any = true;
        if (c == '\n') break;
        // One byte beyond the limit is kept, since it may be the CR of a CR LF. With a limit of 4,
        // "abcd" with CR LF stores 5 bytes, loses the CR below and passes with length 4; "abcdef"
        // stores 5, is cut back to 4 and keeps length 6, which the callers refuse.
        if (line.text.size() <= limit) line.text.push_back(static_cast<char>(c));
        ++line.length;
        last = c;
    }
    if (last == '\r') {
        if (line.text.size() == line.length) line.text.pop_back();
        --line.length;
    }
    if (line.text.size() > limit) line.text.resize(limit);
    return line;
}

std::string longLineError(const ConsoleLine& line, std::size_t limit) {
    return "the line holds " + std::to_string(line.length) + " bytes, more than console_line_limit (" +
           std::to_string(limit) + "); it begins " + quotedPrefix(line.text) + ", and nothing of it ran";
}

std::vector<std::string> refusals(const CommandLine& line) {
    std::vector<std::string> reasons = line.errors;
    for (auto& reason : checkSettings(line.settings)) reasons.push_back(std::move(reason));
    return reasons;
}

}  // namespace

void runConsole(Driver& driver, std::istream& in, ConsoleMode mode, std::size_t lineLimitBytes) {
    std::ostream& out = driver.out();
    // The function holds `in` and `out` by reference, so both must outlive its last use by the
    // driver.
    driver.setLineSource([&in, &out, mode, lineLimitBytes]() -> std::optional<std::string> {
        auto next = readConsoleLine(in, lineLimitBytes);
        if (!next) return std::nullopt;
        if (next->length > lineLimitBytes) throw DriverError(longLineError(*next, lineLimitBytes));
        if (mode == ConsoleMode::Echo) out << escapedControls(next->text) << '\n';
        return std::move(next->text);
    });
    for (;;) {
        if (mode == ConsoleMode::Prompt) out << "> " << std::flush;
        auto next = readConsoleLine(in, lineLimitBytes);
        if (!next) break;
        if (next->length > lineLimitBytes) {
            out << "error: " << longLineError(*next, lineLimitBytes) << '\n' << std::flush;
            continue;
        }
        const std::string& line = next->text;
        // The echo comes before the command runs, because shown looks up the field in the screen
        // as it stands now.
        if (mode == ConsoleMode::Echo && !isBlankLine(line))
            out << escapedControls(isComment(line) ? line : "> " + driver.shown(line)) << '\n';
        if (!driver.execute(line)) return;
        out << std::flush;
    }
    if (mode == ConsoleMode::Prompt) out << '\n';
}

int runFrontEnd(int argc, const char* const* argv, ConsoleStreams streams) {
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.help) {
        streams.out << usageText();
        return 0;
    }
    if (const auto reasons = refusals(line); !reasons.empty()) {
        for (const auto& reason : reasons) streams.err << "brivanta: " << reason << '\n';
        return 2;
    }
    // Declared before the driver and so destroyed after it, as the driver's line source refers to
    // this stream.
    std::istringstream script;
    if (line.script) {
        std::string text;
        if (auto read = files::readFile(*line.script, text); !read) {
            streams.err << "brivanta: cannot read the script " << line.script->string() << ": "
                        << read.error() << '\n';
            return 1;
        }
        script.str(std::move(text));
    }
    auto engine = createEngine(line.settings);
    Driver driver(*engine, streams.out,
                  {.logLines = line.settings.logLines, .logBytes = line.settings.logBytes});
    addScreenCommands(driver, line.settings);
    // A bare script name such as "a.txt" has an empty parent path, which resolveFile takes as no
    // base folder; absolute gives it one.
    if (line.script) driver.setBaseFolder(std::filesystem::absolute(*line.script).parent_path());
    engine->loadSceneNow(shell::kLoginScene);
    driver.frame();
    if (line.script) {
        runConsole(driver, script, ConsoleMode::Echo, line.settings.consoleLineLimitBytes);
    } else {
        if (streams.interactive) streams.out << "The login screen is open; help lists the commands.\n";
        runConsole(driver, streams.in, streams.interactive ? ConsoleMode::Prompt : ConsoleMode::Echo,
                   line.settings.consoleLineLimitBytes);
    }
    // Commands that failed have only printed an error, so they do not change the result.
    return 0;
}

}  // namespace app
