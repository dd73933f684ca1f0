/*
 * Reads coordinate pairs in either order into one latitude-first type, and does the geometry on
 * it: comparing, measuring, interpolating and encoding paths. The functions share no state, so
 * they can be called in any order.
 */
#include "route_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/text/numbers.h"

namespace standin {
namespace {

constexpr double kEarthRadiusMetres = 6371008.8;
constexpr double kPolylineFactor = 1e5;

struct NumberPair {
    double first = 0;
    double second = 0;
};

std::optional<NumberPair> parseNumberPair(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto first = text::parseDouble(text.substr(0, comma));
    const auto second = text::parseDouble(text.substr(comma + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return NumberPair{*first, *second};
}

std::optional<LatLng> checked(LatLng point) {
    if (std::abs(point.lat) > 90 || std::abs(point.lng) > 180) {
        return std::nullopt;
    }
    return point;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The sign moves to the lowest bit: 3 becomes 6 and -3 becomes 5. The shift is done unsigned so
// that negative deltas are well defined. A delta of 100 becomes 200, whose low five bits 8 give 8
// + 32 + 63 = 103, "g"; the remaining 6 gives 69, "E". The 0x20 bit tells the reader that more
// chunks follow.
void appendValue(std::string& out, std::int64_t delta) {
    std::uint64_t value =
        delta < 0 ? ~(static_cast<std::uint64_t>(delta) << 1) : static_cast<std::uint64_t>(delta) << 1;
    while (value >= 0x20) {
        out += static_cast<char>((0x20 | (value & 0x1f)) + 63);
        value >>= 5;
    }
    out += static_cast<char>(value + 63);
}

std::int64_t polylineUnits(double degrees) {
    return std::llround(degrees * kPolylineFactor);
}

}  // namespace

std::optional<LatLng> parseLatLng(std::string_view text) {
    const auto pair = parseNumberPair(text);
    return pair ? checked({pair->first, pair->second}) : std::nullopt;
}

std::optional<LatLng> parseLngLat(std::string_view text) {
    const auto pair = parseNumberPair(text);
    return pair ? checked({pair->second, pair->first}) : std::nullopt;
}

// Longitudes are compared as plain numbers without wrapping, so 180 and -180 count as 360 degrees
// apart.
bool samePlace(LatLng a, LatLng b, double toleranceDegrees) {
    return std::abs(a.lat - b.lat) <= toleranceDegrees && std::abs(a.lng - b.lng) <= toleranceDegrees;
}

double distanceMetres(LatLng from, LatLng to) {
    const double dLat = radians(to.lat - from.lat);
    const double dLng = radians(to.lng - from.lng);
    const double h = std::pow(std::sin(dLat / 2), 2) + std::cos(radians(from.lat)) *
                                                           std::cos(radians(to.lat)) *
                                                           std::pow(std::sin(dLng / 2), 2);
    // Rounding can push h slightly above 1 for opposite points, where asin would return NaN; the
    // clamp prevents that.
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

// Needs at least one segment: 0 would make t the quotient 0/0, and a negative count yields an
// empty list.
std::vector<LatLng> pointsBetween(LatLng from, LatLng to, int segments) {
    std::vector<LatLng> points;
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        points.push_back({from.lat + (to.lat - from.lat) * t, from.lng + (to.lng - from.lng) * t});
    }
    return points;
}

std::string encodePolyline(const std::vector<LatLng>& path) {
    std::string encoded;
    std::int64_t lat = 0;
    std::int64_t lng = 0;
    for (const LatLng& point : path) {
        // Differences are taken between rounded positions, not rounded themselves, so rounding
        // errors do not add up along the path.
        const std::int64_t nextLat = polylineUnits(point.lat);
        const std::int64_t nextLng = polylineUnits(point.lng);
        appendValue(encoded, nextLat - lat);
        appendValue(encoded, nextLng - lng);
        lat = nextLat;
        lng = nextLng;
    }
    return encoded;
}

}  // namespace standin
