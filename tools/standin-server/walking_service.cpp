#include "walking_service.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "platform/text/result.h"
#include "platform/text/strings.h"
#include "route_geometry.h"

namespace standin {
namespace {

using nlohmann::json;

constexpr double kMaxStretchMetres = 5000;
constexpr double kWalkingMetresPerSecond = 1.4;
constexpr int kSegmentsPerStretch = 4;
constexpr std::size_t kMaxCoordinates = 25;

Reply jsonReply(int status, const json& body) {
    return {status, body.dump(), "application/json; charset=utf-8"};
}

Reply invalidInput(const std::string& message) {
    return jsonReply(422, {{"message", message}, {"code", "InvalidInput"}});
}

std::string parameter(const Form& query, const std::string& name) {
    const auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
}

text::Result<std::vector<LatLng>> readCoordinates(const std::string& text) {
    const auto pieces = text::splitViews(text, ';');
    if (pieces.size() < 2 || pieces.size() > kMaxCoordinates) {
        return text::failure("A route needs 2 to " + std::to_string(kMaxCoordinates) + " coordinates.");
    }
    std::vector<LatLng> coordinates;
    for (const std::string_view piece : pieces) {
        const auto point = parseLngLat(piece);
        if (!point) {
            return text::failure("Coordinate is invalid: " + std::string(piece));
        }
        coordinates.push_back(*point);
    }
    return coordinates;
}

bool fitsAWalk(const std::vector<LatLng>& coordinates) {
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        if (distanceMetres(coordinates[i], coordinates[i + 1]) > kMaxStretchMetres) {
            return false;
        }
    }
    return true;
}

// Metres and seconds with one decimal, degrees with six, as the service gives them.
double rounded(double value, double factor) {
    return std::round(value * factor) / factor;
}

json lngLat(LatLng point) {
    return json::array({rounded(point.lng, 1e6), rounded(point.lat, 1e6)});
}

std::vector<LatLng> lineThrough(const std::vector<LatLng>& coordinates) {
    std::vector<LatLng> line = {coordinates.front()};
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        const auto stretch = pointsBetween(coordinates[i], coordinates[i + 1], kSegmentsPerStretch);
        line.insert(line.end(), stretch.begin() + 1, stretch.end());
    }
    return line;
}

json geometry(const std::vector<LatLng>& line, const std::string& form) {
    if (form == "geojson") {
        json points = json::array();
        for (const LatLng& point : line) {
            points.push_back(lngLat(point));
        }
        return {{"type", "LineString"}, {"coordinates", points}};
    }
    return encodePolyline(line);
}

json walk(const std::vector<LatLng>& coordinates, const std::string& geometryForm) {
    json legs = json::array();
    double metres = 0;
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        const double stretch = distanceMetres(coordinates[i], coordinates[i + 1]);
        metres += stretch;
        legs.push_back({{"distance", rounded(stretch, 10)},
                        {"duration", rounded(stretch / kWalkingMetresPerSecond, 10)},
                        {"steps", json::array()},
                        {"summary", ""}});
    }
    const double seconds = rounded(metres / kWalkingMetresPerSecond, 10);
    return {{"geometry", geometry(lineThrough(coordinates), geometryForm)},
            {"legs", legs},
            {"distance", rounded(metres, 10)},
            {"duration", seconds},
            {"weight", seconds},
            {"weight_name", "pedestrian"}};
}

json waypoints(const std::vector<LatLng>& coordinates) {
    json points = json::array();
    for (const LatLng& point : coordinates) {
        points.push_back({{"name", ""}, {"location", lngLat(point)}, {"distance", 0}});
    }
    return points;
}

}  // namespace

Reply walkingDirections(const std::string& coordinates, const Form& query) {
    if (parameter(query, "access_token") != kDemoWalkingToken) {
        return jsonReply(401, {{"message", "Not Authorized - Invalid Token"}});
    }
    const std::string geometryForm =
        query.contains("geometries") ? parameter(query, "geometries") : "polyline";
    if (geometryForm != "geojson" && geometryForm != "polyline") {
        return invalidInput("geometries must be geojson or polyline");
    }
    const auto points = readCoordinates(coordinates);
    if (!points) {
        return invalidInput(points.error());
    }
    if (!fitsAWalk(points.value())) {
        return jsonReply(200,
                         {{"code", "NoRoute"}, {"message", "No route found"}, {"routes", json::array()}});
    }
    return jsonReply(200, {{"code", "Ok"},
                           {"routes", json::array({walk(points.value(), geometryForm)})},
                           {"waypoints", waypoints(points.value())}});
}

}  // namespace standin
