#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/event.h"

namespace reco {

// One result of the cloud image-recognition service.
struct TargetSearchResult {
    std::string uniqueTargetId;
    std::string targetName;
    std::string metaData;
    float trackingRating = 0;
};

enum class TrackingStatus { NoPose, Limited, ExtendedTracked, Tracked };

std::string_view statusName(TrackingStatus status);

// Receives the search results handed to its image-target object.
class TargetReceiver {
  public:
    virtual ~TargetReceiver() = default;
    virtual void TargetCreated(const TargetSearchResult& result) = 0;
};

// The image-target object's tracking: the recognition engine places this object at the recognised
// target's pose and reports its status changes.
class ImageTargetBehaviour : public engine::Component {
  public:
    TrackingStatus status() const { return status_; }
    bool tracking() const { return tracking_; }
    const std::string& targetName() const { return targetName_; }
    std::string describeState() const override;

    void startTracking(const std::string& targetName);
    // Stops tracking; the object stays.
    void stopTracking();
    // The status as the tracker reports it; ignored while the target is not tracked.
    void setStatus(TrackingStatus status);
    void deliver(const TargetSearchResult& result);

    ui::Event<TrackingStatus, TrackingStatus> onStatusChanged;  // previous, new

  private:
    void changeStatus(TrackingStatus status);

    TrackingStatus status_ = TrackingStatus::NoPose;
    bool tracking_ = false;
    std::string targetName_;
};

// Runs cloud recognition. A result switches recognition off, clears the tracked targets (keeping their
// objects), starts tracking the recognised target and hands the result to the image-target object.
class CloudRecoBehaviour : public engine::Component {
  public:
    bool recognitionOn() const { return recognitionOn_; }
    std::string describeState() const override {
        return recognitionOn_ ? "recognition on" : "recognition off";
    }
    void setRecognitionOn(bool on) { recognitionOn_ = on; }
    // False when recognition is off: the service is not searching, so there is no result.
    bool deliver(const TargetSearchResult& result);
    void clearTrackedTargets();

    ImageTargetBehaviour* imageTarget = nullptr;  // set in the scene

  private:
    bool recognitionOn_ = true;
};

// Which tracking statuses count as found.
enum class StatusFilter { Tracked, TrackedOrExtended, TrackedExtendedOrLimited };

// The base of a target's status handler: turns status changes of its image-target object into found and
// lost steps. The found step switches on the renderers, colliders and canvases under the object and
// fires onTargetFound; the lost step switches them off and fires onTargetLost.
class TargetStatusHandler : public engine::Component {
  public:
    StatusFilter statusFilter = StatusFilter::TrackedOrExtended;
    ui::Event<> onTargetFound;
    ui::Event<> onTargetLost;

    virtual void OnTrackingFound();
    virtual void OnTrackingLost();

  protected:
    void start() override;
    bool counts(TrackingStatus status) const;
    void setShown(bool shown);
};

// The camera of the recognition engine; only its torch is used.
class CameraDevice {
  public:
    explicit CameraDevice(bool hasTorch = true) : hasTorch_(hasTorch) {}
    // Answers whether the torch could be set.
    bool setFlashTorchMode(bool on);
    bool torchOn() const { return torchOn_; }
    bool hasTorch() const { return hasTorch_; }

  private:
    bool hasTorch_;
    bool torchOn_ = false;
};

}  // namespace reco
