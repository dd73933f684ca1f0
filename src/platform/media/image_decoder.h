#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/texture.h"
#include "platform/media/decode.h"
#include "platform/text/result.h"

namespace media {

// The one owner of a picture decoded off the main thread: move-only; dropping it stops the decode (a
// JPEG at its next scan or row; a PNG runs to its end and is thrown away). A routine can `co_await` it:
// it is done from the frame its outcome is handed over in, which is never the frame it began in.
class [[nodiscard]] ImageDecode {
  public:
    ImageDecode() = default;
    ImageDecode(ImageDecode&& other) noexcept = default;
    ImageDecode& operator=(ImageDecode&& other) noexcept;
    ~ImageDecode();

    bool done() const;
    // Only once done.
    bool failed() const;
    const std::string& error() const;
    // Null unless done and not failed; the texture outlives the decode.
    engine::TexturePtr texture() const;

    struct Job;
    explicit ImageDecode(std::shared_ptr<Job> job) : job_(std::move(job)) {}

  private:
    void stop();
    std::shared_ptr<Job> job_;
};

// Decodes pictures on a worker thread of its own, one after the other in the order they were asked
// for, and hands each outcome over on the main thread in its pump. The worker starts with the first
// decode; the decoder's end stops every decode and waits for the worker. Whatever a decode holds (its
// owner, the texture) is let go on the main thread.
class ImageDecoder {
  public:
    // The work of one picture: the texture, or why there is none. It runs on the worker and should
    // end soon once `stop` is requested.
    using Work = std::function<text::Result<engine::Texture>(std::stop_token stop)>;

    explicit ImageDecoder(ImageLimits limits = {});
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;
    ~ImageDecoder();

    const ImageLimits& limits() const { return limits_; }
    void setLimits(ImageLimits limits) { limits_ = limits; }

    // PNG or JPEG bytes, decoded with decodeImage under the limits. The bytes must stay as they are while
    // `owner` lives: the decoder holds it until the decode is over and lets it go on the main thread, so
    // no frame copies the bytes.
    ImageDecode decode(std::span<const std::uint8_t> bytes, std::shared_ptr<const void> owner);
    ImageDecode decode(std::vector<std::uint8_t> bytes);
    // Any work that makes a texture: reading a file, decoding it, scaling it. `owner`, held as above,
    // keeps what the work reads.
    ImageDecode run(Work work, std::shared_ptr<const void> owner = {});

    // Hands over the outcomes the worker finished since the last pump; the services run it at the start
    // of every frame.
    void pump();
    // Decodes asked for whose outcome was not handed over yet, their handle alive.
    std::size_t pending() const;

  private:
    void work(std::stop_token stop);

    ImageLimits limits_;
    std::vector<std::shared_ptr<ImageDecode::Job>> jobs_;  // main thread: not handed over yet
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::shared_ptr<ImageDecode::Job>> queue_;  // guarded by mutex_
    std::jthread worker_;
};

}  // namespace media
