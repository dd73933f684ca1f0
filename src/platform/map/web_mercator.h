#pragma once

#include "platform/map/map_view.h"

// Web Mercator with 256-pixel tiles: at zoom z the world is a square of 256 * 2^z pixels, x growing east
// from the antimeridian and y growing south from the northern edge.
namespace map::mercator {

inline constexpr double kTileSize = 256;
// Where the square world ends, north and south.
inline constexpr double kMaxLatitude = 85.05112877980659;

struct Pixel {
    double x = 0;
    double y = 0;
};

double worldSize(double zoom);
// The latitude is held within the world first.
Pixel project(GeoPoint point, double zoom);
// Any pixel: the longitude wraps into [-180, 180), the latitude stops at the world's edge.
GeoPoint unproject(Pixel pixel, double zoom);
double wrapLongitude(double lng);

}  // namespace map::mercator
