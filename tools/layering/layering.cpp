/*
 * Walks a source tree, works out the layer of each file and of each file it includes in quotes,
 * and collects the includes that the table of allowed arrows does not cover. checkTree gathers the
 * files and passes them one by one to checkFile, which reads lines, resolves the included path
 * against the root and asks mayInclude. An empty layer or path stands for something outside the
 * layering.
 */
#include "layering.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace layering {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPlatform = "platform";

bool isSource(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

// A pattern of the table names one layer, or "platform" for every layer under it.
bool matches(std::string_view pattern, std::string_view layer) {
    if (pattern == layer) return true;
    // The slash test keeps the prefix honest: "platform" covers "platform/net" but not a folder
    // called "platformer".
    return pattern == kPlatform && layer.starts_with(kPlatform) && layer.size() > kPlatform.size() &&
           layer[kPlatform.size()] == '/';
}

// The quoted name of an `#include "..."` line, blanks allowed around the "#".
std::optional<std::string> quotedInclude(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < line.size() && blank(line[at])) ++at;
    if (at == line.size() || line[at] != '#') return std::nullopt;
    ++at;
    while (at < line.size() && blank(line[at])) ++at;
    constexpr std::string_view kInclude = "include";
    // At the end of the line substr gives an empty view, so a lone "#" is turned down here without
    // a bounds check.
    if (line.substr(at, kInclude.size()) != kInclude) return std::nullopt;
    at += kInclude.size();
    while (at < line.size() && blank(line[at])) ++at;
    // Angle-bracket includes end here, and so does `#include_next`, whose "_" stands where the
    // quote should be.
    if (at == line.size() || line[at] != '"') return std::nullopt;
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(at + 1, close - at - 1));
}

// The included file relative to the root: beside the including file when it is there, else under the
// root; a missing file counts as beside only when its name starts with "." or "..". Empty when it leads
// outside the root.
fs::path resolve(const fs::path& root, const fs::path& includer, const std::string& included) {
    // Purely textual: "../text/strings.h" in "platform/net/a.h" becomes "platform/text/strings.h".
    const fs::path beside = (includer.parent_path() / included).lexically_normal();
    const fs::path underRoot = fs::path(included).lexically_normal();
    const bool besideFirst =
        fs::exists(root / beside) || (!fs::exists(root / underRoot) && included.starts_with('.'));
    const fs::path chosen = besideFirst ? beside : underRoot;
    // Normalising moves any climb above the root to the front, so the first part is enough to
    // detect it. The empty test comes first because begin() of an empty path cannot be
    // dereferenced.
    if (chosen.empty() || chosen.is_absolute() || *chosen.begin() == "..") return {};
    return chosen;
}

void checkFile(const fs::path& root, const fs::path& relative, std::vector<Violation>& out) {
    const std::string from = layerOf(relative);
    std::ifstream in(root / relative);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto included = quotedInclude(line);
        if (!included) continue;
        const std::string to = layerOf(resolve(root, relative, *included));
        // Targets outside the root or directly under it have no layer and are passed over. An
        // including file directly under the root has an empty layer too, but no row in the table,
        // so its includes of any layer are reported.
        if (to.empty() || mayInclude(from, to)) continue;
        out.push_back({root / relative, number, *included, from, to});
    }
}

}  // namespace

std::string layerOf(const fs::path& relative) {
    auto part = relative.begin();
    // A single part is a file directly under the root, so "main.cpp" has no layer.
    if (part == relative.end() || std::next(part) == relative.end() || *part == "..") return {};
    if (*part != kPlatform) return part->string();
    ++part;
    // "platform/version.h" lies in no platform folder and has no layer, while
    // "platform/net/http/a.h" belongs to "platform/net".
    if (std::next(part) == relative.end()) return {};
    return std::string(kPlatform) + "/" + part->string();
}

// Arrows are not followed onward: platform/modelservice may include platform/models, which may
// include platform/files, yet platform/modelservice may not include platform/files itself.
bool mayInclude(std::string_view from, std::string_view to) {
    if (from == to) return true;
    const auto& arrows = allowedArrows();
    const auto row =
        std::find_if(arrows.begin(), arrows.end(), [&](const Arrows& a) { return a.from == from; });
    // A folder without a row may include only itself, so a new folder needs one before it can use
    // another.
    if (row == arrows.end()) return false;
    return std::any_of(row->to.begin(), row->to.end(),
                       [&](std::string_view pattern) { return matches(pattern, to); });
}

std::string describe(const Violation& violation) {
    return violation.file.string() + ":" + std::to_string(violation.line) + ": error: " + violation.from +
           " may not include " + violation.to + " (#include \"" + violation.included + "\")";
}

Report checkTree(const fs::path& sourceRoot) {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        if (entry.is_regular_file() && isSource(entry.path()))
            sources.push_back(entry.path().lexically_relative(sourceRoot));
    }
    // Directory iteration has no specified order; sorting makes reports of the same tree come out
    // alike.
    std::sort(sources.begin(), sources.end());
    Report report;
    for (const auto& relative : sources) {
        checkFile(sourceRoot, relative, report.violations);
        ++report.filesChecked;
    }
    return report;
}

}  // namespace layering
