#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace models {

// Keys of one node's track; times in seconds from the clip's start, in increasing order.
struct VectorKey {
    double time = 0;
    engine::Vec3 value;
};
struct RotationKey {
    double time = 0;
    engine::Quat value;
};

// The keys that move one node of the model, found below the animated object by its name.
struct NodeChannel {
    std::string nodeName;
    std::vector<VectorKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<VectorKey> scales;
};

struct AnimationClip {
    std::string name;
    double durationSeconds = 0;
    std::vector<NodeChannel> channels;
};

// Gives every clip whose name is empty or repeats an earlier one a name of its own, "Take 001",
// "Take 002", ... numbered by position among the renamed clips, skipping names already taken.
void nameClips(std::vector<AnimationClip>& clips);

// The model's clips, played by name on the object it sits on: each frame the playing clip's time
// advances by the frame time, looping, and every channel sets its node's local position and scale
// (keys interpolated linearly) and rotation (slerp) at that time.
class Animation : public engine::Component {
  public:
    explicit Animation(std::vector<AnimationClip> clips);

    const std::vector<AnimationClip>& clips() const { return clips_; }
    // Starts the clip of that name from its beginning; false, and nothing changes, when no clip has it.
    bool play(std::string_view name);
    void stop();
    // Null when nothing plays.
    const AnimationClip* playing() const;
    double time() const { return time_; }

    std::string describeState() const override;

  protected:
    void update() override;

  private:
    // Looks up the playing clip's nodes once; a node destroyed later is skipped.
    void findNodes(const AnimationClip& clip);

    std::vector<AnimationClip> clips_;
    int playing_ = -1;
    double time_ = 0;
    std::vector<engine::ObjectRef> nodes_;  // the playing clip's channel targets, by channel
};

}  // namespace models
