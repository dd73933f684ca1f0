// A zip entry name that the archive check lets through stays inside the archive's folder, and an
// archive that opens holds only such names, within its caps.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/models/confined_io.h"
#include "platform/models/zip_archive.h"
#include "property.h"

namespace {

// Compares whole pieces between slashes, not substrings: "a/../b" has the piece "..", while
// "a/..b" has not. A trailing slash leaves an empty last piece, which is compared too.
bool hasPiece(std::string_view path, std::string_view wanted) {
    while (true) {
        const std::size_t slash = path.find('/');
        // With no slash left, `slash` is npos and substr takes the whole rest, so the last piece
        // is compared before the loop gives up.
        if (path.substr(0, slash) == wanted) return true;
        if (slash == std::string_view::npos) return false;
        path.remove_prefix(slash + 1);
    }
}

// An empty string from refusedName means the name is accepted; a refused name ends the check here,
// since the rules below bind accepted names alone.
void checkName(std::string_view name) {
    if (!models::refusedName(name).empty()) return;
    fuzz::require(!name.empty(), "an accepted name is not empty");
    fuzz::require(name.front() != '/', "an accepted name is not absolute");
    fuzz::require(name.find('\\') == std::string_view::npos, "an accepted name holds no backslash");
    fuzz::require(!hasPiece(name, ".."), "an accepted name has no .. piece");
    // The cast matters because std::isalpha is undefined for a negative char, which a byte above
    // 0x7f can be.
    fuzz::require(!(name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))),
                  "an accepted name starts with no drive letter");
    fuzz::require(std::none_of(name.begin(), name.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
                  "an accepted name holds no control character");
    if (const auto path = models::confinedPath("", name))
        fuzz::require(*path != "" && !hasPiece(*path, ".."), "its confined path stays inside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkName(fuzz::asText(data, size));

    // At most 16 entries and 1 << 20 = 1,048,576 bytes in all, so a small input can already reach
    // a cap.
    const models::ArchiveLimits limits{16, 1 << 20, 200};
    auto archive = models::ZipArchive::open({data, data + size}, limits);
    if (!archive) return 0;
    const auto& entries = archive.value().entries();
    fuzz::require(entries.size() <= limits.maxEntries, "no more entries than the cap");
    std::uint64_t total = 0;
    for (const models::ZipEntry& entry : entries) {
        fuzz::require(models::refusedName(entry.name).empty(), "every entry's name passes the check");
        total += entry.size;
        // An entry may fail to read; only one that does read must match its stated size. The total
        // counts stated sizes either way.
        const auto bytes = archive.value().read(entry.name);
        if (bytes) fuzz::require(bytes.value().size() == entry.size, "an entry reads to its stated size");
    }
    fuzz::require(total <= limits.maxTotalBytes, "no more bytes than the cap");
    return 0;
}
