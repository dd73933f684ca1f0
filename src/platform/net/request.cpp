/*
 * Keeps a request's outcome and ties its transfer to the handle that owns it. The client feeds
 * receive() and setDownloadProgress() while the transfer runs, then calls finish(), which makes
 * done() true. Dropping, replacing or cancelling a handle all go through cancel().
 */
#include "platform/net/request.h"

#include <algorithm>
#include <utility>

namespace net {

Request::Request(std::string url) : url_(std::move(url)) {}

std::span<const std::uint8_t> Request::bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

void Request::receive(std::string_view chunk) {
    body_.append(chunk);
}

void Request::setDownloadProgress(double fraction) {
    if (!done()) {
        progress_ = std::clamp(fraction, 0.0, 1.0);
    }
}

void Request::finish(Result result, long status, std::string error) {
    if (done()) {
        return;
    }
    result_ = result;
    status_ = status;
    error_ = std::move(error);
    progress_ = 1.0;
}

RequestHandle::RequestHandle(std::unique_ptr<Request> request, std::weak_ptr<TransferCanceller> canceller)
    : request_(std::move(request)), canceller_(std::move(canceller)) {}

RequestHandle& RequestHandle::operator=(RequestHandle&& other) noexcept {
    if (this != &other) {
        // The old request has to end while canceller_ still refers to the client that runs it.
        cancel();
        request_ = std::move(other.request_);
        canceller_ = std::move(other.canceller_);
    }
    return *this;
}

RequestHandle::~RequestHandle() {
    cancel();
}

void RequestHandle::cancel() {
    if (done()) {
        return;
    }
    // The transfer leaves the client before the request is marked done; if the client is already
    // destroyed, only the marking remains.
    if (const auto canceller = canceller_.lock()) {
        canceller->cancel(*request_);
    }
    request_->finish(Result::ConnectionError, 0, "The request was cancelled");
}

}  // namespace net
