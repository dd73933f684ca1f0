#include "platform/net/request.h"

#include <algorithm>

namespace net {

Request::Request(std::string url) : url_(std::move(url)) {}

std::span<const std::uint8_t> Request::bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

void Request::failProcessing(std::string error) {
    result_ = Result::DataProcessingError;
    error_ = std::move(error);
    progress_ = 1.0;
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

}  // namespace net
