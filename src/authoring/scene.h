#pragma once

#include "platform/engine/scene.h"

namespace authoring {

// The POI authoring screen: the form view (name, visibility and edit rights, POI tags, AR image cards,
// position fields and the map, the six content containers with their add buttons, the create button), the
// picture view with its controls, the loading panel, and the three templates.
void buildCreatePoiScene(engine::Scene& scene);

}  // namespace authoring
