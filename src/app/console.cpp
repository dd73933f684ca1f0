#include "app/console.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/screen_commands.h"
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

std::vector<std::string> refusals(const CommandLine& line) {
    std::vector<std::string> reasons = line.errors;
    for (auto& reason : checkSettings(line.settings)) reasons.push_back(std::move(reason));
    return reasons;
}

}  // namespace

void runConsole(Driver& driver, std::istream& in, ConsoleMode mode) {
    std::ostream& out = driver.out();
    driver.setLineSource([&in, &out, mode]() -> std::optional<std::string> {
        std::string next;
        if (!std::getline(in, next)) return std::nullopt;
        if (!next.empty() && next.back() == '\r') next.pop_back();
        if (mode == ConsoleMode::Echo) out << next << '\n';
        return next;
    });
    std::string line;
    for (;;) {
        if (mode == ConsoleMode::Prompt) out << "> " << std::flush;
        if (!std::getline(in, line)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (mode == ConsoleMode::Echo && !isBlankLine(line))
            out << (isComment(line) ? line : "> " + driver.shown(line)) << '\n';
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
    std::ifstream script;
    if (line.script) {
        script.open(*line.script);
        if (!script) {
            streams.err << "brivanta: cannot read the script " << line.script->string() << '\n';
            return 1;
        }
    }
    auto engine = createEngine(line.settings);
    Driver driver(*engine, streams.out, {.logLines = line.settings.logLines});
    addScreenCommands(driver, line.settings);
    if (line.script) driver.setBaseFolder(std::filesystem::absolute(*line.script).parent_path());
    engine->loadSceneNow(shell::kLoginScene);
    driver.frame();
    if (line.script) {
        runConsole(driver, script, ConsoleMode::Echo);
    } else {
        if (streams.interactive) streams.out << "The login screen is open; help lists the commands.\n";
        runConsole(driver, streams.in, streams.interactive ? ConsoleMode::Prompt : ConsoleMode::Echo);
    }
    return 0;
}

}  // namespace app
