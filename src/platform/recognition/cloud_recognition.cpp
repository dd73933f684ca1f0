/*
 * Carries a recognition result to the image-target object and turns later status reports into
 * showing or hiding its content. CloudRecoBehaviour::deliver() accepts a result, starts tracking
 * and passes the result on to the TargetReceiver components. From then on setStatus() feeds
 * changeStatus(), whose event drives TargetStatusHandler. Recognition stays off after an accepted
 * result until setRecognitionOn(true).
 */
#include "platform/recognition/cloud_recognition.h"

#include "platform/engine/object.h"
#include "platform/engine/renderer.h"
#include "platform/text/strings.h"
#include "platform/ui/widgets.h"

namespace reco {

std::string_view statusName(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::NoPose:
            return "no pose";
        case TrackingStatus::Limited:
            return "limited";
        case TrackingStatus::ExtendedTracked:
            return "extended tracked";
        case TrackingStatus::Tracked:
            return "tracked";
    }
    return "no pose";
}

void ImageTargetBehaviour::startTracking(const std::string& targetName) {
    tracking_ = true;
    targetName_ = targetName;
}

// The tracker lets the target go without reporting a loss.
void ImageTargetBehaviour::stopTracking() {
    // With the status back at NoPose, the next target's first Tracked report is a change again,
    // even if the last target was Tracked too.
    status_ = TrackingStatus::NoPose;
    tracking_ = false;
}

void ImageTargetBehaviour::setStatus(TrackingStatus status) {
    if (tracking_) changeStatus(status);
}

void ImageTargetBehaviour::changeStatus(TrackingStatus status) {
    if (status == status_) return;
    const TrackingStatus previous = status_;
    // Stored before the event, so a handler that reads status() sees the new value.
    status_ = status;
    onStatusChanged.invoke(previous, status);
}

void ImageTargetBehaviour::deliver(const TargetSearchResult& result) {
    for (const auto& component : object().components())
        if (auto* receiver = dynamic_cast<TargetReceiver*>(component.get())) receiver->TargetCreated(result);
}

bool CloudRecoBehaviour::deliver(const TargetSearchResult& result) {
    if (!recognitionOn_ || !imageTarget) return false;
    // Off before the receivers run: a result delivered from inside TargetCreated() is refused,
    // while a receiver that calls setRecognitionOn(true) has the last word.
    recognitionOn_ = false;
    clearTrackedTargets();
    // Tracking starts after the clear, which would otherwise end it, and before the result is
    // handed on, so receivers already find the new targetName().
    imageTarget->startTracking(result.targetName);
    imageTarget->deliver(result);
    return true;
}

void CloudRecoBehaviour::clearTrackedTargets() {
    if (imageTarget) imageTarget->stopTracking();
}

void TargetStatusHandler::start() {
    if (auto* target = object().component<ImageTargetBehaviour>()) {
        target->onStatusChanged.bind([this](TrackingStatus previous, TrackingStatus status) {
            // Only crossing the filter's border matters. With TrackedOrExtended, going from
            // Tracked to ExtendedTracked does nothing, ExtendedTracked to Limited is a loss, and
            // Limited to NoPose does nothing again.
            if (!counts(previous) && counts(status)) OnTrackingFound();
            if (counts(previous) && !counts(status)) OnTrackingLost();
        });
    }
}

bool TargetStatusHandler::counts(TrackingStatus status) const {
    switch (statusFilter) {
        case StatusFilter::Tracked:
            return status == TrackingStatus::Tracked;
        case StatusFilter::TrackedOrExtended:
            return status == TrackingStatus::Tracked || status == TrackingStatus::ExtendedTracked;
        case StatusFilter::TrackedExtendedOrLimited:
            return status != TrackingStatus::NoPose;
    }
    return false;
}

void TargetStatusHandler::setShown(bool shown) {
    for (auto* c : object().componentsInChildren<engine::Renderer>()) c->setEnabled(shown);
    for (auto* c : object().componentsInChildren<engine::Collider>()) c->setEnabled(shown);
    for (auto* c : object().componentsInChildren<ui::Canvas>()) c->setEnabled(shown);
}

void TargetStatusHandler::OnTrackingFound() {
    // The content is switched before the event, so listeners of onTargetFound find it enabled and
    // can still change it.
    setShown(true);
    onTargetFound.invoke();
}

void TargetStatusHandler::OnTrackingLost() {
    setShown(false);
    onTargetLost.invoke();
}

bool CameraDevice::setFlashTorchMode(bool on) {
    // A refusal leaves torchOn_ as it was.
    if (!hasTorch_) return false;
    torchOn_ = on;
    return true;
}

}  // namespace reco

namespace reco {

std::string ImageTargetBehaviour::describeState() const {
    if (!tracking_) return "target not tracked";
    return "target " + text::quoted(targetName_) + " " + std::string(statusName(status_));
}

}  // namespace reco
