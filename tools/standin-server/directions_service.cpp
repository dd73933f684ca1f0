#include "directions_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/text/numbers.h"
#include "platform/text/result.h"
#include "platform/text/strings.h"

namespace standin {
namespace {

using nlohmann::json;

constexpr double kSamePointDegrees = 1e-4;
constexpr double kWalkingMetresPerSecond = 1.4;
constexpr double kDrivingMetresPerSecond = 10;

// Origin, waypoints in the order given, destination, and the speed of the mode of travel.
struct Trip {
    std::vector<LatLng> stops;
    double metresPerSecond = kDrivingMetresPerSecond;
};

Reply jsonReply(const json& body) {
    return {200, body.dump(), "application/json; charset=UTF-8"};
}

Reply statusOnly(const std::string& status, const std::string& message = {}) {
    json body = {{"status", status}, {"routes", json::array()}};
    if (!message.empty()) {
        body["error_message"] = message;
    }
    return jsonReply(body);
}

std::string invalidParameter(const std::string& name) {
    return "Invalid request. Invalid '" + name + "' parameter.";
}

text::Result<LatLng> place(const Form& query, const std::string& name) {
    const auto found = query.find(name);
    if (found == query.end()) {
        return text::failure("Invalid request. Missing the '" + name + "' parameter.");
    }
    const auto point = parseLatLng(found->second);
    if (!point) {
        return text::failure(invalidParameter(name));
    }
    return *point;
}

// Straight stretches have nothing to optimise, so an "optimize:" flag keeps the order given.
text::Result<std::vector<LatLng>> waypoints(const Form& query) {
    std::vector<LatLng> points;
    const auto found = query.find("waypoints");
    if (found == query.end()) {
        return points;
    }
    const auto pieces = text::splitViews(found->second, '|');
    const auto first = pieces.front().starts_with("optimize:") ? pieces.begin() + 1 : pieces.begin();
    for (auto piece = first; piece != pieces.end(); ++piece) {
        const auto point = parseLatLng(*piece);
        if (!point) {
            return text::failure(invalidParameter("waypoints"));
        }
        points.push_back(*point);
    }
    return points;
}

text::Result<double> speed(const Form& query) {
    const auto found = query.find("mode");
    if (found == query.end() || found->second == "driving") {
        return kDrivingMetresPerSecond;
    }
    if (found->second == "walking") {
        return kWalkingMetresPerSecond;
    }
    return text::failure(invalidParameter("mode"));
}

text::Result<Trip> readTrip(const Form& query) {
    const auto origin = place(query, "origin");
    const auto destination = place(query, "destination");
    const auto via = waypoints(query);
    const auto metresPerSecond = speed(query);
    for (const std::string& error :
         {origin.error(), destination.error(), via.error(), metresPerSecond.error()}) {
        if (!error.empty()) {
            return text::failure(error);
        }
    }
    Trip trip{{origin.value()}, metresPerSecond.value()};
    trip.stops.insert(trip.stops.end(), via.value().begin(), via.value().end());
    trip.stops.push_back(destination.value());
    return trip;
}

std::string distanceText(long long metres) {
    if (metres < 1000) {
        return std::to_string(metres) + " m";
    }
    return text::formatDouble(std::round(metres / 100.0) / 10) + " km";
}

std::string countText(long long count, const std::string& unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

std::string durationText(long long seconds) {
    const long long minutes = std::max(1LL, std::llround(seconds / 60.0));
    if (minutes < 60) {
        return countText(minutes, "min");
    }
    const std::string hours = countText(minutes / 60, "hour");
    return minutes % 60 == 0 ? hours : hours + " " + countText(minutes % 60, "min");
}

json location(LatLng point) {
    return {{"lat", point.lat}, {"lng", point.lng}};
}

json leg(LatLng from, LatLng to, double metresPerSecond) {
    const double metres = distanceMetres(from, to);
    const long long wholeMetres = std::llround(metres);
    const long long seconds = std::llround(metres / metresPerSecond);
    return {{"distance", {{"text", distanceText(wholeMetres)}, {"value", wholeMetres}}},
            {"duration", {{"text", durationText(seconds)}, {"value", seconds}}},
            {"start_location", location(from)},
            {"end_location", location(to)},
            {"steps", json::array()}};
}

json route(const std::string& summary, const Trip& trip) {
    json legs = json::array();
    for (std::size_t i = 0; i + 1 < trip.stops.size(); ++i) {
        legs.push_back(leg(trip.stops[i], trip.stops[i + 1], trip.metresPerSecond));
    }
    json waypointOrder = json::array();
    for (std::size_t i = 0; i + 2 < trip.stops.size(); ++i) {
        waypointOrder.push_back(i);
    }
    return {{"summary", summary},
            {"legs", legs},
            {"overview_polyline", {{"points", encodePolyline(trip.stops)}}},
            {"waypoint_order", waypointOrder},
            {"warnings", json::array()}};
}

const Poi& poiNamed(const DemoData& data, const std::string& name) {
    return *std::find_if(data.pois.begin(), data.pois.end(),
                         [&](const Poi& poi) { return poi.name == name; });
}

}  // namespace

// loadDemoData has checked that every route point names a POI and that its position is decimal text.
DirectionsService::DirectionsService(const DemoData& data) {
    for (const Route& route : data.routes) {
        DemoRoute& demo = routes_.emplace_back(DemoRoute{route.nombre, {}});
        for (const RoutePoint& point : route.points) {
            const Poi& poi = poiNamed(data, point.poi);
            demo.points.push_back({*text::parseDouble(poi.latitud), *text::parseDouble(poi.longitud)});
        }
    }
}

const DirectionsService::DemoRoute* DirectionsService::routeJoining(LatLng origin, LatLng destination) const {
    const auto has = [](const DemoRoute& route, LatLng place) {
        return std::any_of(route.points.begin(), route.points.end(),
                           [place](LatLng point) { return samePlace(point, place, kSamePointDegrees); });
    };
    const auto found = std::find_if(routes_.begin(), routes_.end(), [&](const DemoRoute& route) {
        return has(route, origin) && has(route, destination);
    });
    return found == routes_.end() ? nullptr : &*found;
}

Reply DirectionsService::directions(const Form& query) const {
    const auto key = query.find("key");
    if (key == query.end() || key->second != kDemoDirectionsKey) {
        return statusOnly("REQUEST_DENIED", "The provided API key is invalid.");
    }
    const auto trip = readTrip(query);
    if (!trip) {
        return statusOnly("INVALID_REQUEST", trip.error());
    }
    const DemoRoute* demo = routeJoining(trip.value().stops.front(), trip.value().stops.back());
    if (demo == nullptr) {
        return statusOnly("ZERO_RESULTS");
    }
    return jsonReply({{"status", "OK"}, {"routes", json::array({route(demo->nombre, trip.value())})}});
}

}  // namespace standin
