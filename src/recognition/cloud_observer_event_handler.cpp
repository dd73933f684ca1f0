#include "recognition/cloud_observer_event_handler.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace recognition {
namespace {

template <class T>
T* findInScene(engine::Component& self, const char* name) {
    T* found = self.scene().findComponent<T>();
    if (!found) self.engine().log().error(std::string("Falta en la escena: ") + name);
    return found;
}

}  // namespace

void CloudObserverEventHandler::start() {
    TargetStatusHandler::start();
    mCloudRecoBehaviour = findInScene<reco::CloudRecoBehaviour>(*this, "CloudRecoBehaviour");
    mCloudContentManager = findInScene<CloudContentManager>(*this, "CloudContentManager");
    mAnimationsManager = findInScene<AnimationsManager>(*this, "AnimationsManager");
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
    if (!mIsAugmentationVisible || !mAnimationsManager) return;
    engine::Object* augmentation = object().childAt(0);
    if (!augmentation) {
        engine().log().error("Falta en la escena: la aumentación de \"" + object().name() + "\"");
        return;
    }
    mAnimationsManager->PlayAnimationTo2D(augmentation);
}

void CloudObserverEventHandler::OnReset() {
    engine().log().info("<color=blue>OnReset()</color>");
    if (mCloudRecoBehaviour) mCloudRecoBehaviour->setRecognitionOn(true);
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
