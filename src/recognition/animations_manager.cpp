/*
 * Keeps an augmentation near a fixed spot by moving it part of the way there on each update. Both
 * PlayAnimation functions store the object to pull; update depends only on that reference, not on
 * the tracking and overlay flags. Storing null ends the pull.
 */
#include "recognition/animations_manager.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/text/strings.h"
#include "platform/ui/widgets.h"

namespace recognition {

void AnimationsManager::awake() {
    // A density of exactly 260 still gets the farther distance, 700.
    const float distance = engine().screen().dpi > kDenseScreenDpi ? 550.0f : 700.0f;
    object().transform().localPosition = {0, 0, distance};
}

void AnimationsManager::update() {
    engine::Object* augmentation = mAugmentationObject.get();
    if (!augmentation) return;
    // The share of the remaining gap closed in this frame: 0.02 s gives 0.1. From 0.2 s on it is
    // clamped to 1, so a slow frame lands on the spot and doesn't overshoot it.
    const float t = std::clamp(kPullPerSecond * static_cast<float>(engine().time().deltaTime), 0.0f, 1.0f);
    const engine::Vec3 position = augmentation->worldPosition();
    augmentation->setWorldPosition(position + (object().worldPosition() - position) * t);
    const engine::Quat parentRotation =
        augmentation->parent() ? augmentation->parent()->worldRotation() : engine::Quat{};
    const engine::Quat rotation =
        engine::Quat::slerp(augmentation->worldRotation(), object().worldRotation(), t);
    // The blend is done in world space, so the parent's rotation is taken out before it is stored
    // as local.
    augmentation->transform().localRotation = parentRotation.inverse() * rotation;

    auto* rectangle = require<ui::RectTransform>(
        augmentation, {0}, "el rectángulo del primer hijo de \"" + augmentation->name() + "\"");
    if (rectangle) {
        rectangle->width = 200;
        rectangle->height = 200;
    }
}

void AnimationsManager::PlayAnimationTo2D(engine::Object* augmentationObject) {
    mAugmentationObject = engine::ObjectRef(augmentationObject);
    if (!mIsTracking) engine().log().info("Starting animation-to-2D from untracked target position.");
    mIsTracking = false;
    mIsShowingOverlay = true;
}

void AnimationsManager::PlayAnimationTo3D(engine::Object* augmentedObject) {
    mAugmentationObject = engine::ObjectRef(augmentedObject);
    // The flag is tested before it is cleared below: the jump to the spot happens only if the
    // overlay was showing.
    if (mIsShowingOverlay && augmentedObject) augmentedObject->setWorldPosition(object().worldPosition());
    mIsShowingOverlay = false;
    mIsTracking = true;
}

}  // namespace recognition

namespace recognition {

std::string AnimationsManager::describeState() const {
    const engine::Object* held = mAugmentationObject.get();
    return held ? "2D spot holds " + text::quoted(held->name()) : "2D spot empty";
}

}  // namespace recognition
