#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/texture.h"
#include "platform/media/decode.h"

namespace net {
class HttpClient;
class Request;
}  // namespace net

namespace media {

// The media layer fetches and plays only "http" and "https" addresses. For any other address this is
// the reason, "Only http and https addresses can be <action>: <url>"; nullopt for a web address.
std::optional<std::string> refusedAddress(std::string_view url, std::string_view action);

// A GET polled on the frame thread. A refused address fails at once and sends nothing. Subclasses
// decode the body once, the first time the request is seen done; a body that does not decode fails
// the request with the decoder's text (Request::failProcessing).
class BytesDownload {
  public:
    BytesDownload(net::HttpClient& http, const std::string& url);
    BytesDownload(const BytesDownload&) = delete;
    BytesDownload& operator=(const BytesDownload&) = delete;
    // Abandons a transfer still running.
    virtual ~BytesDownload();

    const std::string& url() const { return url_; }
    bool done() const;
    // A connection or protocol error, a refused address, a body that does not decode, or a dispose()
    // before the end.
    bool failed() const;
    const std::string& error() const;
    // 0..1; 1 once done.
    double progress() const;
    // The body as it came; empty after dispose().
    std::span<const std::uint8_t> bytes() const;
    // Releases the request and its body; a transfer still running is abandoned and counts as failed.
    void dispose();

  protected:
    // Returns the reason when the body does not decode.
    virtual std::optional<std::string> decode(std::span<const std::uint8_t>) const { return std::nullopt; }

  private:
    // Settled lazily by the const getters, so a caller polling done() sees the decoded outcome.
    void settle() const;
    void fail(std::string error) const;

    std::string url_;
    mutable std::shared_ptr<net::Request> request_;
    mutable std::string error_;
    mutable bool settled_ = false;
    mutable bool failed_ = false;
};

// A download whose body becomes a T.
template <class T>
class DecodedDownload final : public BytesDownload {
  public:
    using Decoder = std::function<DecodeResult<T>(std::span<const std::uint8_t>)>;

    DecodedDownload(net::HttpClient& http, const std::string& url, Decoder decoder);

    // Null unless done and not failed; dispose() keeps it.
    std::shared_ptr<T> value() const;

  protected:
    std::optional<std::string> decode(std::span<const std::uint8_t> body) const override;

  private:
    Decoder decoder_;
    mutable std::shared_ptr<T> value_;
};

extern template class DecodedDownload<AudioClip>;
extern template class DecodedDownload<engine::Texture>;

using AudioClipDownload = DecodedDownload<AudioClip>;
using TextureDownload = DecodedDownload<engine::Texture>;

std::shared_ptr<AudioClipDownload> downloadAudioClip(net::HttpClient& http, const std::string& url);
std::shared_ptr<TextureDownload> downloadTexture(net::HttpClient& http, const std::string& url);
// The raw body; only a refused address and transfer errors fail it.
std::shared_ptr<BytesDownload> downloadBytes(net::HttpClient& http, const std::string& url);

}  // namespace media
