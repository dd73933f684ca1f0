/*
 * Builds the URL of a directions request, sends it, and turns the JSON reply into routes with
 * summed legs. The sent and the logged URL come from one builder that stops just before the key's
 * value, so they cannot drift apart elsewhere. A call object owns the transfer and gives out the
 * raw reply text; reading that text is a separate step with an all-or-nothing result.
 */
#include "platform/directions/directions_client.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/json/json_reader.h"
#include "platform/net/form.h"
#include "platform/net/http_client.h"
#include "platform/text/numbers.h"

namespace directions {
namespace {

// The reply of the service, as far as this client reads it.
struct ValueRecord {
    // Distance and duration are objects in the JSON, such as {"value": 120}, so the number needs a
    // record of its own.
    long long value = 0;
    static constexpr auto fields() { return std::make_tuple(json::field("value", &ValueRecord::value)); }
};

struct LegRecord {
    ValueRecord distance;
    ValueRecord duration;
    static constexpr auto fields() {
        return std::make_tuple(json::field("distance", &LegRecord::distance),
                               json::field("duration", &LegRecord::duration));
    }
};

struct PolylineRecord {
    std::string points;
    static constexpr auto fields() { return std::make_tuple(json::field("points", &PolylineRecord::points)); }
};

struct RouteRecord {
    PolylineRecord overview_polyline;
    std::vector<LegRecord> legs;
    static constexpr auto fields() {
        return std::make_tuple(json::field("overview_polyline", &RouteRecord::overview_polyline),
                               json::field("legs", &RouteRecord::legs));
    }
};

struct ReplyRecord {
    std::string status;
    std::vector<RouteRecord> routes;
    static constexpr auto fields() {
        return std::make_tuple(json::field("status", &ReplyRecord::status),
                               json::field("routes", &ReplyRecord::routes));
    }
};

const char* modeName(TravelMode mode) {
    return mode == TravelMode::Walking ? "walking" : "driving";
}

// Appends a query value with every byte but RFC 3986's unreserved ones as "%XX".
void appendEscaped(std::string& url, std::string_view value) {
    net::appendPercentEncoded(url, value, net::SpaceAs::Percent);
}

// "lat,lng", escaped.
void appendCoordinates(std::string& url, LatLng point) {
    // Only the numbers pass through the escaping, so the comma between them is written already
    // encoded: 41.39 and 2.17 give "41.39%2C2.17".
    appendEscaped(url, text::formatDouble(point.lat));
    url += "%2C";
    appendEscaped(url, text::formatDouble(point.lng));
}

// "optimize:true" and the first kMaxWaypoints waypoints, joined by "|", escaped.
void appendWaypointList(std::string& url, const std::vector<LatLng>& waypoints) {
    url += "optimize%3Atrue";
    const std::size_t sent = std::min(waypoints.size(), kMaxWaypoints);
    for (std::size_t i = 0; i < sent; ++i) {
        // "optimize:true" is already in front, so every waypoint, the first included, takes a
        // separator before it.
        url += "%7C";
        appendCoordinates(url, waypoints[i]);
    }
}

// The URL up to the key's value: the request and its logged form differ only after it.
std::string urlBeforeKey(const DirectionsSettings& settings, const DirectionsRequest& request) {
    std::string url = settings.baseUrl;
    // A base URL that already has a query, such as one ending in "?x=1", is continued with "&".
    url += settings.baseUrl.find('?') == std::string::npos ? "?" : "&";
    url += "origin=";
    appendCoordinates(url, request.origin);
    url += "&destination=";
    appendCoordinates(url, request.destination);
    url += "&mode=";
    url += modeName(request.mode);
    // Without waypoints the parameter is left out, as it would otherwise hold "optimize:true"
    // alone.
    if (!request.waypoints.empty()) {
        url += "&waypoints=";
        appendWaypointList(url, request.waypoints);
    }
    // The key has to stay the last parameter, because withKey and withMaskedKey simply append its
    // value to the end.
    url += "&key=";
    return url;
}

std::string withKey(std::string url, std::string_view key) {
    appendEscaped(url, key);
    return url;
}

std::string withMaskedKey(std::string url) {
    url += "***";
    return url;
}

// Adds a leg's value to a sum; false for a negative value or a sum past the range.
bool addTo(std::int64_t& sum, long long value) {
    if (value < 0) return false;
    // The builtin stores the wrapped result in sum even when it overflows, so a caller must
    // discard the sum on false, as routeOf does.
    return !__builtin_add_overflow(sum, value, &sum);
}

std::optional<Route> routeOf(const RouteRecord& record) {
    // decodePolyline accepts empty text as a path without points, so a route lacking its polyline
    // has to be turned away here.
    if (record.overview_polyline.points.empty()) return std::nullopt;
    auto path = decodePolyline(record.overview_polyline.points);
    if (!path) return std::nullopt;
    Route route{std::move(path).value(), {}};
    route.legs.reserve(record.legs.size());
    for (const LegRecord& leg : record.legs) {
        // Each leg is added before it is stored: legs of 120 and 80 metres give 200. A route
        // without legs is kept, with both sums at 0.
        if (!addTo(route.distanceMetres, leg.distance.value) ||
            !addTo(route.durationSeconds, leg.duration.value))
            return std::nullopt;
        route.legs.push_back({leg.distance.value, leg.duration.value});
    }
    return route;
}

}  // namespace

std::string requestUrl(const DirectionsSettings& settings, const DirectionsRequest& request) {
    return withKey(urlBeforeKey(settings, request), request.key);
}

std::string loggedUrl(const DirectionsSettings& settings, const DirectionsRequest& request) {
    return withMaskedKey(urlBeforeKey(settings, request));
}

std::optional<DirectionsResult> readDirections(std::string_view reply, std::size_t elementLimit) {
    const auto read = json::readObject<ReplyRecord>(reply, {.elements = elementLimit});
    // A reply cut at the element limit still reads without error, so leftOut has to be tested too.
    if (!read || read.value().leftOut > 0) return std::nullopt;
    const ReplyRecord& record = read.value().value;
    // An empty result means the service found no route, while nullopt means the reply was not
    // usable; callers can tell the two apart.
    if (record.status == "ZERO_RESULTS") return DirectionsResult{};
    if (record.status != "OK") return std::nullopt;
    DirectionsResult result;
    for (const RouteRecord& routeRecord : record.routes) {
        auto route = routeOf(routeRecord);
        // One bad route rejects the whole reply, including routes already converted.
        if (!route) return std::nullopt;
        result.routes.push_back(std::move(*route));
    }
    return result;
}

DirectionsCall::DirectionsCall(net::HttpClient& http, const DirectionsSettings& settings,
                               const DirectionsRequest& request) {
    std::string url = urlBeforeKey(settings, request);
    // The masked form is made from a copy and must come first, because the next line moves url
    // away.
    loggedUrl_ = withMaskedKey(url);
    request_ = http.get(withKey(std::move(url), request.key), {.apiReply = true});
}

const std::string& DirectionsCall::response() const {
    // Gives the returned reference something lasting to point at when there is no reply text.
    static const std::string none;
    // The order matters: the handle is tested before it is used, and failed() is asked only once
    // the request is done.
    const bool answered = request_ && request_.done() && !request_->failed();
    return answered ? request_->text() : none;
}

}  // namespace directions
