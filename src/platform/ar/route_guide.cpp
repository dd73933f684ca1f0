/*
 * Loads a walking route from an HTTP directions service and keeps one route for the guide to show.
 * A load turns both ends into coordinates, sends one GET, waits for it, then gives either an error
 * text or a reply read from JSON. The JSON is first read into private records that mirror its
 * shape, and these are then converted into the public types, which is where the order of longitude
 * and latitude is swapped. The guide takes a finished reply in a separate step. Session counts are
 * kept in a component of the scene, not in globals, so each scene has its own.
 */
#include "platform/ar/route_guide.h"

#include <charconv>
#include <tuple>
#include <utility>

#include "platform/ar/hotspots.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/json/json_reader.h"
#include "platform/net/form.h"
#include "platform/net/http_client.h"
#include "platform/text/numbers.h"

namespace ar {
namespace {

constexpr const char* kUnknownUserLocation = "The user's location is not known yet";
constexpr const char* kUnreadableReply = "The walking route reply cannot be read: ";
constexpr const char* kNoRoute = "NoRoute";
// sessionOf and sessionCounts find the counter by this name, so both must go on using the same
// one.
constexpr const char* kSessionObject = "ARSession";
// outcome and refusal both compare against this, so they agree on which replies are errors.
constexpr long kFirstErrorStatus = 400;

// The service's reply, as far as the guide reads it: a GeoJSON line string of [longitude, latitude]
// positions per route.
struct LineStringRecord {
    // The inner lists have no fixed length here, so lineString checks each one before it indexes
    // it.
    std::vector<std::vector<double>> coordinates;
    static constexpr auto fields() {
        return std::make_tuple(json::field("coordinates", &LineStringRecord::coordinates));
    }
};

struct LegRecord {
    double distance = 0;
    double duration = 0;
    static constexpr auto fields() {
        return std::make_tuple(json::field("distance", &LegRecord::distance),
                               json::field("duration", &LegRecord::duration));
    }
};

struct RouteRecord {
    LineStringRecord geometry;
    std::vector<LegRecord> legs;
    double distance = 0;
    double duration = 0;
    static constexpr auto fields() {
        return std::make_tuple(
            json::field("geometry", &RouteRecord::geometry), json::field("legs", &RouteRecord::legs),
            json::field("distance", &RouteRecord::distance), json::field("duration", &RouteRecord::duration));
    }
};

struct ReplyRecord {
    std::string code;
    std::vector<RouteRecord> routes;
    static constexpr auto fields() {
        return std::make_tuple(json::field("code", &ReplyRecord::code),
                               json::field("routes", &ReplyRecord::routes));
    }
};

// What the service says when it refuses a request.
struct RefusalRecord {
    std::string message;
    static constexpr auto fields() {
        return std::make_tuple(json::field("message", &RefusalRecord::message));
    }
};

// Longitude comes first, the reverse of GeoLocation's field order: latitude 41.39 and longitude
// 2.17 give "2.17,41.39".
std::string coordinates(const GeoLocation& location) {
    return text::formatDouble(location.longitude) + "," + text::formatDouble(location.latitude);
}

// Six decimals in the invariant culture, whatever the process's C locale.
std::string sixDecimals(double value) {
    // Degrees need little of this room: "-180.000000" is 11 characters. to_chars writes no
    // terminating null, so the string is built from the range that ends at written.ptr.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return {buffer, written.ptr};
}

// Swaps each position into GeoLocation's order: [2.17, 41.39] becomes latitude 41.39, longitude
// 2.17 and altitude 0. A third number is taken as the altitude and later ones are ignored. One
// short position fails the whole line, while an empty list is a line without points.
text::Result<std::vector<GeoLocation>> lineString(const LineStringRecord& record) {
    std::vector<GeoLocation> points;
    points.reserve(record.coordinates.size());
    for (const auto& position : record.coordinates) {
        if (position.size() < 2) return text::failure("a position is not a [longitude, latitude] pair");
        points.push_back({position[1], position[0], position.size() > 2 ? position[2] : 0.0});
    }
    return points;
}

// The totals are the route's own figures from the reply; they are not summed from the legs, so the
// two may differ.
text::Result<WalkingRoute> walkingRoute(const RouteRecord& record) {
    auto geometry = lineString(record.geometry);
    if (!geometry) return text::failure(geometry.error());
    WalkingRoute route{std::move(geometry).value(), {}, record.distance, record.duration};
    for (const auto& leg : record.legs) route.legs.push_back({leg.distance, leg.duration});
    return route;
}

// The service's own words for an error status, else the transfer's error text.
std::string refusal(const net::Request& request) {
    if (request.status() >= kFirstErrorStatus) {
        const auto record = json::readObject<RefusalRecord>(request.text());
        // A body that cannot be read, or one whose message is empty, falls through to the
        // transfer's error text.
        if (record && !record.value().message.empty()) return record.value().message;
    }
    return request.error();
}

// Both the transfer and the status must be good before the body is read as a route reply: a 404
// goes to refusal, a 200 to readRouteReply. Either kind of error leaves the result's reply empty.
RouteLoadResult outcome(const net::Request& request, std::size_t elementLimit) {
    if (request.failed() || request.status() >= kFirstErrorStatus) return {refusal(request), {}};
    auto reply = readRouteReply(request.text(), elementLimit);
    if (!reply) return {kUnreadableReply + reply.error(), {}};
    return {std::nullopt, std::move(reply).value()};
}

// Gives nothing only for a user location without a fix; a given location is returned as it stands.
std::optional<GeoLocation> locate(engine::Scene& scene, const RouteEnd& end) {
    if (end.kind == RouteEnd::Kind::Location) return end.location;
    const auto& fix = LocationProvider::of(scene).current();
    if (!fix) return std::nullopt;
    return GeoLocation{fix->latitude, fix->longitude, fix->altitude};
}

std::string_view pathRendererName(PathRenderer::Kind kind) {
    return kind == PathRenderer::Kind::Route ? "Route" : "NextTarget";
}

// The scene's AR session: how often the placement was restarted and the session reset.
class SessionCounter : public engine::Component {
  public:
    SessionCounts counts;

