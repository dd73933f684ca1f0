/*
 * Turns a name from outside into one path component: unsafe characters are replaced, empty and dot
 * names give way to a fallback, and a long result is shortened. Replacement has to come first,
 * because the cut looks for a character boundary and relies on well-formed UTF-8.
 */
#include "platform/files/files.h"
#include "platform/text/utf8.h"

namespace files {

namespace {

constexpr std::size_t maxNameBytes = 255;
constexpr std::size_t maxExtensionBytes = 16;
constexpr std::string_view fallbackName = "file";

bool isSeparator(char byte) {
    return byte == '/' || byte == '\\';
}

// C0 controls, DEL and the C1 controls U+0080..U+009F.
bool isControl(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
    // In UTF-8 the C1 controls are 0xC2 followed by 0x80 to 0x9F; 0xC2 0xA0, the no-break space,
    // passes.
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
}

std::string replaceUnsafeCharacters(std::string_view name) {
    std::string clean;
    clean.reserve(name.size());
    std::size_t pos = 0;
    while (pos < name.size()) {
        const auto length = text::utf8CharLength(name, pos);
        // Length 0 marks a byte that starts no well-formed character. It is taken alone so that
        // the scan moves on: "a", 0xFF, "b" becomes "a_b".
        const auto character = name.substr(pos, length == 0 ? 1 : length);
        const bool unsafe = length == 0 || isSeparator(character[0]) || isControl(character);
        clean.append(unsafe ? std::string_view("_") : character);
        pos += character.size();
    }
    return clean;
}

std::string cutToLength(std::string_view name) {
    if (name.size() <= maxNameBytes) return std::string(name);
    const auto dot = name.rfind('.');
    // A dot at the start does not begin an extension. For a 300-byte name ending in ".jpeg", the
    // 5-byte extension stays and the stem is cut to at most 250 bytes.
    const bool keepExtension =
        dot != std::string_view::npos && dot > 0 && name.size() - dot <= maxExtensionBytes;
    const auto extension = keepExtension ? name.substr(dot) : std::string_view();
    const auto stem = keepExtension ? name.substr(0, dot) : name;
    std::string cut(stem.substr(0, text::utf8PrefixLength(stem, maxNameBytes - extension.size())));
    cut.append(extension);
    return cut;
}

}  // namespace

std::string plainFileName(std::string_view name) {
    const auto clean = replaceUnsafeCharacters(name);
    if (clean.empty() || clean == "." || clean == "..") return std::string(fallbackName);
    return cutToLength(clean);
}

std::filesystem::path pathInFolder(const std::filesystem::path& folder, std::string_view name) {
    // Joining an absolute path would discard the folder; "/etc/x" has become "_etc_x" by now and
    // is appended.
    return folder / plainFileName(name);
}

}  // namespace files
