/*
 * Runs text commands against the engine's active scene and writes the results as plain text.
 * execute splits off the command's name, finds it in the table that addCommand fills, and passes
 * it the rest of the line as Arguments, which are used up from left to right. Paths become objects
 * through resolve, and a frame after a change lets the screen react to it. Refusals travel as
 * DriverError up to execute, which prints them and lets the next line run. Within these methods
 * the engine advances only in tick, which frame calls.
 */
#include "app/driver.h"

#include "platform/browser/in_app_browser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"

namespace app {
namespace {

using engine::Object;

constexpr int kMaxFrames = 100000;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the same characters; Driver::shown relies on that to count the blanks
// skipped.
std::string_view trimLeadingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view trimBlanks(std::string_view text) {
    text = trimLeadingBlanks(text);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t wordLength(std::string_view text) {
    return static_cast<std::size_t>(std::find_if(text.begin(), text.end(), isBlank) - text.begin());
}

// The classic locale keeps the decimal mark a point whatever the global locale is. The stream's
// default of six significant digits hides float noise: 0.1f widened to double prints as 0.1.
std::string formatNumber(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// The length of the JSON string at the start of `text` (quotes included), or npos when it is not closed.
std::size_t quotedLength(std::string_view text) {
    // Starts past the opening quote, which the caller has checked. A backslash skips the character
    // after it, so in "a\"b" (six characters) the quote at index 3 is passed over, the one at
    // index 5 closes the string, and the result is 6.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// Takes one step down a path. A name finds the first child that bears it, active or not, so a
// later child of the same name needs its position, "#N". Null means no such child, which resolve
// turns into an error; a malformed position throws here.
Object* childByPiece(const Object& parent, std::string_view piece, std::string_view path) {
    if (!piece.starts_with('#')) {
        const auto& children = parent.children();
        const auto found = std::find_if(children.begin(), children.end(),
                                        [piece](const auto& child) { return child->name() == piece; });
        return found == children.end() ? nullptr : found->get();
    }
    std::size_t index = 0;
    const std::string_view digits = piece.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole piece must be digits: "#" has none, "#2x" leaves an x unread, and a number too
    // large for size_t sets the error.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        throw DriverError("bad child position " + quotedPrefix(piece) + " in " + quotedPrefix(path));
    return parent.childAt(index);
}

std::string describeImage(const ui::Image& image) {
    std::string line = dynamic_cast<const ui::RawImage*>(&image) ? "raw image " : "image ";
    const std::string name =
        image.textureName.empty() && image.texture ? image.texture->name : image.textureName;
    line += text::quoted(name);
    if (image.texture)
        line += " " + std::to_string(image.texture->width) + "x" + std::to_string(image.texture->height);
    return line;
}

// The caption is read from its label, not from the chosen option, so a label out of step with the
// value can be seen. Options A and B with B chosen and captioned give: dropdown ["A","B"] value 1
// caption "B".
std::string describeDropdown(const ui::Dropdown& dropdown) {
    std::string options;
    for (const auto& option : dropdown.options())
        options += (options.empty() ? "" : ",") + text::quoted(option);
    return "dropdown [" + options + "] value " + std::to_string(dropdown.value()) + " caption " +
           text::quoted(dropdown.captionText ? dropdown.captionText->text() : "");
}

// A widget's state for `show`; empty for components that are not widgets.
std::string describe(const engine::Component& component) {
    // The first matching type decides the text. Buttons return at once, so a disabled one reads
    // "button disabled" and never gets the " hidden" mark added below.
    if (const auto* button = dynamic_cast<const ui::Button*>(&component))
        return button->interactable && button->enabled() ? "button" : "button disabled";
    std::string line;
    if (const auto* label = dynamic_cast<const ui::Text*>(&component)) {
        line = "text " + text::quoted(label->text());
    } else if (const auto* field = dynamic_cast<const ui::InputField*>(&component)) {
        line = "input " + text::quoted(field->password ? ui::masked(field->text()) : field->text()) +
               " placeholder " + text::quoted(field->placeholder ? field->placeholder->text() : "");
    } else if (const auto* dropdown = dynamic_cast<const ui::Dropdown*>(&component)) {
        line = describeDropdown(*dropdown);
    } else if (const auto* toggle = dynamic_cast<const ui::Toggle*>(&component)) {
        line = std::string("toggle ") + (toggle->isOn() ? "on" : "off");
    } else if (const auto* slider = dynamic_cast<const ui::Slider*>(&component)) {
        line = "slider " + formatNumber(slider->value()) + " in " + formatNumber(slider->minValue()) + ".." +
               formatNumber(slider->maxValue());
    } else if (const auto* image = dynamic_cast<const ui::Image*>(&component)) {
        line = describeImage(*image);
    } else {
        line = component.describeState();
    }
    // The mark goes at the end of the first line, since printTree puts only that line beside the
    // object's name: "a\nb" becomes "a hidden\nb". Without a line break find gives npos, and min
    // picks the end of the text.
    if (!line.empty() && !component.enabled()) line.insert(std::min(line.find('\n'), line.size()), " hidden");
    return line;
}

// The first line of each state goes on the object's line; further lines go below it, one step in.
void printTree(std::ostream& out, const Object& object, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    std::string below;
    out << indent << object.name();
    for (const auto& component : object.components()) {
        const std::string state = describe(*component);
        const std::size_t firstLineEnd = std::min(state.find('\n'), state.size());
        if (!state.empty()) out << ' ' << state.substr(0, firstLineEnd);
        // Further lines wait here until every component is described, so that all first lines fit
        // beside the name. At depth 1 the state "a\nb" puts a beside the name and b on a new line
        // after four blanks.
        below += text::replaceAll(state.substr(firstLineEnd), "\n", "\n" + indent + "  ");
    }
    if (depth == 0 && !object.activeInHierarchy()) out << " inactive";
    out << below << '\n';
    for (const auto& child : object.children())
        if (child->activeSelf()) printTree(out, *child, depth + 1);
}

// Lets the commands that change a field, dropdown, toggle or slider refuse a widget that is not on
// screen. They must call it before the change, because the Driver methods they use make no such
// check.
void requireShown(const engine::Component& widget, std::string_view kind, std::string_view path) {
    if (!widget.activeAndEnabled())
        throw DriverError("the " + std::string(kind) + " at " + quotedPrefix(path) + " is not shown");
}

// Text typed into a password field shows masked.
std::string shownTypeArguments(const Driver& driver, std::string_view text) {
    Arguments arguments("type", text);
    try {
        const std::string path = arguments.word("PATH");
        if (!driver.widget<ui::InputField>(path, "text field").password) return std::string(text);
        const std::string typed = arguments.rest();
        // rest takes everything to the end, so the typed text is a suffix of the arguments and the
        // size difference is where it starts. For " P ab" that is 5 - 2 = 3, which keeps " P "
        // readable and masks ab.
        return std::string(text.substr(0, text.size() - typed.size())) + ui::masked(typed);
    } catch (const DriverError&) {
        // The field cannot be told, so the text may be a password.
        return ui::masked(text);
    }
}

}  // namespace

// Quotes typed text for an error message, cut so that a long line cannot flood the output; "..."
// after the closing quote marks a cut.
std::string quotedPrefix(std::string_view typed) {
    if (typed.size() <= kQuotedPrefixBytes) return text::quoted(typed);
    // The loop looks at the byte just after the cut, which exists because the text is longer than
    // the limit. If a two-byte character straddles the cut at n, its second byte is at n, so the
    // cut moves to n - 1 and leaves the character out whole.
    std::size_t cut = kQuotedPrefixBytes;
    // Back to the first byte of the character the cut falls in (at most three continuation bytes).
    for (int step = 0; step < 3 && (static_cast<unsigned char>(typed[cut]) & 0xC0) == 0x80; ++step) --cut;
    return text::quoted(typed.substr(0, cut)) + "...";
}

std::string escapedControls(std::string_view text) {
    // Quotes and backslashes stay as they are; every run between them is escaped as a JSON string's
    // content. Both are ASCII, so a run never splits a UTF-8 character.
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        const std::size_t plain = std::min(text.find_first_of("\"\\"), text.size());
        const std::string run = text::quoted(text.substr(0, plain));
        // quoted wraps the run in quotes; copying from 1 and two bytes fewer leaves them off, so
        // an empty run between two backslashes adds nothing.
        escaped.append(run, 1, run.size() - 2);
        if (plain < text.size()) escaped.push_back(text[plain]);
        text.remove_prefix(std::min(plain + 1, text.size()));
    }
    return escaped;
}

void Arguments::skipBlanks() {
    while (!text_.empty() && isBlank(text_.front())) text_.remove_prefix(1);
}

// Takes the next word off the front, or gives nullopt when only blanks are left. An unquoted word
// runs to the next blank. A quoted one is a JSON string, so it may hold blanks and escapes, and ""
// is an empty word, not a missing one. text_ moves past a word only after it was read without
// error.
std::optional<std::string> Arguments::optionalWord() {
    skipBlanks();
    if (text_.empty()) return std::nullopt;
    if (text_.front() != '"') {
        std::string word(text_.substr(0, wordLength(text_)));
        text_.remove_prefix(word.size());
        return word;
    }
    const std::size_t length = quotedLength(text_);
    if (length == std::string_view::npos)
        throw DriverError("a quoted word of " + command_ + " is not closed");
    if (length < text_.size() && !isBlank(text_[length]))
        throw DriverError("a quoted word of " + command_ + " runs into the next one");
    std::string word;
    try {
        // quotedLength only finds the end; the parser decodes the escapes and refuses what JSON
        // does not allow, such as an unknown escape or a raw tab.
        word = nlohmann::json::parse(text_.substr(0, length)).get<std::string>();
    } catch (const nlohmann::json::exception&) {
        throw DriverError("bad quoted word " + quotedPrefix(text_.substr(0, length)));
    }
    text_.remove_prefix(length);
    return word;
}

std::string Arguments::word(std::string_view what) {
    if (auto found = optionalWord()) return *found;
    throw DriverError(command_ + " needs " + std::string(what));
}

// For a path that is the last argument. Unquoted, it takes the whole remainder, inner blanks
// included, so "tap Canvas/Log in" works as it stands; a quoted path must have nothing after it.
std::string Arguments::lastPath() {
    skipBlanks();
    if (text_.empty()) throw DriverError(command_ + " needs PATH");
    if (text_.front() == '"') {
        std::string path = word("PATH");
        end();
        return path;
    }
    std::string path(trimBlanks(text_));
    text_ = {};
    return path;
}

std::optional<std::string> Arguments::optionalPath() {
    skipBlanks();
    if (text_.empty()) return std::nullopt;
    return lastPath();
}

// Drops just the one blank that separates the text from the word before it. If two blanks stand
// between PATH and hi, the text is " hi"; trailing blanks stay as well.
std::string Arguments::rest() {
    if (!text_.empty() && isBlank(text_.front())) text_.remove_prefix(1);
    std::string rest(text_);
    text_ = {};
    return rest;
}

int Arguments::integer(std::string_view what) {
    const std::string typed = word(what);
    int value = 0;
    // The word must be used up to its last character, so 3x is refused, as is a value that does
    // not fit an int.
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    if (error != std::errc{} || end != typed.data() + typed.size())
        throw DriverError("bad " + std::string(what) + " " + quotedPrefix(typed));
    return value;
}

float Arguments::number(std::string_view what) {
    const std::string typed = word(what);
    float value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // from_chars accepts inf and nan, hence the extra test for a finite value.
    if (error != std::errc{} || end != typed.data() + typed.size() || !std::isfinite(value))
        throw DriverError("bad " + std::string(what) + " " + quotedPrefix(typed));
    return value;
}

// Commands call this before they change anything, so a line with surplus words has no effect.
void Arguments::end() {
    skipBlanks();
    if (!text_.empty()) throw DriverError("unexpected " + quotedPrefix(text_) + " after " + command_);
}

Driver::Driver(engine::Engine& engine, std::ostream& out, DriverOptions options)
    : engine_(engine),
      out_(out),
      options_(options),
      log_(std::make_shared<engine::MemorySink>(options.logLines, options.logBytes)) {
    engine_.log().addSink(log_);
    addBuiltInCommands();
}

void Driver::addCommand(const std::string& name, Command command) {
    // A name registered again replaces the earlier command, built-in ones included.
    commands_[name] = std::move(command);
}

// Returns false once quit has run, which ends runConsole's loop. Blank lines, comments, unknown
// names and failed commands do not end it.
bool Driver::execute(const std::string& line) {
    // Trailing blanks stay: they may be part of a typed text.
    const std::string_view text = trimLeadingBlanks(line);
    if (text.empty() || text.front() == '#') return true;
    const std::string name(text.substr(0, wordLength(text)));
    const auto command = commands_.find(name);
    if (command == commands_.end()) {
        out_ << "error: unknown command " << quotedPrefix(name) << " (help lists the commands)\n";
        return true;
    }
    Arguments arguments(name, text.substr(name.size()));
    try {
        command->second.run(*this, arguments);
    } catch (const DriverError& error) {
        out_ << "error: " << error.what() << '\n';
    } catch (const std::exception& error) {
        // Anything but a DriverError is unexpected, so it goes to the engine's log as well. Of the
        // typed line only the command's name is written there, since the arguments may hold a
        // password.
        out_ << "error: " << name << " ended by an exception: " << error.what() << '\n';
        engine_.log().error("The command " + text::quoted(name) + " ended by an exception: " + error.what());
    }
    return !quitting_;
}

std::string Driver::shown(const std::string& line) const {
    const std::string_view text = trimLeadingBlanks(line);
    const std::size_t nameEnd = wordLength(text);
    const auto command = commands_.find(std::string(text.substr(0, nameEnd)));
    if (command == commands_.end() || !command->second.shown) return line;
    // text is a view into line, so the pointer difference counts the skipped blanks: "  type P ab"
    // gives 2 + 4 = 6, the index just after the name.
    const std::size_t start = static_cast<std::size_t>(text.data() - line.data()) + nameEnd;
    return line.substr(0, start) + command->second.shown(*this, std::string_view(line).substr(start));
}

// Walks the path piece by piece from the scene's root: for Canvas/#1 it finds the child named
// Canvas, then that child's child at position 1. It throws when a piece is not found, so callers
// can use the reference without a check.
engine::Object& Driver::resolve(std::string_view path) const {
    const engine::Scene* scene = engine_.activeScene();
    if (!scene) throw DriverError("no scene is loaded");
    if (path.empty()) throw DriverError("an empty path names no object");
    const auto missing = [path] { return DriverError("no object at " + quotedPrefix(path)); };
    Object* current = &scene->root();
    std::string_view rest = path;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        // Only this first name is limited to active objects; the rest of the path is walked from
        // the object found, where inactive children count too. "//" with no name ends in the
        // missing error.
        current = name.empty() ? nullptr : scene->findActive(name);
        if (!current) throw missing();
        if (slash == std::string_view::npos) return *current;
        rest.remove_prefix(slash + 1);
    }
    for (;;) {
        const std::size_t slash = rest.find('/');
        current = childByPiece(*current, rest.substr(0, slash), path);
        if (!current) throw missing();
        if (slash == std::string_view::npos) return *current;
        rest.remove_prefix(slash + 1);
    }
}

void Driver::show(std::optional<std::string_view> path) const {
    const engine::Scene* scene = engine_.activeScene();
    if (!scene) throw DriverError("no scene is loaded");
    if (path) {
        // Resolved before the scene's name is printed, so a bad path leaves only the error in the
        // output.
        const Object& top = resolve(*path);
        out_ << scene->name() << '\n';
        printTree(out_, top, 0);
        return;
    }
    out_ << scene->name() << '\n';
    for (const auto& child : scene->root().children())
        if (child->activeSelf()) printTree(out_, *child, 0);
    if (const auto& browser = services::of(engine_).browser(); browser.isOpen())
        out_ << "in-app browser " << text::quoted(browser.currentUrl()) << '\n';
}

void Driver::tap(std::string_view path) {
    ui::Button& button = widget<ui::Button>(path, "button");
    // Checked apart from press so that the two refusals get different messages; a false from press
    // is reported as not shown.
    if (!button.interactable)
        throw DriverError("the button at " + quotedPrefix(path) + " is not interactable");
    if (!button.press()) throw DriverError("the button at " + quotedPrefix(path) + " is not shown");
}

void Driver::type(std::string_view path, std::string text) {
    widget<ui::InputField>(path, "text field").setText(std::move(text));
}

void Driver::pick(std::string_view path, int index) {
    widget<ui::Dropdown>(path, "dropdown").setValue(index);
}

void Driver::toggle(std::string_view path, bool on) {
    widget<ui::Toggle>(path, "toggle").setIsOn(on);
}

void Driver::slide(std::string_view path, float value) {
    widget<ui::Slider>(path, "slider").setValue(value);
}

void Driver::open(const std::string& sceneName) {
    if (!engine_.loadScene(sceneName)) throw DriverError("no scene named " + quotedPrefix(sceneName));
    frame();
}

// A frame that loads another screen is followed by one more, so the new screen has started when the
// command's output is read.
std::filesystem::path Driver::resolveFile(const std::string& name) const {
    const std::filesystem::path path(name);
    return path.is_relative() && !baseFolder_.empty() ? baseFolder_ / path : path;
}

// Compares the load count around the tick to notice a change of scene. At most two ticks run, so a
// scene loaded by the second one gets its next tick from a later call.
void Driver::frame() {
    const std::uint64_t loads = engine_.sceneLoadCount();
    tick();
    if (engine_.sceneLoadCount() != loads) tick();
}

void Driver::tick() {
    // With nothing pending, frames run back to back. Otherwise real time must pass for a reply to
    // arrive, so this waits until one step after the end of the last tick; if that moment has
    // passed, sleep_until returns at once.
    if (pendingRequests() > 0)
        std::this_thread::sleep_until(lastFrame_ + std::chrono::duration<double>(options_.fixedFrameTime));
    engine_.tick(options_.fixedFrameTime);
    lastFrame_ = std::chrono::steady_clock::now();
}

std::size_t Driver::pendingRequests() const {
    return services::of(engine_).pending();
}

void Driver::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// The frame after the last reply may start the next step of a chain (a download's end starts the model
// service's token call), so the wait ends only after a frame that leaves nothing pending.
bool Driver::wait() {
    // One deadline covers all rounds, so a chain of requests does not get a fresh limit for each
    // step.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.waitLimitSeconds);
    // One frame runs even when nothing was pending. If that closing frame starts a request, the
    // inner loop runs again. The limit is tested only there, between frames, so a slow frame can
    // overrun it.
    do {
        while (pendingRequests() > 0) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            frame();
        }
        frame();
    } while (pendingRequests() > 0);
    return true;
}

void Driver::help() const {
    out_ << "Commands:\n";
    for (const auto& [name, command] : commands_)
        out_ << "  " << command.usage << "\n      " << command.summary << '\n';
    out_ << "PATH: names from the top object down, \"Canvas/Background/Login\"; \"#N\" is the child at "
            "position N;\n"
            "  \"//NAME/...\" starts at the first active object named NAME; quote a path that holds blanks.\n"
            "Frames run only inside commands: frames, wait, open, and one frame after each command that "
            "changes\n"
            "  the screen (tap, type, pick, toggle, slide), so what it starts takes its first step;\n"
            "  a frame that opens another screen is followed by that screen's first frame.\n"
            "Each frame advances engine time by a fixed step (1/30 s); frames wait for real time only "
            "while\n"
            "  a request is pending.\n"
            "Lines that begin with \"#\" are comments.\n";
}

void Driver::printLog() const {
    if (const std::size_t dropped = log_->droppedSinceTaken())
        out_ << "(" << dropped << " earlier lines left out: the log keeps the latest " << options_.logLines
             << ")\n";
    // Escaping keeps an entry that holds line breaks on one line of the output.
    for (const auto& entry : log_->takeNew())
        out_ << '[' << engine::levelName(entry.level) << "] " << escapedControls(entry.text) << '\n';
}

// Each entry holds the usage and summary that help prints, the function to run and, for type
// alone, the function that masks the echo. The lambdas are written inside a member function, so
// they may use the driver's private members. Those that change a widget finish all checks first,
// then make the change and run one frame.
void Driver::addBuiltInCommands() {
    addCommand("show", {"show [PATH]", "prints the screen, or the subtree at PATH, with the widgets' state",
                        [](Driver& d, Arguments& a) { d.show(a.optionalPath()); }});
    addCommand("tap", {"tap PATH", "presses the button at PATH", [](Driver& d, Arguments& a) {
                           d.tap(a.lastPath());
                           d.frame();
                       }});
    addCommand("type",
               {"type PATH TEXT", "sets the text field at PATH to the rest of the line (nothing empties it)",
                [](Driver& d, Arguments& a) {
                    // word stops at the first blank, so a path with blanks must be quoted here,
                    // unlike in tap.
                    const std::string path = a.word("PATH");
                    requireShown(d.widget<ui::InputField>(path, "text field"), "text field", path);
                    d.type(path, a.rest());
                    d.frame();
                },
                shownTypeArguments});
    addCommand("pick", {"pick PATH INDEX", "chooses the entry INDEX (from 0) of the dropdown at PATH",
                        [](Driver& d, Arguments& a) {
                            const std::string path = a.word("PATH");
                            const int index = a.integer("INDEX");
                            a.end();
                            const ui::Dropdown& dropdown = d.widget<ui::Dropdown>(path, "dropdown");
                            requireShown(dropdown, "dropdown", path);
                            // The range is checked here because Driver::pick passes the index on
                            // as it is. Three options allow 0 to 2, and an empty dropdown refuses
                            // every index.
                            const auto count = dropdown.options().size();
                            if (index < 0 || static_cast<std::size_t>(index) >= count)
                                throw DriverError("index " + std::to_string(index) +
                                                  " is out of range: the dropdown has " +
                                                  std::to_string(count) + " options");
                            d.pick(path, index);
                            d.frame();
                        }});
    addCommand("toggle", {"toggle PATH on|off", "switches the toggle at PATH", [](Driver& d, Arguments& a) {
                              const std::string path = a.word("PATH");
                              const std::string state = a.word("on or off");
                              a.end();
                              if (state != "on" && state != "off")
                                  throw DriverError("toggle takes on or off, not " + quotedPrefix(state));
                              requireShown(d.widget<ui::Toggle>(path, "toggle"), "toggle", path);
                              d.toggle(path, state == "on");
                              d.frame();
                          }});
    addCommand("slide",
               {"slide PATH VALUE", "moves the slider at PATH to VALUE", [](Driver& d, Arguments& a) {
                    const std::string path = a.word("PATH");
                    const float value = a.number("VALUE");
                    a.end();
                    requireShown(d.widget<ui::Slider>(path, "slider"), "slider", path);
                    d.slide(path, value);
                    d.frame();
                }});
    addCommand("frames",
               {"frames N", "runs N frames", [](Driver& d, Arguments& a) {
                    const int count = a.integer("N");
                    a.end();
                    // 0 is valid and runs nothing. The bound is on calls of frame, each of which
                    // may tick the engine twice when a scene loads.
                    if (count < 0 || count > kMaxFrames)
                        throw DriverError("frames takes 0 to " + std::to_string(kMaxFrames) + " frames");
                    d.frames(count);
                }});
    addCommand("wait",
               {"wait",
                "runs frames until no request, model load or picture decode is pending, then one more, until "
                "that frame starts nothing new",
                [](Driver& d, Arguments& a) {
                    a.end();
                    // Giving up cancels nothing here, so another wait can go on with a new full
                    // limit.
                    if (!d.wait())
                        throw DriverError("requests still pending after " +
                                          formatNumber(d.options_.waitLimitSeconds) + " s");
                }});
    addCommand("scenes", {"scenes", "lists the scenes by name", [](Driver& d, Arguments& a) {
                              a.end();
                              for (const auto& name : d.engine_.sceneNames()) d.out_ << name << '\n';
                          }});
    addCommand("open", {"open NAME", "loads the scene NAME at the end of the next frame and runs that frame",
                        [](Driver& d, Arguments& a) {
                            const std::string name = a.word("NAME");
                            a.end();
                            d.open(name);
                        }});
    addCommand("log", {"log", "prints the log lines written since the last log", [](Driver& d, Arguments& a) {
                           a.end();
                           d.printLog();
                       }});
    addCommand("help", {"help", "lists the commands", [](Driver& d, Arguments& a) {
                            a.end();
                            d.help();
                        }});
    addCommand("quit", {"quit", "leaves the console", [](Driver& d, Arguments& a) {
                            a.end();
                            // Only a flag: execute reads it after this function returns and passes
                            // false up to runConsole.
                            d.quitting_ = true;
                        }});
}

}  // namespace app
