#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace net {

enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// The state of one HTTP request. Everything happens on the frame thread: the client writes during
// pump(), callers read between frames through the RequestHandle that owns the request.
class Request {
  public:
    explicit Request(std::string url);

    const std::string& url() const { return url_; }
    bool done() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    // Only transport failures count: a data processing error is a decoder's verdict on a body that
    // did arrive.
    bool failed() const { return result_ == Result::ConnectionError || result_ == Result::ProtocolError; }
    // curl's error text, or the client's own for a cancelled or oversized transfer; empty on success.
    const std::string& error() const { return error_; }
    // HTTP status of the last response, 0 when none arrived.
    long status() const { return status_; }
    // The body as it came; an error status (>= 400) keeps none unless the request asked to keep it.
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const;
    // 0..1 of the announced length, 0 while the length is unknown, 1 once done.
    double downloadProgress() const { return progress_; }
    std::uint64_t bytesReceived() const { return body_.size(); }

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

// What a client offers the handles of its requests: ending a transfer before its end.
class TransferCanceller {
  public:
    // Takes the request's transfer off the client and closes its connection; the request is left as it
    // is. Does nothing for a request the client no longer runs.
    virtual void cancel(const Request& request) = 0;

  protected:
    ~TransferCanceller() = default;
};

// The one owner of a request: move-only, and dropping it (or cancel()) ends a transfer still running,
// so whoever holds the handle decides how long the work lives. A routine can `co_await` it. An empty
// handle (made by default or moved from) holds no request and counts as done.
class [[nodiscard]] RequestHandle {
  public:
    RequestHandle() = default;
    // `canceller` is the client that runs the request; none for a request that is done already.
    explicit RequestHandle(std::unique_ptr<Request> request, std::weak_ptr<TransferCanceller> canceller = {});
    RequestHandle(RequestHandle&& other) noexcept = default;
    // Cancels the request held before.
    RequestHandle& operator=(RequestHandle&& other) noexcept;
    ~RequestHandle();

    explicit operator bool() const { return request_ != nullptr; }
    bool done() const { return !request_ || request_->done(); }
    // Ends a transfer still running as a connection error, "The request was cancelled"; a request that
    // is done keeps its outcome.
    void cancel();

    // Only on a handle that holds a request.
    const Request& operator*() const { return *request_; }
    const Request* operator->() const { return request_.get(); }

  private:
    std::unique_ptr<Request> request_;
    std::weak_ptr<TransferCanceller> canceller_;
};

}  // namespace net
