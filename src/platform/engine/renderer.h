#pragma once

#include <string>

#include "platform/engine/component.h"

namespace engine {

// What draws an object; switched off, the object is not drawn.
class Renderer : public Component {
  public:
    std::string describeState() const override { return enabled() ? "drawn" : "not drawn"; }
};

// What makes an object touchable in the 3D scene.
class Collider : public Component {};

}  // namespace engine
