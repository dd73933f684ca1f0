/*
 * Applies twist, drag and pinch input to the Transform of the object that carries the gesture;
 * non-finite input is refused before anything is written. Serials taken at construction let
 * lastGestureTarget find the newest gesture, with destroyPendingInHierarchy ruling out objects
 * about to go.
 */
#include "platform/ui/gestures.h"

#include <cmath>

namespace ui {
namespace {

std::uint64_t nextGestureSerial() {
    static std::uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Gesture::Gesture() : serial_(nextGestureSerial()) {}

bool TwistRotate::twist(float degrees) {
    if (!std::isfinite(degrees)) return false;
    engine::Transform& transform = object().transform();
    // The new turn multiplies from the left, so it acts in the parent's axes whatever the object's
    // present tilt.
    transform.localRotation = engine::Quat::angleAxis(degrees, {0, 1, 0}) * transform.localRotation;
    return true;
}

bool DragTranslate::drag(float dxPixels, float dyPixels) {
    if (!std::isfinite(dxPixels) || !std::isfinite(dyPixels)) return false;
    engine::Transform& transform = object().transform();
    // At 0.01 units per pixel, a drag of (50, 20) moves the object by (0.5, -0.2, 0).
    transform.localPosition = transform.localPosition + engine::Vec3{dxPixels, -dyPixels, 0} * unitsPerPixel;
    return true;
}

bool PinchScale::pinch(float factor) {
    if (!std::isfinite(factor) || factor <= 0) return false;
    engine::Transform& transform = object().transform();
    transform.localScale = transform.localScale * factor;
    return true;
}

void addGestureSet(engine::Object& object) {
    object.addComponent<TwistRotate>();
    object.addComponent<DragTranslate>();
    object.addComponent<PinchScale>();
}

bool destroyPendingInHierarchy(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->parent())
        if (o->destroyPending()) return true;
    return false;
}

}  // namespace ui
