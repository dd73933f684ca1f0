// Picture decoding on any bytes: a decoded texture holds exactly its pixels, a failure says why, and the
// scan bound refuses only a file that holds more scans than the bound (each scan starts at FF DA).
#include <stb_image.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/media/decode.h"
#include "property.h"

namespace {

constexpr int kMaxScans = 16;
// Larger pictures are left out: decoding them is slow work that tells nothing more.
constexpr long long kMaxFuzzPixels = 512 * 512;

int scanMarkers(std::string_view bytes) {
    int markers = 0;
    for (auto at = bytes.find("\xFF\xDA"); at != std::string_view::npos; at = bytes.find("\xFF\xDA", at + 1))
        ++markers;
    return markers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int width = 0;
    int height = 0;
    int components = 0;
    if (stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components) &&
        static_cast<long long>(width) * height > kMaxFuzzPixels)
        return 0;
    const auto decoded = media::decodeImage(std::span(data, size), {.maxJpegScans = kMaxScans});
    if (decoded) {
        const engine::Texture& texture = decoded.value();
        fuzz::require(texture.width > 0 && texture.height > 0, "a decoded picture has a size");
        fuzz::require(texture.pixels.size() == static_cast<std::size_t>(texture.width) * texture.height *
                                                   engine::bytesPerPixel(texture.format),
                      "a decoded picture holds exactly its pixels");
        return 0;
    }
    fuzz::require(!decoded.error().empty(), "a failure says why");
    if (decoded.error().find("scans, more than a picture needs") != std::string::npos)
        fuzz::require(scanMarkers(fuzz::asText(data, size)) > kMaxScans,
                      "only a file with more scans than the bound is refused for its scans");
    return 0;
}
