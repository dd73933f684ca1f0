/*
 * Plays clips by writing blended key values into the transforms of the objects their channels
 * name. play() picks a clip and looks up its objects once; update() then advances the time and
 * samples the channels each frame. nodes_ runs parallel to the playing clip's channels, so the two
 * have to change together.
 */
#include "platform/models/animation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/text/strings.h"

namespace models {
namespace {

// The value of a track at `time`: the surrounding keys blended, held at the first and the last key.
template <class Key, class Blend>
auto sample(const std::vector<Key>& keys, double time, Blend blend) {
    // Finds the first key strictly later than `time`, so the divisor below is above zero even when
    // two keys share a time. With keys at 1 s and 3 s, a time of 1.5 s blends them at 0.25. `keys`
    // must not be empty.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](double t, const Key& key) { return t < key.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Key& previous = *(next - 1);
    const auto fraction = static_cast<float>((time - previous.time) / (next->time - previous.time));
    return blend(previous.value, next->value, fraction);
}

void applyChannel(const NodeChannel& channel, double time, engine::Transform& transform) {
    // An empty track leaves that part of the transform as it is, and sample() needs at least one
    // key.
    if (!channel.positions.empty()) transform.localPosition = sample(channel.positions, time, engine::lerp);
    if (!channel.rotations.empty())
        transform.localRotation = sample(channel.rotations, time, engine::Quat::slerp);
    if (!channel.scales.empty()) transform.localScale = sample(channel.scales, time, engine::lerp);
}

// The animated object itself or its first descendant of that name.
engine::Object* findNode(engine::Object& root, std::string_view name) {
    return root.name() == name ? &root : root.findInDescendants(name);
}

std::string takeName(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string("Take ") + digits;
}

// Seconds with three decimals, whatever the process's locale.
std::string formatSeconds(double seconds) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

}  // namespace

void nameClips(std::vector<AnimationClip>& clips) {
    std::set<std::string> taken;
    std::vector<AnimationClip*> unnamed;
    // All kept names are collected before one is made up, so a new name cannot clash with a later
    // clip's. Clips named "", "Take 001", "Take 001" end as "Take 002", "Take 001", "Take 003".
    for (AnimationClip& clip : clips)
        if (clip.name.empty() || !taken.insert(clip.name).second) unnamed.push_back(&clip);
    int number = 1;
    for (AnimationClip* clip : unnamed) {
        while (taken.contains(takeName(number))) ++number;
        clip->name = takeName(number++);
        taken.insert(clip->name);
    }
}

Animation::Animation(std::vector<AnimationClip> clips) : clips_(std::move(clips)) {}

bool Animation::play(std::string_view name) {
    const auto found = std::find_if(clips_.begin(), clips_.end(),
                                    [name](const AnimationClip& clip) { return clip.name == name; });
    if (found == clips_.end()) return false;
    playing_ = static_cast<int>(found - clips_.begin());
    time_ = 0;
    findNodes(*found);
    return true;
}

void Animation::stop() {
    playing_ = -1;
    time_ = 0;
    nodes_.clear();
}

const AnimationClip* Animation::playing() const {
    return playing_ < 0 ? nullptr : &clips_[static_cast<std::size_t>(playing_)];
}

std::string Animation::describeState() const {
    const AnimationClip* clip = playing();
    if (!clip) return "animation stopped";
    return "animation " + text::quoted(clip->name) + " " + formatSeconds(time_) + " s";
}

void Animation::update() {
    const AnimationClip* clip = playing();
    if (!clip) return;
    // The remainder carries the overshoot into the next round: 1.9 s plus 0.2 s in a 2 s clip
    // gives 0.1 s. A clip without a duration stays at 0, as fmod by zero gives NaN.
    time_ =
        clip->durationSeconds > 0 ? std::fmod(time_ + engine().time().deltaTime, clip->durationSeconds) : 0;
    for (std::size_t i = 0; i < clip->channels.size(); ++i)
        if (engine::Object* node = nodes_[i].get()) applyChannel(clip->channels[i], time_, node->transform());
}

void Animation::findNodes(const AnimationClip& clip) {
    nodes_.clear();
    // A name that matches no object still gets an entry, a null one, to keep the indices in step
    // with the channels.
    for (const NodeChannel& channel : clip.channels)
        nodes_.emplace_back(findNode(object(), channel.nodeName));
}

}  // namespace models
