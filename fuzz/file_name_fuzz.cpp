// A name from outside becomes one plain file name that stays inside the folder it is joined to.
#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "platform/text/utf8.h"
#include "property.h"

namespace {

// Well-formed UTF-8 without C0 controls, DEL or C1 controls.
bool isPrintableUtf8(std::string_view name) {
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = text::utf8CharLength(name, at);
        if (length == 0) return false;
        const auto lead = static_cast<unsigned char>(name[at]);
        if (lead < 0x20 || lead == 0x7F) return false;
        if (lead == 0xC2 && static_cast<unsigned char>(name[at + 1]) <= 0x9F) return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = files::plainFileName(fuzz::asText(data, size));

    fuzz::require(!name.empty(), "the name is not empty");
    fuzz::require(name != "." && name != "..", "the name is not . or ..");
    fuzz::require(name.find_first_of("/\\") == std::string::npos, "no / or \\");
    fuzz::require(name.size() <= 255, "at most 255 bytes");
    fuzz::require(isPrintableUtf8(name), "printable UTF-8");
    const std::filesystem::path folder = "/data/brivanta";
    fuzz::require(files::pathInFolder(folder, fuzz::asText(data, size)).parent_path() == folder,
                  "the path lies directly in the folder");
    return 0;
}
