#include "platform/directions/directions_client.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/json/json_reader.h"
#include "platform/net/curl_handles.h"
#include "platform/net/http_client.h"
#include "platform/text/numbers.h"

namespace directions {
namespace {

// The reply of the service, as far as this client reads it.
struct ValueRecord {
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

struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

// Percent-encodes query values with curl's own escaping: every byte but RFC 3986's unreserved ones.
class ValueEscaper {
  public:
    ValueEscaper() {
        net::curl::ensureGlobalInit();
        handle_.reset(curl_easy_init());
    }

    std::string operator()(std::string_view value) const {
        const std::unique_ptr<char, CurlFree> escaped(
            curl_easy_escape(handle_.get(), value.data(), static_cast<int>(value.size())));
        return escaped ? std::string(escaped.get()) : std::string();
    }

  private:
    net::curl::EasyHandle handle_;
};

const char* modeName(TravelMode mode) {
    return mode == TravelMode::Walking ? "walking" : "driving";
}

std::string coordinates(LatLng point) {
    return text::formatDouble(point.lat) + "," + text::formatDouble(point.lng);
}

// "optimize:true" and the first kMaxWaypoints waypoints, joined by "|".
std::string waypointList(const std::vector<LatLng>& waypoints) {
    std::string list = "optimize:true";
    const std::size_t sent = std::min(waypoints.size(), kMaxWaypoints);
    for (std::size_t i = 0; i < sent; ++i) list += "|" + coordinates(waypoints[i]);
    return list;
}

// `shownKey` is written as it is: the escaped key for the request, a mask for the log.
std::string urlWithKey(const DirectionsSettings& settings, const DirectionsRequest& request,
                       const std::string& shownKey) {
    const ValueEscaper escape;
    std::string url = settings.baseUrl;
    url += settings.baseUrl.find('?') == std::string::npos ? "?" : "&";
    url += "origin=" + escape(coordinates(request.origin));
    url += "&destination=" + escape(coordinates(request.destination));
    url += "&mode=" + escape(modeName(request.mode));
    if (!request.waypoints.empty()) url += "&waypoints=" + escape(waypointList(request.waypoints));
    url += "&key=" + shownKey;
    return url;
}

std::optional<Route> routeOf(const RouteRecord& record) {
    if (record.overview_polyline.points.empty()) return std::nullopt;
    auto path = decodePolyline(record.overview_polyline.points);
    if (!path) return std::nullopt;
    Route route{std::move(path).value(), {}};
    for (const LegRecord& leg : record.legs) route.legs.push_back({leg.distance.value, leg.duration.value});
    return route;
}

}  // namespace

std::string requestUrl(const DirectionsSettings& settings, const DirectionsRequest& request) {
    return urlWithKey(settings, request, ValueEscaper()(request.key));
}

std::string loggedUrl(const DirectionsSettings& settings, const DirectionsRequest& request) {
    return urlWithKey(settings, request, "***");
}

std::optional<DirectionsResult> readDirections(std::string_view reply) {
    const auto read = json::readObject<ReplyRecord>(reply);
    if (!read) return std::nullopt;
    const ReplyRecord& record = read.value();
    if (record.status == "ZERO_RESULTS") return DirectionsResult{};
    if (record.status != "OK") return std::nullopt;
    DirectionsResult result;
    for (const RouteRecord& routeRecord : record.routes) {
        auto route = routeOf(routeRecord);
        if (!route) return std::nullopt;
        result.routes.push_back(std::move(*route));
    }
    return result;
}

DirectionsCall::DirectionsCall(net::HttpClient& http, const DirectionsSettings& settings,
                               const DirectionsRequest& request)
    : request_(http.get(requestUrl(settings, request))) {}

const std::string& DirectionsCall::response() const {
    static const std::string none;
    const bool answered = request_ && request_.done() && !request_->failed();
    return answered ? request_->text() : none;
}

}  // namespace directions
