#pragma once

#include "platform/engine/scene.h"

namespace gps {

// The GPS explorer: the map with its location service, the places toggle, the activation radius slider
// and label, the hotspot-mode dropdown, the route dropdown and route bar, the GPS content panel, the
// hotspots' parent and the star they show, and the content player's UI.
void buildGpsScene(engine::Scene& scene);

}  // namespace gps
