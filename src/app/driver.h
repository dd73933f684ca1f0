#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/text/strings.h"
#include "platform/ui/widgets.h"

namespace app {

// A command that cannot run as written: a bad argument, an unknown path, a missing widget.
class DriverError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What was typed, quoted for an error: a JSON string of at most its first kQuotedPrefixBytes bytes (cut
// at a character boundary), followed by "..." when more was typed.
inline constexpr std::size_t kQuotedPrefixBytes = 80;
std::string quotedPrefix(std::string_view typed);

// The text with control characters and bytes that are not UTF-8 escaped as text::quoted writes them,
// without the quotes around it, so a line echoed or logged stays one line of plain characters.
std::string escapedControls(std::string_view text);

struct DriverOptions {
    // The engine time of every frame. Frames run as fast as they can, except while a request is pending:
    // then a frame starts no sooner than this much real time after the last one, so the transfer has the
    // time the engine counts.
    double fixedFrameTime = 1.0 / 30;
    // `wait` gives up when requests are still pending after this much real time.
    double waitLimitSeconds = 30;
    // The lines of the engine's log that the driver keeps for `log`.
    std::size_t logLines = engine::MemorySink::kDefaultMaxLines;
    // The bytes of text those lines may hold in all.
    std::size_t logBytes = engine::MemorySink::kDefaultMaxBytes;
};

// The words after a command's name. A word ends at a blank; a word that begins with a double quote is a
// JSON string, so a path may hold blanks: "Canvas/Background/Login/Inputs/InputfieldEmail/Text Area".
class Arguments {
  public:
    Arguments(std::string command, std::string_view text) : command_(std::move(command)), text_(text) {}

    const std::string& command() const { return command_; }
    // The next word; `what` names it in the error when it is missing.
    std::string word(std::string_view what);
    std::optional<std::string> optionalWord();
    // A path that ends the line: a quoted word, or the rest of the line less the blanks around it.
    std::string lastPath();
    std::optional<std::string> optionalPath();
    // The rest of the line after one blank, as typed (empty when nothing follows).
    std::string rest();
    int integer(std::string_view what);
    float number(std::string_view what);
    // Refuses anything left on the line.
    void end();

  private:
    void skipBlanks();

    std::string command_;
    std::string_view text_;
};

// The operations of the console front end and of tests over an engine's scene tree and widgets. It knows
// the engine, the tree and the widgets only; screens add their own commands with addCommand.
//
// A PATH names an object of the active scene: "Canvas/Background/Login/Inputs/ButtonLogin", the first
// child of each name at each step; a piece "#N" is the child at position N; "//NAME/..." starts at the
// first active object named NAME anywhere in the scene.
//
// Frames run only inside commands: `frames`, `wait`, `open`, and one frame after every command that
// changes the UI (tap, type, pick, toggle, slide), so the routines it starts take their first steps. A
// frame that loads another screen is followed by one more, so the new screen has started.
class Driver {
  public:
    struct Command {
        std::string usage;    // "tap PATH"
        std::string summary;  // one line for `help`
        std::function<void(Driver&, Arguments&)> run;
        // The arguments as a transcript may show them; empty: as typed.
        std::function<std::string(const Driver&, std::string_view arguments)> shown = nullptr;
    };

    Driver(engine::Engine& engine, std::ostream& out, DriverOptions options = {});
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Runs one command line and prints its output; false once `quit` ends the run. Blank lines and
    // lines that begin with "#" do nothing. A failing command prints one "error: ..." line.
    bool execute(const std::string& line);
    // The line as a transcript echoes it: text typed into a password field is masked.
    std::string shown(const std::string& line) const;
    // Adds a command or replaces the one of that name.
    void addCommand(const std::string& name, Command command);

    // Where the files that commands name are found when their names are relative; empty: the working
    // folder. A script's commands name files beside the script.
    void setBaseFolder(std::filesystem::path folder) { baseFolder_ = std::move(folder); }
    std::filesystem::path resolveFile(const std::string& name) const;

    // Where a command that reads more than its own line takes the next lines from.
    using LineSource = std::function<std::optional<std::string>()>;
    void setLineSource(LineSource source) { lineSource_ = std::move(source); }
    // The next input line; none at the end of the input. A line past the console's bound is read whole
    // and refused with a DriverError.
    std::optional<std::string> nextLine() const { return lineSource_ ? lineSource_() : std::nullopt; }

    engine::Engine& engine() const { return engine_; }
    std::ostream& out() const { return out_; }
    // The latest lines of the engine's log since the driver was made, at most options.logLines.
    engine::MemorySink& log() const { return *log_; }

    // The operations behind the commands, without their frames; each throws DriverError.
    engine::Object& resolve(std::string_view path) const;
    template <class T>
    T& widget(std::string_view path, std::string_view kind) const {
        T* found = resolve(path).component<T>();
        if (!found) throw DriverError("no " + std::string(kind) + " at " + quotedPrefix(path));
        return *found;
    }
    // The active screen, or the subtree at `path`, as an indented tree of active objects and their widgets.
    void show(std::optional<std::string_view> path) const;
    void tap(std::string_view path);
    void type(std::string_view path, std::string text);
    void pick(std::string_view path, int index);
    void toggle(std::string_view path, bool on);
    void slide(std::string_view path, float value);
    void open(const std::string& sceneName);
    void frame();
    void frames(int count);
    // Frames until no request is pending, then one more, until that frame too starts nothing new; false
    // when the limit passes first.
    bool wait();

  private:
    void tick();
    std::size_t pendingRequests() const;
    void addBuiltInCommands();
    void help() const;
    void printLog() const;

    engine::Engine& engine_;
    std::ostream& out_;
    DriverOptions options_;
    std::shared_ptr<engine::MemorySink> log_;
    std::map<std::string, Command> commands_;
    LineSource lineSource_;
    std::filesystem::path baseFolder_;
    bool quitting_ = false;
    std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();  // when it ended
};

}  // namespace app
