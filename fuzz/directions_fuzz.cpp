// A directions reply never makes the reader throw; what it reads keeps within the element bound, each
// route's sums are its legs' sums, no leg is negative, and a route's path has at most one point for every
// two characters of the reply.
#include <cstdint>
#include <string>

#include "platform/directions/directions_client.h"
#include "property.h"

namespace {

constexpr std::size_t kElementLimit = 16;

void checkRoute(const directions::Route& route, std::size_t replySize) {
    std::int64_t metres = 0;
    std::int64_t seconds = 0;
    for (const directions::Leg& leg : route.legs) {
        fuzz::require(leg.distanceMetres >= 0 && leg.durationSeconds >= 0, "no leg is negative");
        metres += leg.distanceMetres;
        seconds += leg.durationSeconds;
    }
    fuzz::require(metres == route.distanceMetres && seconds == route.durationSeconds,
                  "a route's sums are its legs' sums");
    fuzz::require(route.overviewPath.size() * 2 <= replySize, "a path is bounded by the reply's size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply = fuzz::asText(data, size);
    try {
        const auto result = directions::readDirections(reply, kElementLimit);
        if (!result) return 0;
        std::size_t elements = result->routes.size();
        for (const directions::Route& route : result->routes) {
            elements += route.legs.size();
            checkRoute(route, size);
        }
        fuzz::require(elements <= kElementLimit, "routes and legs keep within the element bound");
    } catch (...) {
        fuzz::require(false, "reading never throws");
    }
    return 0;
}
