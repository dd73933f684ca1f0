#pragma once

#include <string>
#include <vector>

#include "demo_api.h"
#include "demo_data.h"
#include "route_geometry.h"

namespace standin {

// The key the app's demo settings send; a demo value, not the secret of a real service.
inline constexpr const char* kDemoDirectionsKey = "brivanta-demo-directions-key";

// A stand-in for the public directions web service's JSON form, under "/directions/json", over the demo
// routes: a request from one point of a demo route to another point of the same route is answered with one
// route along straight stretches through the waypoints in the order given. Immutable once built, so safe
// to call from several threads.
class DirectionsService {
  public:
    explicit DirectionsService(const DemoData& data);

    // GET "/directions/json" with "origin" and "destination" ("lat,lng"), "mode" ("walking" or "driving",
    // driving when absent), "waypoints" ("optimize:true|lat,lng|...", optional) and "key".
    Reply directions(const Form& query) const;

  private:
    struct DemoRoute {
        std::string nombre;
        std::vector<LatLng> points;
    };

    const DemoRoute* routeJoining(LatLng origin, LatLng destination) const;

    std::vector<DemoRoute> routes_;
};

}  // namespace standin
