/*
 * Models playback as a flag and a position that update() moves on by each frame's time, stopping
 * and rewinding at the clip's end.
 */
#include "platform/media/audio_source.h"

#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/text/strings.h"

namespace media {

void AudioSource::setClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
    stop();
}

void AudioSource::play() {
    if (!clip_ || !activeAndEnabled()) return;
    playing_ = true;
}

void AudioSource::pause() {
    playing_ = false;
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0.0;
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

// At the end the position goes back to 0, so the next play() starts over.
void AudioSource::update() {
    if (!playing_) return;
    time_ += engine().time().deltaTime;
    // The clip is not null here: play() refuses to start without one, and setClip() stops playback
    // on every change. A clip of length 0 stops at its first update.
    if (time_ >= clip_->lengthSeconds()) stop();
}

}  // namespace media

namespace media {

std::string AudioSource::describeState() const {
    if (!clip_) return "audio no clip";
    char position[64];
    std::snprintf(position, sizeof position, " %.1f/%.1f s", time_, clip_->lengthSeconds());
    return std::string("audio ") + (playing_ ? "playing" : "stopped") + position;
}

}  // namespace media
