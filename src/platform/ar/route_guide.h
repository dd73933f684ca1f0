#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/net/request.h"
#include "platform/text/result.h"

namespace engine {
class Scene;
}
namespace net {
class HttpClient;
}

namespace ar {

struct GeoLocation {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
};

// One route of the public walking-directions JSON form: its GeoJSON line string and its legs.
struct WalkingLeg {
    double distanceMetres = 0;
    double durationSeconds = 0;
};
struct WalkingRoute {
    std::vector<GeoLocation> geometry;  // the line string's points, in order
    std::vector<WalkingLeg> legs;
    double distanceMetres = 0;
    double durationSeconds = 0;
};
// A reply of the service: "Ok" with its routes; "NoRoute" is a reply without routes, not an error.
struct RouteReply {
    std::string code;
    std::vector<WalkingRoute> routes;
};

// Reads a reply of the service: its code and, unless it is "NoRoute", its routes. Text that is not the
// service's JSON, a position that is not a [longitude, latitude] pair, or more than `elementLimit` array
// elements in all is an error saying why.
text::Result<RouteReply> readRouteReply(std::string_view body, std::size_t elementLimit);

struct WalkingDirectionsSettings {
    std::string baseUrl = "http://127.0.0.1:8080/walking/directions/v5/mapbox/walking";
    // Array elements a reply may hold in all (routes, legs, positions and their numbers); a reply with
    // more cannot be read.
    std::size_t replyElementLimit = 10000;
};

// The walking-directions service's client: the access token and the language its replies are worded in.
class WalkingDirectionsClient {
  public:
    WalkingDirectionsClient(net::HttpClient& http, WalkingDirectionsSettings settings,
                            std::string accessToken, std::string language);

    // GET `baseUrl` + "/" + "lng,lat;lng,lat" with "access_token", "language" and "geometries=geojson";
    // numbers in the invariant culture, the shortest text that reads back, values URL-encoded. The reply
    // is an API reply, under the HTTP client's API bounds; the body of an error status is kept, for the
    // service's "message".
    net::RequestHandle get(const GeoLocation& from, const GeoLocation& to) const;
    const WalkingDirectionsSettings& settings() const { return settings_; }
    // The URL with the token shown as "***", for the log.
    std::string loggedUrl(const GeoLocation& from, const GeoLocation& to) const;

  private:
    // `token` goes into the URL as given: encoded already, or the log's mask.
    std::string url(const GeoLocation& from, const GeoLocation& to, std::string_view token) const;

    net::HttpClient& http_;
    WalkingDirectionsSettings settings_;
    std::string accessToken_;
    std::string language_;
};

// One end of a route: the user's current location (the scene's AR location provider), or a given one.
struct RouteEnd {
    enum class Kind { UserLocation, Location };
    Kind kind = Kind::UserLocation;
    GeoLocation location;
};
// "UserLocation" or "Location".
std::string_view kindName(RouteEnd::Kind kind);

// What a route load ends with: an error text (none on success) and the service's reply.
struct RouteLoadResult {
    std::optional<std::string> error;
    RouteReply reply;
};

// Asks the service for a walking route between two ends: a routine whose result is the outcome. A
// transport failure or an HTTP error is an error text (the service's "message" when the reply has one); a
// user location that is not known yet is "The user's location is not known yet"; a reply that is not the
// service's JSON, or holds more array elements than the settings allow, is "The walking route reply
// cannot be read: " and why. "NoRoute" is a reply without
// routes and no error. The client and the scene are used only in the routine's first step, which sends
// the request; the routine then owns it.
engine::Task<RouteLoadResult> loadRoute(const WalkingDirectionsClient& client, engine::Scene& scene,
                                        RouteEnd start, RouteEnd end);

// Draws a guide's route: the whole route, or only the way to the next target. It can be enabled and
// disabled.
class PathRenderer : public engine::Component {
  public:
    enum class Kind { Route, NextTarget };
    explicit PathRenderer(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    // "path renderer Route on" or "path renderer NextTarget off": its kind, enabled or not.
    std::string describeState() const override;

  private:
    Kind kind_;
};

// An AR route guide: its settings (destination with label, latitude and longitude; load at start), the
// route it shows and the path renderer that draws it.
class RouteGuide : public engine::Component {
  public:
    struct Destination {
        std::string label;
        double latitude = 0;
        double longitude = 0;
    };
    struct Settings {
        std::optional<Destination> destination;
        bool loadAtStart = false;
    };

    Settings settings;

    void setPathRenderer(PathRenderer* renderer) { renderer_ = renderer; }
    PathRenderer* pathRenderer() const { return renderer_; }
    // Clears the route shown, then lays out the reply's first route; false, and no route shown, when the
    // reply holds none.
    bool buildRoute(const RouteReply& reply);
    const std::optional<WalkingRoute>& route() const { return route_; }

    // "route guide to Museu 41.390000 2.170000, renderer NextTarget, 3 points" (label, latitude and
    // longitude, the path renderer's kind, the route's points); "route guide to none, renderer none, no
    // route" before any of them.
    std::string describeState() const override;

  private:
    PathRenderer* renderer_ = nullptr;
    std::optional<WalkingRoute> route_;
};

// Lays the AR content out again from the user's current location; hotspots keep their states.
void restartPlacement(engine::Scene& scene);
// Starts the AR session anew; hotspots keep their states.
void resetSession(engine::Scene& scene);
// How many times each happened in the scene, for the console and tests. The counts live on an object
// "ARSession" at the top of the scene, made by the first restart or reset.
struct SessionCounts {
    int placementRestarts = 0;
    int sessionResets = 0;
};
SessionCounts sessionCounts(const engine::Scene& scene);

}  // namespace ar