    std::string describeState() const override {
        return "AR session placement restarts " + std::to_string(counts.placementRestarts) + " resets " +
               std::to_string(counts.sessionResets);
    }
};

// Finds or makes the counter in two steps, because the object may already be in the scene without
// the component. Repeated calls therefore reach the same counter.
SessionCounter& sessionOf(engine::Scene& scene) {
    engine::Object* object = scene.find(kSessionObject);
    if (!object) object = &scene.addObject(kSessionObject);
    if (auto* counter = object->component<SessionCounter>()) return *counter;
    return object->addComponent<SessionCounter>();
}

}  // namespace

text::Result<RouteReply> readRouteReply(std::string_view body, std::size_t elementLimit) {
    auto record = json::readObject<ReplyRecord>(body, {.elements = elementLimit});
    if (!record) return text::failure(record.error());
    // Elements over the limit are reported in leftOut while the read itself succeeds. Without this
    // test a shortened list would pass for the complete reply.
    if (record.value().leftOut > 0)
        return text::failure("it holds more than " + std::to_string(elementLimit) + " array elements");
    RouteReply reply{std::move(record.value().value.code), {}};
    // Returns before the routes are converted, so whatever the body lists under "routes" is
    // ignored for this code. For other codes the routes are read and the code is handed on in the
    // reply.
    if (reply.code == kNoRoute) return reply;
    for (const auto& routeRecord : record.value().value.routes) {
        auto route = walkingRoute(routeRecord);
        // One unreadable route fails the whole reply, so a caller does not get a partial list.
        if (!route) return text::failure(route.error());
        reply.routes.push_back(std::move(route).value());
    }
    return reply;
}

// The HTTP client is held by reference and must outlive this object; the settings and texts are
// its own.
WalkingDirectionsClient::WalkingDirectionsClient(net::HttpClient& http, WalkingDirectionsSettings settings,
                                                 std::string accessToken, std::string language)
    : http_(http),
      settings_(std::move(settings)),
      accessToken_(std::move(accessToken)),
      language_(std::move(language)) {}

// The token is encoded here because url inserts it unchanged. Keeping the error body is what lets
// refusal find the service's message.
net::RequestHandle WalkingDirectionsClient::get(const GeoLocation& from, const GeoLocation& to) const {
    return http_.get(url(from, to, net::formEncode(accessToken_)),
                     net::RequestOptions{.keepErrorBody = true, .apiReply = true});
}

std::string WalkingDirectionsClient::loggedUrl(const GeoLocation& from, const GeoLocation& to) const {
    return url(from, to, "***");
}

// Encodes the language but not the token: a second pass over an encoded token would turn each "%"
// into "%25". The path and "?" are appended directly, so baseUrl should end in neither a slash nor
// a query.
std::string WalkingDirectionsClient::url(const GeoLocation& from, const GeoLocation& to,
                                         std::string_view token) const {
    return settings_.baseUrl + "/" + coordinates(from) + ";" + coordinates(to) +
           "?access_token=" + std::string(token) + "&language=" + net::formEncode(language_) +
           "&geometries=geojson";
}

std::string_view kindName(RouteEnd::Kind kind) {
    return kind == RouteEnd::Kind::UserLocation ? "UserLocation" : "Location";
}

// The ends are taken by value, so the coroutine holds its own copies across the wait.
engine::Task<RouteLoadResult> loadRoute(const WalkingDirectionsClient& client, engine::Scene& scene,
                                        RouteEnd start, RouteEnd end) {
    const std::optional<GeoLocation> from = locate(scene, start);
    const std::optional<GeoLocation> to = locate(scene, end);
    // Tested before the request is made, so nothing is sent when an end is unknown.
    if (!from || !to) co_return RouteLoadResult{kUnknownUserLocation, {}};
    // Copied before the wait, because the client may be gone when the routine resumes.
    const std::size_t elementLimit = client.settings().replyElementLimit;
    net::RequestHandle request = client.get(*from, *to);
    co_await request;
    co_return outcome(*request, elementLimit);
}

std::string PathRenderer::describeState() const {
    return "path renderer " + std::string(pathRendererName(kind_)) + (enabled() ? " on" : " off");
}

bool RouteGuide::buildRoute(const RouteReply& reply) {
    route_.reset();
    if (reply.routes.empty()) return false;
    // A copy, so the route shown does not depend on the reply's lifetime. Any further routes are
    // ignored.
    route_ = reply.routes.front();
    return true;
}

std::string RouteGuide::describeState() const {
    std::string state = "route guide to ";
    if (settings.destination) {
        const Destination& destination = *settings.destination;
        state += destination.label + " " + sixDecimals(destination.latitude) + " " +
                 sixDecimals(destination.longitude);
    } else {
        state += "none";
    }
    // The renderer is a plain pointer that is used whenever it is not null, so it must be cleared
    // or replaced before the renderer is destroyed.
    state += renderer_ ? ", renderer " + std::string(pathRendererName(renderer_->kind())) : ", renderer none";
    // A route with an empty geometry reads "0 points", which is distinct from "no route".
    state += route_ ? ", " + std::to_string(route_->geometry.size()) + " points" : ", no route";
    return state;
}

void restartPlacement(engine::Scene& scene) {
    ++sessionOf(scene).counts.placementRestarts;
}

void resetSession(engine::Scene& scene) {
    ++sessionOf(scene).counts.sessionResets;
}

// Looks the counter up without sessionOf, which would add a missing object; asking leaves the
// scene unchanged and gives zeros before the first count.
SessionCounts sessionCounts(const engine::Scene& scene) {
    const engine::Object* object = scene.find(kSessionObject);
    const auto* counter = object ? object->component<SessionCounter>() : nullptr;
    return counter ? counter->counts : SessionCounts{};
}

}  // namespace ar
