#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Checks the `#include "..."` lines of a source tree against the arrows allowed between its folders.
namespace layering {

// One folder's arrows: the layers it may include besides itself. A layer is a folder under the source
// root ("shell"), or under its platform folder ("platform/net"); "platform" stands for every folder there.
struct Arrows {
    std::string_view from;
    std::vector<std::string_view> to;
};

// The arrows of this code base, in one table.
const std::vector<Arrows>& allowedArrows();

// The layer of a path relative to the source root: "platform/net" for "platform/net/request.h",
// "shell" for "shell/login.h", empty for a file directly under the root or outside it.
std::string layerOf(const std::filesystem::path& relative);

// Whether a file of layer `from` may include a file of layer `to`.
bool mayInclude(std::string_view from, std::string_view to);

// An include that breaks the arrows.
struct Violation {
    std::filesystem::path file;  // the including file, joined to the root the check was given
    int line = 0;                // 1-based
    std::string included;        // the text between the quotes
    std::string from;            // the including file's layer
    std::string to;              // the included file's layer
};

// "file:line: error: from may not include to (#include "included")".
std::string describe(const Violation& violation);

struct Report {
    int filesChecked = 0;
    std::vector<Violation> violations;
};

// Reads every C++ source under `sourceRoot`. A quoted include is looked up beside the including file
// first and then under the root, as the compiler does; includes that lead outside the root are not
// checked.
Report checkTree(const std::filesystem::path& sourceRoot);

}  // namespace layering
