#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace net {

enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// One HTTP request, shared between the client that runs it and whoever waits for it. Everything
// happens on the frame thread: the client writes during pump(), callers read between frames.
// A request outlives its client and stays readable whether it finished or not.
class Request {
  public:
    explicit Request(std::string url);

    const std::string& url() const { return url_; }
    bool done() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    // Only transport failures count: a data processing error is the decoder's verdict on a body
    // that did arrive.
    bool failed() const { return result_ == Result::ConnectionError || result_ == Result::ProtocolError; }
    // curl's error text; empty on success.
    const std::string& error() const { return error_; }
    // HTTP status of the last response, 0 when none arrived.
    long status() const { return status_; }
    // The body as it came; an error status (>= 400) keeps none.
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const;
    // 0..1 of the announced length, 0 while the length is unknown, 1 once done.
    double downloadProgress() const { return progress_; }
    std::uint64_t bytesReceived() const { return body_.size(); }

    // A decoding layer turns a download into a data processing failure with its own text. The
    // request is done from then on; a transfer still running for it is abandoned.
    void failProcessing(std::string error);

    // Written by the HttpClient that runs the request.
    void receive(std::string_view chunk);
    void setDownloadProgress(double fraction);
    // Sets the outcome once; a request already done keeps the one it has.
    void finish(Result result, long status, std::string error);

  private:
    std::string url_;
    Result result_ = Result::InProgress;
    long status_ = 0;
    std::string error_;
    std::string body_;
    double progress_ = 0.0;
};

}  // namespace net
