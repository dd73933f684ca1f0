#pragma once

#include <string>

#include "demo_api.h"

namespace standin {

// The public access token the app's demo settings send; a demo value, not the secret of a real service.
inline constexpr const char* kDemoWalkingToken =
    "pk.YnJpdmFudGEtZGVtby13YWxraW5nLWRpcmVjdGlvbnMtdG9rZW4tZm9yLXRo.c3RhbmQtaW4tc2VydmVyLT";

// A stand-in for the public walking-directions service's JSON form: a walk along the straight line
// through the coordinates given, as long as no stretch of it is longer than 5 km.
//
// GET "/walking/directions/v5/mapbox/walking/<coordinates>", the coordinates being two to 25 "lng,lat"
// joined by ";", with "access_token", "language" (no steps are given, so nothing is worded) and
// "geometries" ("geojson", or "polyline", the service's default).
Reply walkingDirections(const std::string& coordinates, const Form& query);

}  // namespace standin
