/*
 * Keeps a preloaded address and a playing flag of its own, and touches the scene's video player
 * only to put it in URL mode and to stop it. An accepted preload() has to come before play(),
 * which otherwise does nothing.
 */
#include "platform/media/video_site_player.h"

#include "platform/engine/engine.h"
#include "platform/media/download.h"
#include "platform/media/video_player.h"
#include "platform/text/strings.h"

namespace media {

void VideoSitePlayer::preload(const std::string& url) {
    // Runs before the address is replaced, so the trace of the stop still names the old one.
    stop();
    useUrlMode();
    const auto address = mediaAddress(url, "preloaded");
    if (!address) {
        preloadedUrl_.clear();
        error_ = address.error();
        trace(error_);
        return;
    }
    preloadedUrl_ = address.value();
    trace("preloaded " + preloadedUrl_);
}

void VideoSitePlayer::play() {
    if (preloadedUrl_.empty() || !activeAndEnabled()) return;
    playing_ = true;
    trace("playing " + preloadedUrl_);
}

void VideoSitePlayer::pause() {
    if (!playing_) return;
    playing_ = false;
    trace("paused " + preloadedUrl_);
}

void VideoSitePlayer::stop() {
    // Comes before the playing_ check, so the video player is stopped even when this one is not
    // playing.
    if (videoPlayer) videoPlayer->stop();
    if (!playing_) return;
    playing_ = false;
    trace("stopped " + preloadedUrl_);
}

void VideoSitePlayer::awake() {
    useUrlMode();
}

void VideoSitePlayer::useUrlMode() {
    if (videoPlayer) videoPlayer->source = VideoPlayer::Source::Url;
}

void VideoSitePlayer::trace(const std::string& line) {
    if (debug) engine().log().info("Video site player: " + line);
}

}  // namespace media

namespace media {

std::string VideoSitePlayer::describeState() const {
    return std::string("video site ") + (playing_ ? "playing" : "stopped") + " url " +
           text::quoted(preloadedUrl_);
}

}  // namespace media
