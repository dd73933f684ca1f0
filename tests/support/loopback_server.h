#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method, path;  // path without query, percent-decoded
    std::string target;        // the request target as sent: path and query, still percent-encoded
    // Decoded form fields in the order sent: the body's for a POST form, the query's for a GET.
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;  // raw body
    std::string contentType;
    HeaderList headers;  // as received, names as the client wrote them
};

struct Reply {
    int status = 200;
    std::string body{};
    std::string contentType = "text/plain; charset=utf-8";
    std::chrono::milliseconds delay{0};  // wait before answering; cut short when the server stops
    bool truncated = false;              // announce the full length, send half, close
    bool dropped = false;                // close the connection without a complete reply
    HeaderList headers{};                // extra response headers, e.g. Location for a redirect
    bool chunked = false;                // send the body in chunks, with no announced length
    // Above zero: the body goes out dripBytes at a time with this pause before each piece, cut short
    // when the server stops.
    std::chrono::milliseconds dripEvery{0};
    std::size_t dripBytes = 1;
};

// An HTTP server on 127.0.0.1 at an ephemeral port, served from its own thread. It records every
// request, then answers from the handler set for the request's path (GET and POST alike) or with
// 404. Connections close after each reply, so stopping never waits on an idle client.
class LoopbackServer {
  public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    LoopbackServer();  // returns once the server accepts connections
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string base() const;  // "http://127.0.0.1:PORT"

    // Handlers run on the server's threads. A path ending in "/" also answers the paths below it that
    // have no handler of their own.
    void on(const std::string& path, Handler handler);
    void reply(const std::string& path, Reply reply);
    // Reads the file on each request; a missing file answers 404.
    void serveFile(const std::string& path, const std::string& file, std::string contentType);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    void clear();
    // Replies whose client closed the connection before the whole body was sent.
    std::size_t abandonedReplies() const;

    // Stops listening and ends replies still waiting out a delay; the port then refuses connections.
    void stop();

  private:
    void handle(const httplib::Request& request, httplib::Response& response);
    Reply answer(const RecordedRequest& request);
    std::map<std::string, Handler>::const_iterator findPrefixHandler(const std::string& path) const;
    void send(const Reply& reply, httplib::Response& response);
    void sendDripping(const Reply& reply, httplib::Response& response);
    // False once the server is stopping.
    bool waitUnlessStopped(std::chrono::milliseconds delay);

    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    bool listenEnded_ = false;
    std::map<std::string, Handler> handlers_;
    std::vector<RecordedRequest> requests_;
    std::size_t abandoned_ = 0;
};

}  // namespace testsupport
