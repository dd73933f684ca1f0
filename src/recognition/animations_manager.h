#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace recognition {

// The 2D spot: a place in front of the camera to which the augmentation is pulled when its target is
// lost, so that the content stays shown.
class AnimationsManager : public engine::Component {
  public:
    void PlayAnimationTo2D(engine::Object* augmentationObject);
    void SetInitialAnimationFlags() { mIsShowingOverlay = true; }
    void PlayAnimationTo3D(engine::Object* augmentedObject);

    engine::Object* heldAugmentation() const { return mAugmentationObject.get(); }
    bool isTracking() const { return mIsTracking; }
    bool isShowingOverlay() const { return mIsShowingOverlay; }
    std::string describeState() const override;

    static constexpr float kPullPerSecond = 5;
    static constexpr float kDenseScreenDpi = 260;

  protected:
    void awake() override;
    void update() override;

  private:
    engine::ObjectRef mAugmentationObject;
    bool mIsTracking = false;
    bool mIsShowingOverlay = false;
};

}  // namespace recognition
