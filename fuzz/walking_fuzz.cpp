// A walking-directions reply never makes the reader throw; a reply it reads keeps within the element
// bound (every route, leg and position is an element), and one it refuses says why.
#include <string>

#include "platform/ar/route_guide.h"
#include "property.h"

namespace {

constexpr std::size_t kElementLimit = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::asText(data, size);
    try {
        const auto reply = ar::readRouteReply(body, kElementLimit);
        if (!reply) {
            fuzz::require(!reply.error().empty(), "a refused reply says why");
            return 0;
        }
        std::size_t elements = reply.value().routes.size();
        for (const ar::WalkingRoute& route : reply.value().routes)
            elements += route.legs.size() + route.geometry.size();
        fuzz::require(elements <= kElementLimit, "routes, legs and positions keep within the element bound");
        if (reply.value().code == "NoRoute")
            fuzz::require(reply.value().routes.empty(), "NoRoute has no routes");
    } catch (...) {
        fuzz::require(false, "reading never throws");
    }
    return 0;
}
