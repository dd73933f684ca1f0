#pragma once

#include <string>

#include "platform/engine/component.h"

namespace media {

class VideoPlayer;

// The video-sharing site's player: a model of its state over the scene's video player, which draws
// the site's videos. With `debug` on it writes what it does to the engine's log.
class VideoSitePlayer : public engine::Component {
  public:
    // Set in the scene; the site player puts it in URL mode.
    VideoPlayer* videoPlayer = nullptr;
    bool debug = false;

    // Remembers the address to play, without the white space around it, and stops what plays. A
    // refused address clears the remembered one and is kept in error().
    void preload(const std::string& url);
    // Does nothing without a preloaded address, or while the component is inactive or disabled.
    void play();
    void pause();
    // Stops the underlying video player too.
    void stop();

    bool isPlaying() const { return playing_; }
    std::string describeState() const override;
    const std::string& preloadedUrl() const { return preloadedUrl_; }
    // The last refusal; empty before any.
    const std::string& error() const { return error_; }

  protected:
    void awake() override;

  private:
    void useUrlMode();
    void trace(const std::string& line);

    std::string preloadedUrl_;
    std::string error_;
    bool playing_ = false;
};

}  // namespace media
