#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/engine/texture.h"
#include "platform/media/decode.h"
#include "platform/media/image_decoder.h"
#include "platform/net/request.h"
#include "platform/text/result.h"

namespace net {
class HttpClient;
}

namespace media {

// The address of a media item as it is fetched, opened or checked: a view into `url` without the white
// space around it, refused with "Only http and https addresses can be <action>: <url>" unless it is
// http or https.
text::Result<std::string_view> mediaAddress(std::string_view url, std::string_view action);

// The GET of a download: a refused address fails at once and sends nothing. Move-only; dropping it
// cancels a transfer still running.
class BodyFetch {
  public:
    BodyFetch(net::HttpClient& http, std::string_view url);

    bool done() const { return refusal_ || request_.done(); }
    // A refused address, or a connection or protocol error; only once done.
    bool failed() const { return refusal_ || request_->failed(); }
    const std::string& error() const { return refusal_ ? *refusal_ : request_->error(); }
    // 0..1; 1 once done.
    double progress() const { return refusal_ ? 1.0 : request_->downloadProgress(); }
    // Empty for a refused address.
    std::span<const std::uint8_t> bytes() const;

  private:
    std::optional<std::string> refusal_;
    net::RequestHandle request_;
};

// A download whose body is decoded once, the first time it is seen done, by a decoder that returns a T
// (Download<void>: the body is only checked) or the reason it cannot. Move-only; dropping it cancels
// a transfer still running. A routine can `co_await` it.
template <class T>
class [[nodiscard]] Download {
  public:
    using Decoder = std::function<text::Result<T>(std::span<const std::uint8_t>)>;

    Download(net::HttpClient& http, std::string_view url, Decoder decoder)
        : fetch_(http, url), decoder_(std::move(decoder)) {}

    bool done() const {
        settle();
        return settled_;
    }
    // A refused address, a connection or protocol error, or a body that does not decode (with the
    // decoder's text).
    bool failed() const {
        settle();
        return failed_;
    }
    const std::string& error() const {
        settle();
        return error_;
    }
    double progress() const { return fetch_.progress(); }
    // The body as it came.
    std::span<const std::uint8_t> bytes() const { return fetch_.bytes(); }
    // Null unless done and not failed; the value outlives the download.
    std::shared_ptr<T> value() const requires(!std::is_void_v<T>) { return done() ? value_ : nullptr; }

  private:
    // Settled lazily by the const getters, so a caller polling done() sees the decoded outcome.
    void settle() const {
        if (settled_ || !fetch_.done()) return;
        settled_ = true;
        if (fetch_.failed()) return fail(fetch_.error());
        auto decoded = decoder_(fetch_.bytes());
        if (!decoded.ok()) return fail(decoded.error());
        if constexpr (!std::is_void_v<T>) value_ = std::make_shared<T>(std::move(decoded).value());
    }
    void fail(std::string error) const {
        failed_ = true;
        error_ = std::move(error);
    }

    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, std::shared_ptr<T>>;

    BodyFetch fetch_;
    Decoder decoder_;
    mutable Value value_{};
    mutable std::string error_;
    mutable bool settled_ = false;
    mutable bool failed_ = false;
};

using AudioClipDownload = Download<AudioClip>;
using BytesDownload = Download<void>;

// A picture download (PNG or JPEG): the body is fetched, then decoded off the main thread by the image
// decoder, which hands the texture over in a later frame, so no frame waits on the decode. Move-only;
// dropping it cancels a transfer still running or stops the decode. A routine can `co_await` it.
class [[nodiscard]] TextureDownload {
  public:
    TextureDownload(net::HttpClient& http, ImageDecoder& decoder, std::string_view url)
        : fetch_(std::make_shared<BodyFetch>(http, url)), decoder_(&decoder) {}

    // The decode starts the first time the body is seen done.
    bool done() const;
    // A refused address, a connection or protocol error, or a body that does not decode (with the
    // decoder's text).
    bool failed() const;
    const std::string& error() const;
    double progress() const { return fetch_->progress(); }
    std::span<const std::uint8_t> bytes() const { return fetch_->bytes(); }
    // Null unless done and not failed; the texture outlives the download.
    engine::TexturePtr value() const { return done() && decode_ ? decode_->texture() : nullptr; }

  private:
    void settle() const;

    // Shared with the decode, which reads the body in place while it runs.
    std::shared_ptr<const BodyFetch> fetch_;
    ImageDecoder* decoder_;
    mutable std::optional<ImageDecode> decode_;
    mutable std::optional<std::string> fetchError_;
};

AudioClipDownload downloadAudioClip(net::HttpClient& http, std::string_view url);
// PNG and JPEG only, decoded by `decoder` under its limits.
TextureDownload downloadTexture(net::HttpClient& http, ImageDecoder& decoder, std::string_view url);
// The raw body; only a refused address and transfer errors fail it.
BytesDownload downloadBytes(net::HttpClient& http, std::string_view url);

}  // namespace media
