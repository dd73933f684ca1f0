#pragma once

#include "platform/engine/component.h"

namespace engine {

// What draws an object; switched off, the object is not drawn.
class Renderer : public Component {};

// What makes an object touchable in the 3D scene.
class Collider : public Component {};

}  // namespace engine
