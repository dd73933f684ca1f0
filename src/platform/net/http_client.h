#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/form.h"
#include "platform/net/request.h"

namespace net {

struct HttpSettings {
    std::string caFile;  // empty: curl's default bundle
    long connectTimeoutSeconds = 15;
    // A transfer slower than this many bytes per second for lowSpeedTimeSeconds ends as a
    // connection error, so a stalled server cannot keep a request waiting forever.
    long lowSpeedLimitBytesPerSecond = 1;
    long lowSpeedTimeSeconds = 30;
    long blockingTotalTimeoutSeconds = 10;
    long apiTotalTimeoutSeconds = 60;
    long downloadTotalTimeoutSeconds = 600;
    std::size_t apiReplyLimitBytes = std::size_t{4} << 20;
    std::size_t downloadLimitBytes = std::size_t{256} << 20;
};

// The app's HTTP access. Requests run in the background of the frame loop: get() and post() send at
// once, pump() (once per frame) advances every transfer, and callers test Request::done() each
// frame. Only http and https are reached, redirects included; TLS peers are always verified.
// The protocols a request may be redirected to: an https request stays on https, so a form that carries
// a password is never sent again in the clear.
const char* redirectProtocolsFor(std::string_view url);

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<Request> get(const std::string& url) = 0;
    // Posts the form URL-encoded (application/x-www-form-urlencoded); an empty form still posts.
    virtual std::shared_ptr<Request> post(const std::string& url, const Form& form) = 0;
    // Blocks until the transfer ends or blockingTotalTimeoutSeconds pass; the result is done.
    virtual std::shared_ptr<Request> getBlocking(const std::string& url) = 0;
    // Never blocks.
    virtual void pump() = 0;
    // Requests sent and not yet done.
    virtual std::size_t pending() const = 0;
};

// A machine without network: every request is done at once as a connection error.
class OfflineHttpClient final : public HttpClient {
  public:
    std::shared_ptr<Request> get(const std::string& url) override { return offline(url); }
    std::shared_ptr<Request> post(const std::string& url, const Form&) override { return offline(url); }
    std::shared_ptr<Request> getBlocking(const std::string& url) override { return offline(url); }
    void pump() override {}
    std::size_t pending() const override { return 0; }

  private:
    static std::shared_ptr<Request> offline(const std::string& url) {
        auto request = std::make_shared<Request>(url);
        request->finish(Result::ConnectionError, 0, "This device has no network");
        return request;
    }
};

// libcurl's multi interface. A request that fails before any traffic (a refused scheme, a malformed
// URL) is already done when get() or post() returns. Destroying the client abandons the transfers
// in flight; their requests stay as they were, not done.
class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpSettings settings);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<Request> get(const std::string& url) override;
    std::shared_ptr<Request> post(const std::string& url, const Form& form) override;
    std::shared_ptr<Request> getBlocking(const std::string& url) override;
    void pump() override;
    std::size_t pending() const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace net
