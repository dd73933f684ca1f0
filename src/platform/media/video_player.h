#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/texture.h"
#include "platform/net/request.h"
#include "platform/ui/event.h"

namespace net {
class HttpClient;
}

namespace media {

// True when the bytes begin like a video container: MP4/QuickTime, Matroska/WebM, Ogg, AVI, FLV,
// ASF, MPEG program or transport stream.
bool looksLikeVideo(std::span<const std::uint8_t> head);

// The video player: a model of its state and of its error reports; no frame is decoded. In URL mode
// play() first checks the address with the HTTP client: the reply's first bytes must be those of a
// video. The address is checked without the white space around it. A refused, empty or unreachable
// address, an HTTP error or a reply that is not a video is reported to every error listener, from
// update() on the frame thread, and the player stays stopped.
class VideoPlayer : public engine::Component {
  public:
    enum class Source { VideoClip, Url };
    using ErrorListener = std::function<void(VideoPlayer&, const std::string& message)>;

    // Checks addresses with `http`, which outlives the player.
    explicit VideoPlayer(net::HttpClient& http) : http_(http) {}

    Source source = Source::VideoClip;
    std::string url;
    bool playOnAwake = true;
    // The texture the video is drawn into; held, never written.
    engine::TexturePtr targetTexture;

    // Does nothing while the component is inactive or disabled. In URL mode the address is checked
    // first unless it is the one already prepared; with a clip source it plays at once.
    void play();
    // Keeps the prepared address; a check under way goes on without playing at its end.
    void pause();
    // Ends playback and any check, and forgets the prepared address.
    void stop();

    bool isPlaying() const { return playing_; }
    std::string describeState() const override;
    bool isPrepared() const { return prepared_; }
    bool isPreparing() const { return static_cast<bool>(check_); }
    // The last message reported; empty before any.
    const std::string& lastError() const { return lastError_; }

    // Each listener ends with its owner. Listeners may add or remove listeners while a report runs; a
    // listener removed during a report is not called by it.
    void addErrorListener(const engine::Component& owner, ErrorListener listener);
    void removeErrorListeners(const engine::Component& owner);
    bool hasErrorListener(const engine::Component& owner) const;
    std::size_t errorListenerCount() const { return errorListeners_.addedCount(); }

  protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void beginCheck();
    void evaluateCheck();
    void becomePrepared();
    void fail(std::string message);
    void abandonCheck();

    net::HttpClient& http_;
    ui::Event<VideoPlayer&, const std::string&> errorListeners_;
    net::RequestHandle check_;
    std::string checkedUrl_;
    std::string preparedUrl_;
    std::optional<std::string> pendingError_;
    std::string lastError_;
    bool wantsPlay_ = false;
    bool playing_ = false;
    bool prepared_ = false;
};

}  // namespace media
