#include "platform/media/download.h"

#include "platform/browser/in_app_browser.h"
#include "platform/net/http_client.h"

namespace media {
namespace {

constexpr const char* cancelled = "The download was cancelled";

}  // namespace

std::optional<std::string> refusedAddress(std::string_view url, std::string_view action) {
    if (browser::isWebUrl(url))
        return std::nullopt;
    return "Only http and https addresses can be " + std::string(action) + ": " + std::string(url);
}

BytesDownload::BytesDownload(net::HttpClient& http, const std::string& url) : url_(url) {
    if (auto refusal = refusedAddress(url, "downloaded")) {
        fail(std::move(*refusal));
        return;
    }
    request_ = http.get(url);
}

BytesDownload::~BytesDownload() {
    if (request_ && !request_->done())
        request_->failProcessing(cancelled);
}

bool BytesDownload::done() const {
    settle();
    return settled_;
}

bool BytesDownload::failed() const {
    settle();
    return failed_;
}

const std::string& BytesDownload::error() const {
    settle();
    return error_;
}

double BytesDownload::progress() const {
    settle();
    if (settled_ || !request_)
        return 1.0;
    return request_->downloadProgress();
}

std::span<const std::uint8_t> BytesDownload::bytes() const {
    if (!request_)
        return {};
    return request_->bytes();
}

void BytesDownload::dispose() {
    settle();
    if (!settled_) {
        request_->failProcessing(cancelled);
        fail(cancelled);
    }
    request_.reset();
}

void BytesDownload::settle() const {
    if (settled_ || !request_ || !request_->done())
        return;
    if (request_->result() != net::Result::Success)
        return fail(request_->error());
    if (auto error = decode(request_->bytes())) {
        request_->failProcessing(*error);
        return fail(std::move(*error));
    }
    settled_ = true;
}

void BytesDownload::fail(std::string error) const {
    settled_ = true;
    failed_ = true;
    error_ = std::move(error);
}

template <class T>
DecodedDownload<T>::DecodedDownload(net::HttpClient& http, const std::string& url, Decoder decoder)
    : BytesDownload(http, url), decoder_(std::move(decoder)) {}

template <class T>
std::shared_ptr<T> DecodedDownload<T>::value() const {
    return done() ? value_ : nullptr;
}

template <class T>
std::optional<std::string> DecodedDownload<T>::decode(std::span<const std::uint8_t> body) const {
    auto decoded = decoder_(body);
    if (!decoded.ok())
        return decoded.error();
    value_ = std::make_shared<T>(std::move(decoded.value()));
    return std::nullopt;
}

template class DecodedDownload<AudioClip>;
template class DecodedDownload<engine::Texture>;

std::shared_ptr<AudioClipDownload> downloadAudioClip(net::HttpClient& http, const std::string& url) {
    return std::make_shared<AudioClipDownload>(http, url, decodeMpegAudio);
}

std::shared_ptr<TextureDownload> downloadTexture(net::HttpClient& http, const std::string& url) {
    return std::make_shared<TextureDownload>(http, url, decodeImage);
}

std::shared_ptr<BytesDownload> downloadBytes(net::HttpClient& http, const std::string& url) {
    return std::make_shared<BytesDownload>(http, url);
}

}  // namespace media
