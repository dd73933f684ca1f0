/*
 * Checks an address, starts its GET and turns the finished body into sound, a texture or plain
 * bytes. A picture passes through two stages, transfer and then decode, and moves from one to the
 * next only when a getter asks. Until then a fetched body just waits in the shared fetch.
 */
#include "platform/media/download.h"

#include "platform/net/http_client.h"
#include "platform/net/web_address.h"
#include "platform/text/strings.h"

namespace media {

text::Result<std::string_view> mediaAddress(std::string_view url, std::string_view action) {
    const std::string_view address = text::trimmedView(url);
    if (auto checked = net::checkWebAddress(address, action); !checked) return text::failure(checked.error());
    return address;
}

BodyFetch::BodyFetch(net::HttpClient& http, std::string_view url) {
    const auto address = mediaAddress(url, "downloaded");
    if (!address) {
        refusal_ = address.error();
        return;
    }
    request_ = http.get(std::string(address.value()));
}

std::span<const std::uint8_t> BodyFetch::bytes() const {
    // After a refusal request_ was never assigned, so it must not be reached here.
    if (refusal_) return {};
    return request_->bytes();
}

AudioClipDownload downloadAudioClip(net::HttpClient& http, std::string_view url) {
    return {http, url, decodeMpegAudio};
}

// Sets either fetchError_ or decode_, and the first test then keeps later calls from starting a
// second decode.
void TextureDownload::settle() const {
    if (decode_ || fetchError_ || !fetch_->done()) return;
    if (fetch_->failed()) {
        fetchError_ = fetch_->error();
        return;
    }
    decode_ = decoder_->decode(fetch_->bytes(), fetch_);
}

bool TextureDownload::done() const {
    settle();
    return fetchError_ || (decode_ && decode_->done());
}

bool TextureDownload::failed() const {
    // done() goes first: once it is true without a fetchError_, decode_ is known to hold a value.
    return done() && (fetchError_ || decode_->failed());
}

const std::string& TextureDownload::error() const {
    static const std::string none;
    if (!done()) return none;
    return fetchError_ ? *fetchError_ : decode_->error();
}

TextureDownload downloadTexture(net::HttpClient& http, ImageDecoder& decoder, std::string_view url) {
    return {http, decoder, url};
}

BytesDownload downloadBytes(net::HttpClient& http, std::string_view url) {
    return {http, url, [](std::span<const std::uint8_t>) { return text::Result<void>{}; }};
}

}  // namespace media
