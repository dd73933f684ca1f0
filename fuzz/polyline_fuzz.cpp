// An encoded path decodes to at most one point for every two characters, each point finite; a path that
// is refused says why. Decoding never throws.
#include <cmath>
#include <string>

#include "platform/directions/directions_client.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view encoded = fuzz::asText(data, size);
    try {
        const auto path = directions::decodePolyline(encoded);
        if (!path) {
            fuzz::require(path.error().find("The encoded path ") == 0, "a refused path says why");
            return 0;
        }
        fuzz::require(path.value().size() * 2 <= encoded.size(), "a point takes at least two characters");
        for (const directions::LatLng& point : path.value())
            fuzz::require(std::isfinite(point.lat) && std::isfinite(point.lng), "every point is finite");
    } catch (...) {
        fuzz::require(false, "decoding never throws");
    }
    return 0;
}
