#pragma once

#include <cstddef>
#include <iosfwd>

#include "app/app_settings.h"
#include "app/driver.h"

namespace app {

enum class ConsoleMode {
    Prompt,  // a person at a terminal: "> " before each line
    Echo,    // a script or a pipe: each command printed after "> " before its output, comments as they are
};

// Reads command lines into the driver until `quit` or the end of input. An echoed line shows text typed
// into a password field masked, and control characters escaped as `show` writes them. A line of more
// than `lineLimitBytes` runs nothing: an error gives its length and its first few characters. The
// lines a command reads past its own (`recognise x -`) are bounded the same way.
void runConsole(Driver& driver, std::istream& in, ConsoleMode mode,
                std::size_t lineLimitBytes = kConsoleLineLimitBytes);

struct ConsoleStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool interactive;  // `in` is a terminal
};

// The front end: brivanta [--api URL] [--assets URL] [--data-dir DIR] [--config FILE] [--script FILE]
// [--help]. Opens the login screen, runs its first frame, then reads commands from the script or from
// `in`. The latest lines of the debug log are kept for the `log` command only, so the output reads as a
// transcript. --help prints the usage to `out` and opens nothing.
// Returns 0, 1 when the script cannot be read, 2 when the command line or the settings are refused.
int runFrontEnd(int argc, const char* const* argv, ConsoleStreams streams);

}  // namespace app
