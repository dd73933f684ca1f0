#pragma once

#include "platform/engine/component.h"
#include "platform/media/decode.h"

namespace media {

// The audio player: holds one clip and a play position advanced by frame time. Nothing is heard; the
// model is what the app's controls observe.
class AudioSource : public engine::Component {
  public:
    // With a clip set when the component awakes, it starts playing.
    bool playOnAwake = true;

    const AudioClipPtr& clip() const { return clip_; }
    // A new clip starts from 0, stopped; taking the clip off (null) stops playback.
    void setClip(AudioClipPtr clip);

    // Does nothing without a clip, or while the component is inactive or disabled. After pause() it
    // resumes where it paused; after the clip's end it starts over.
    void play();
    void pause();
    // Stops and rewinds to 0.
    void stop();

    bool isPlaying() const { return playing_; }
    std::string describeState() const override;
    // The play position in seconds.
    double time() const { return time_; }

  protected:
    void awake() override;
    void update() override;

  private:
    AudioClipPtr clip_;
    bool playing_ = false;
    double time_ = 0.0;
};

}  // namespace media
