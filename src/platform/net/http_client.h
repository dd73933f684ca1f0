#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/form.h"
#include "platform/net/request.h"

namespace net {

// Bounds that keep a slow or endless server from holding a request, or the app's memory, for ever.
// Form posts are API requests; GETs are downloads unless they ask for an API reply. A transfer past a bound
// fails: a time bound or the low-speed rule with curl's text, a size cap with "The reply is larger than N
// bytes".
struct HttpSettings {
    std::string caFile;  // empty: curl's default bundle
    long connectTimeoutSeconds = 15;
    long apiTotalTimeoutSeconds = 60;
    long downloadTotalTimeoutSeconds = 600;
    // A transfer slower than this many bytes per second for lowSpeedTimeSeconds ends as a connection
    // error.
    long lowSpeedLimitBytesPerSecond = 1024;
    long lowSpeedTimeSeconds = 30;
    std::uint64_t apiReplyLimitBytes = std::uint64_t{4} << 20;
    std::uint64_t downloadLimitBytes = std::uint64_t{256} << 20;
    // The whole of getBlocking(), which holds up the frame.
    long blockingTotalTimeoutSeconds = 10;
};

// The protocols a request may be redirected to: an https request stays on https, so a form that carries
// a password is never sent again in the clear.
const char* redirectProtocolsFor(std::string_view url);

struct HeaderField {
    std::string name;
    std::string value;
};
using Headers = std::vector<HeaderField>;

// What a request may carry beyond its URL and form, for web APIs.
struct RequestOptions {
    // Sent as given, except that an empty value takes the header out of the request (curl's rule); a
    // name or value holding a CR or LF fails the request before any traffic.
    Headers headers{};
    // Keeps the body of an error status (>= 400), where an API explains why it refused.
    bool keepErrorBody = false;
    // A GET of a web API's reply: the API's total time and reply size bounds apply instead of a
    // download's.
    bool apiReply = false;
};

// The app's HTTP access. Requests run in the background of the frame loop: get() and post() send at
// once, pump() (once per frame) advances every transfer, and the caller's RequestHandle shows when the
// request is done. Only http and https are reached; a redirect is followed only to https, or to plain
// http on a loopback host (isSafeToReach), else the request fails naming the address and nothing reaches
// it. TLS peers are always verified.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual RequestHandle get(const std::string& url) = 0;
    virtual RequestHandle get(const std::string& url, const RequestOptions& options) = 0;
    // Posts the form URL-encoded (application/x-www-form-urlencoded); an empty form still posts.
    virtual RequestHandle post(const std::string& url, const Form& form) = 0;
    virtual RequestHandle post(const std::string& url, const Form& form, const RequestOptions& options) = 0;
    // Blocks until the transfer ends or blockingTotalTimeoutSeconds pass; the request is done.
    virtual RequestHandle getBlocking(const std::string& url) = 0;
    // Never blocks.
    virtual void pump() = 0;
    // Requests sent and not yet done.
    virtual std::size_t pending() const = 0;
};

// libcurl's multi interface. A request that fails before any traffic (a refused scheme, a malformed
// URL) is already done when get() or post() returns. Destroying the client abandons the transfers in
// flight; their requests stay as they were, not done, until their handles go.
class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpSettings settings);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestHandle get(const std::string& url) override;
    RequestHandle get(const std::string& url, const RequestOptions& options) override;
    RequestHandle post(const std::string& url, const Form& form) override;
    RequestHandle post(const std::string& url, const Form& form, const RequestOptions& options) override;
    RequestHandle getBlocking(const std::string& url) override;
    void pump() override;
    std::size_t pending() const override;

  private:
    class Transfers;
    std::shared_ptr<Transfers> transfers_;
};

// The client of a machine without network: every request is done at once as a connection error,
// "No network on this machine: <url without its query> cannot be reached", and nothing is ever sent.
class OfflineHttpClient final : public HttpClient {
  public:
    RequestHandle get(const std::string& url) override;
    RequestHandle get(const std::string& url, const RequestOptions& options) override;
    RequestHandle post(const std::string& url, const Form& form) override;
    RequestHandle post(const std::string& url, const Form& form, const RequestOptions& options) override;
    RequestHandle getBlocking(const std::string& url) override;
    void pump() override {}
    std::size_t pending() const override { return 0; }
};

}  // namespace net
