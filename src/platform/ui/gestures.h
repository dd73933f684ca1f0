#pragma once

#include <concepts>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

// Touch gestures that move, turn and scale the object they sit on, fed by the front end or a test.
namespace ui {

// Every gesture takes a serial when it is made, so the newest of a kind can be told.
class Gesture : public engine::Component {
  public:
    Gesture();
    std::uint64_t serial() const { return serial_; }

  private:
    std::uint64_t serial_;
};

// Turns the object about its parent's up axis.
class TwistRotate : public Gesture {
  public:
    // False, and nothing turns, when the angle is not finite.
    bool twist(float degrees);
};

// Moves the object in its parent's x-y plane; screen y grows downwards.
class DragTranslate : public Gesture {
  public:
    // False, and nothing moves, when a distance is not finite.
    bool drag(float dxPixels, float dyPixels);

    float unitsPerPixel = 0.01f;
};

class PinchScale : public Gesture {
  public:
    // Multiplies the local scale; false, and nothing changes, unless the factor is finite and above 0.
    bool pinch(float factor);
};

// The three gestures with their default settings.
void addGestureSet(engine::Object& object);

// True when the object or one of its ancestors is to be destroyed at the end of the frame.
bool destroyPendingInHierarchy(const engine::Object& object);

// The object of the newest gesture of that kind in the scene, leaving out objects destroyed or about to be;
// null when there is none.
template <std::derived_from<Gesture> G = Gesture>
engine::Object* lastGestureTarget(const engine::Scene& scene) {
    G* newest = nullptr;
    for (G* gesture : scene.root().componentsInChildren<G>())
        if (!destroyPendingInHierarchy(gesture->object()) &&
            (!newest || gesture->serial() > newest->serial()))
            newest = gesture;
    return newest ? &newest->object() : nullptr;
}

}  // namespace ui
