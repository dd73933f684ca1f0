// A reference joined to its model's folder is a plain relative path inside the folder or archive:
// no empty, "." or ".." piece, no backslash, never absolute, and joining it again changes nothing.
#include <string>

#include "platform/models/confined_io.h"
#include "property.h"

namespace {

bool everyPieceIsPlain(std::string_view path) {
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace

// The input is the folder, a NUL byte, and the reference; without a NUL it is the reference alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t split = input.find('\0');
    const std::string_view folder = split == std::string_view::npos ? "" : input.substr(0, split);
    const std::string_view reference = split == std::string_view::npos ? input : input.substr(split + 1);

    // A model's folder is itself a confined path: the folder of its file inside the folder or archive.
    if (!folder.empty() && models::confinedPath("", folder) != folder) return 0;
    const auto path = models::confinedPath(folder, reference);
    if (!reference.empty() && (reference.front() == '/' || reference.front() == '\\'))
        fuzz::require(!path, "an absolute reference is refused");
    if (!path) return 0;
    fuzz::require(!path->empty(), "the path is not empty");
    fuzz::require(path->front() != '/', "the path is relative");
    fuzz::require(path->find('\\') == std::string::npos, "the path holds no backslash");
    fuzz::require(everyPieceIsPlain(*path), "every piece is a plain name");
    fuzz::require(models::confinedPath("", *path) == path, "joining it again changes nothing");
    return 0;
}
