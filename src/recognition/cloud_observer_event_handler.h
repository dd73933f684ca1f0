#pragma once

#include "platform/recognition/cloud_recognition.h"
#include "recognition/animations_manager.h"
#include "recognition/cloud_content_manager.h"

namespace recognition {

// The status handler of the image-target object: hands each cloud result to the content host, shows
// the augmentation while its target is tracked and gives it to the 2D spot when the target is lost.
class CloudObserverEventHandler : public reco::TargetStatusHandler, public reco::TargetReceiver {
  public:
    void TargetCreated(const reco::TargetSearchResult& targetSearchResult) override;
    void OnTrackingFound() override;
    void OnTrackingLost() override;
    void OnReset();

    bool augmentationVisible() const { return mIsAugmentationVisible; }
    std::string describeState() const override;

    reco::CloudRecoBehaviour* mCloudRecoBehaviour = nullptr;
    CloudContentManager* mCloudContentManager = nullptr;
    AnimationsManager* mAnimationsManager = nullptr;

  protected:
    void start() override;

  private:
    bool mIsAugmentationVisible = false;
};

}  // namespace recognition
