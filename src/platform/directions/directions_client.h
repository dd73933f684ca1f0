#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/request.h"
#include "platform/text/result.h"

namespace net {
class HttpClient;
}

namespace directions {

// WGS84 degrees.
struct LatLng {
    double lat = 0;
    double lng = 0;
    friend bool operator==(LatLng, LatLng) = default;
};

enum class TravelMode { Walking, Driving };

struct DirectionsRequest {
    LatLng origin;
    LatLng destination;
    TravelMode mode = TravelMode::Driving;
    std::vector<LatLng> waypoints;  // only the first kMaxWaypoints are sent, to be optimised
    std::string key;
};

inline constexpr std::size_t kMaxWaypoints = 8;

struct Leg {
    std::int64_t distanceMetres = 0;
    std::int64_t durationSeconds = 0;
};

struct Route {
    std::vector<LatLng> overviewPath;
    std::vector<Leg> legs;
    // The legs' sums.
    std::int64_t distanceMetres = 0;
    std::int64_t durationSeconds = 0;
};

struct DirectionsResult {
    std::vector<Route> routes;
};

inline constexpr std::size_t kDefaultReplyElementLimit = 10000;

struct DirectionsSettings {
    std::string baseUrl = "http://127.0.0.1:8080/directions/json";
    // Array elements a reply may hold in all (routes, legs); a reply with more is not read.
    std::size_t replyElementLimit = kDefaultReplyElementLimit;
};

// The GET of the public directions web service's JSON form: `baseUrl` with "origin" and "destination"
// as "lat,lng", "mode" ("walking" or "driving"), "waypoints" ("optimize:true|lat,lng|...", when there
// are any) and "key", every value URL-encoded.
std::string requestUrl(const DirectionsSettings& settings, const DirectionsRequest& request);
// The same URL with the key's value shown as "***", for the log.
std::string loggedUrl(const DirectionsSettings& settings, const DirectionsRequest& request);

// Reads a reply: "OK" gives its routes (each route's overview path decoded, its legs' distances and
// durations and their sums), "ZERO_RESULTS" a result without routes; another status, malformed JSON, more
// than `elementLimit` array elements, a path that does not decode, a negative leg value or a sum past the
// 64-bit range give none.
std::optional<DirectionsResult> readDirections(std::string_view reply,
                                               std::size_t elementLimit = kDefaultReplyElementLimit);

// The encoded polyline form (5 decimals, zigzag-encoded deltas in 5-bit chunks offset by 63). A
// character outside "?" to "~", a value cut short at the end, a value that overflows 32 bits, or an odd
// number of values rejects the path.
text::Result<std::vector<LatLng>> decodePolyline(std::string_view encoded);

// One request to the service, an API reply under the HTTP client's API bounds. Move-only; dropping it
// cancels the transfer. A routine can `co_await` it.
class [[nodiscard]] DirectionsCall {
  public:
    DirectionsCall(net::HttpClient& http, const DirectionsSettings& settings,
                   const DirectionsRequest& request);

    bool done() const { return request_.done(); }
    bool failed() const { return request_->failed(); }
    // The reply's text once it has arrived; empty while it is on its way and when the request failed.
    const std::string& response() const;
    const std::string& error() const { return request_->error(); }
    // The URL sent, with the key's value shown as "***", for the log.
    const std::string& loggedUrl() const { return loggedUrl_; }

  private:
    std::string loggedUrl_;
    net::RequestHandle request_;
};

}  // namespace directions
