/*
 * Passes recognition results to the content host and tracking changes to the 2D spot. One flag,
 * set when a target is found and cleared by a reset, decides whether a loss hands the augmentation
 * over.
 */
#include "recognition/cloud_observer_event_handler.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace recognition {

void CloudObserverEventHandler::start() {
    TargetStatusHandler::start();
    mCloudRecoBehaviour = requireInScene<reco::CloudRecoBehaviour>("CloudRecoBehaviour");
    mCloudContentManager = requireInScene<CloudContentManager>("CloudContentManager");
    mAnimationsManager = requireInScene<AnimationsManager>("AnimationsManager");
    // The base version is named on purpose: the override below returns at once while nothing has
    // been found.
    TargetStatusHandler::OnTrackingLost();
}

void CloudObserverEventHandler::TargetCreated(const reco::TargetSearchResult& targetSearchResult) {
    if (mAnimationsManager) mAnimationsManager->SetInitialAnimationFlags();
    if (mCloudContentManager)
        mCloudContentManager->WebRequest(targetSearchResult.metaData, targetSearchResult.targetName);
}

void CloudObserverEventHandler::OnTrackingFound() {
    engine().log().info("<color=blue>OnTrackingFound()</color>");
    TargetStatusHandler::OnTrackingFound();
    mIsAugmentationVisible = true;
}

// The augmentation stays shown and is carried to the 2D spot.
void CloudObserverEventHandler::OnTrackingLost() {
    engine().log().info("<color=blue>OnTrackingLost()</color>");
    // A loss before the first find is ignored. The flag stays true after a loss, because the
    // content is still on show at the spot.
    if (!mIsAugmentationVisible || !mAnimationsManager) return;
    engine::Object* augmentation =
        requireObject(&object(), {0}, "la aumentación de \"" + object().name() + "\"");
    if (!augmentation) return;
    mAnimationsManager->PlayAnimationTo2D(augmentation);
}

void CloudObserverEventHandler::OnReset() {
    engine().log().info("<color=blue>OnReset()</color>");
    if (mCloudRecoBehaviour) mCloudRecoBehaviour->setRecognitionOn(true);
    // Cleared before the tracked targets are, so a loss reported from here on returns early and
    // doesn't send the augmentation to the spot.
    mIsAugmentationVisible = false;
    TargetStatusHandler::OnTrackingLost();
    if (mCloudRecoBehaviour) mCloudRecoBehaviour->clearTrackedTargets();
}

}  // namespace recognition

namespace recognition {

std::string CloudObserverEventHandler::describeState() const {
    return mIsAugmentationVisible ? "augmentation visible" : "augmentation hidden";
}

}  // namespace recognition
