#include "platform/media/audio_source.h"

#include "platform/engine/engine.h"

namespace media {

void AudioSource::setClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
    stop();
}

void AudioSource::play() {
    if (!clip_ || !activeAndEnabled())
        return;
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
    if (playOnAwake)
        play();
}

// At the end the position goes back to 0, so the next play() starts over.
void AudioSource::update() {
    if (!playing_)
        return;
    time_ += engine().time().deltaTime;
    if (time_ >= clip_->lengthSeconds())
        stop();
}

}  // namespace media
