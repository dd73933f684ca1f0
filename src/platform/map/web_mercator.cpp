/*
 * Converts between degrees and world pixels at a given zoom, with project() and unproject() as
 * inverses inside the world's bounds.
 */
#include "platform/map/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace map::mercator {
namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

}  // namespace

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

Pixel project(GeoPoint point, double zoom) {
    const double size = worldSize(zoom);
    const double lat = radians(std::clamp(point.lat, -kMaxLatitude, kMaxLatitude));
    // Longitude 0 and latitude 0 land in the middle, at half the size on both axes.
    return {(point.lng + 180) / 360 * size, (1 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2 * size};
}

GeoPoint unproject(Pixel pixel, double zoom) {
    const double size = worldSize(zoom);
    const double lat = degrees(std::atan(std::sinh(std::numbers::pi * (1 - 2 * pixel.y / size))));
    return {wrapLongitude(pixel.x / size * 360 - 180), std::clamp(lat, -kMaxLatitude, kMaxLatitude)};
}

double wrapLongitude(double lng) {
    // fmod keeps the sign of its input: -190 gives -10, then 350, and so longitude 170.
    const double turned = std::fmod(lng + 180, 360);
    return (turned < 0 ? turned + 360 : turned) - 180;
}

}  // namespace map::mercator
