#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// WGS84 degrees.
struct LatLng {
    double lat = 0;
    double lng = 0;
};

// "lat,lng" as the directions web service takes it, and "lng,lat" as the walking-directions service takes
// it: two invariant-culture numbers within the ranges of latitude and longitude.
std::optional<LatLng> parseLatLng(std::string_view text);
std::optional<LatLng> parseLngLat(std::string_view text);

// Within `toleranceDegrees` of each other in both latitude and longitude.
bool samePlace(LatLng a, LatLng b, double toleranceDegrees);

// Great-circle distance in metres on a sphere of the Earth's mean radius; plenty for a stand-in.
double distanceMetres(LatLng from, LatLng to);

// `segments` + 1 points evenly spaced on the straight line in degrees from `from` to `to`, both included.
std::vector<LatLng> pointsBetween(LatLng from, LatLng to, int segments);

// The encoded polyline form: each latitude and longitude rounded to 5 decimals, written as the difference
// from the point before, zigzag-encoded and cut into 5-bit chunks offset by 63, lowest chunk first.
std::string encodePolyline(const std::vector<LatLng>& path);

}  // namespace standin
