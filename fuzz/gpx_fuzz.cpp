// A GPX track from outside, whatever it holds: reading never throws; a track read holds between one
// point and the bound, starts at offset 0, never goes back in time, spans no more than its bound, and
// every point lies on the globe; a refused one names the file.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/location/location_source.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const location::GpxLimits limits{.fileBytes = 1 << 20, .points = 64, .spanSeconds = 3600};
    const auto track = location::parseGpx(fuzz::asText(data, size), "fuzz.gpx", limits);
    if (!track) {
        fuzz::require(track.error().starts_with("fuzz.gpx:"), "an error names the file");
        return 0;
    }
    const auto& points = track.value().points;
    fuzz::require(!points.empty() && points.size() <= limits.points, "between one point and the bound");
    fuzz::require(points.front().offsetSeconds == 0, "the first point is at offset 0");
    double last = 0;
    for (const auto& point : points) {
        fuzz::require(std::isfinite(point.offsetSeconds) && point.offsetSeconds >= last,
                      "time never goes back");
        fuzz::require(point.offsetSeconds <= limits.spanSeconds, "the span stays within its bound");
        fuzz::require(std::abs(point.fix.latitude) <= 90 && std::abs(point.fix.longitude) <= 180,
                      "every point lies on the globe");
        fuzz::require(std::isfinite(point.fix.altitude), "an altitude is a number");
        last = point.offsetSeconds;
    }
    return 0;
}
