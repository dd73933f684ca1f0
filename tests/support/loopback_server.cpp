/*
 * Runs a real HTTP server inside the test process and turns each request into a recorded copy,
 * then into a Reply from the handler chosen by path, then into an httplib response. Server threads
 * and the test share the handlers, the recorded requests, the abandoned count and the stop flag
 * under one mutex, which is released before a handler runs. A condition variable lets stop() cut
 * delays and slow replies short. A Reply can also spoil or slow the transfer itself, with a cut,
 * missing, chunked or dripped body.
 */
#include "support/loopback_server.h"

#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace testsupport {
namespace {

constexpr const char* host = "127.0.0.1";

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Form decoding: "+" is a space, %XX a byte; a malformed escape stays as it is.
std::string formDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool escape = c == '%' && i + 2 < text.size();
        const int high = escape ? hexValue(text[i + 1]) : -1;
        const int low = escape ? hexValue(text[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a "+" that is appended as it is and so never becomes a
            // space.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c == '+' ? ' ' : c;
        }
    }
    return out;
}

// Splits "a=1&b=2" in order; keeps repeated and empty names as they came.
std::vector<std::pair<std::string, std::string>> parseFields(std::string_view encoded) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!encoded.empty()) {
        const std::size_t amp = encoded.find('&');
        const std::string_view pair = encoded.substr(0, amp);
        const std::size_t eq = pair.find('=');
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays inside its name or
        // value.
        fields.emplace_back(formDecode(pair.substr(0, eq)),
                            eq == std::string_view::npos ? std::string() : formDecode(pair.substr(eq + 1)));
        // "a=1&&b" gives a=1, a field with an empty name, then b with an empty value; a trailing
        // "&" leaves nothing to parse and adds no field.
        encoded = amp == std::string_view::npos ? std::string_view() : encoded.substr(amp + 1);
    }
    return fields;
}

RecordedRequest record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.target = request.target;
    recorded.body = request.body;
    recorded.contentType = request.get_header_value("Content-Type");
    recorded.headers.assign(request.headers.begin(), request.headers.end());
    // A POST with another content type gets no fields, and the query of a POST is not parsed
    // either; both remain readable in body and target.
    if (request.method == "POST") {
        if (recorded.contentType.starts_with("application/x-www-form-urlencoded")) {
            recorded.fields = parseFields(request.body);
        }
    } else if (const std::size_t query = request.target.find('?'); query != std::string::npos) {
        recorded.fields = parseFields(std::string_view(request.target).substr(query + 1));
    }
    return recorded;
}

}  // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // A client that gives up mid-reply must not take the test process down with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    server_->set_keep_alive_max_count(1);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    // Binding on the caller's thread sets port_ before the listening thread starts and lets a
    // failure be thrown from here.
    port_ = server_->bind_to_any_port(host);
    if (port_ < 0) {
        throw std::runtime_error("loopback server: cannot bind");
    }
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        const std::lock_guard lock(mutex_);
        listenEnded_ = true;
    });
    while (!server_->is_running()) {
        {
            // If listening ends early, is_running() may never become true, so the flag ends this
            // loop. It is seen only after the thread has released the mutex, so joining under the
            // lock does not block on it. The join must come before the throw: the destructor does
            // not run for a half-built object, and destroying a joinable std::thread terminates
            // the process.
            const std::lock_guard lock(mutex_);
            if (listenEnded_) {
                thread_.join();
                throw std::runtime_error("loopback server: listening ended at once");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LoopbackServer::~LoopbackServer() {
    stop();
}

std::string LoopbackServer::base() const {
    return std::string("http://") + host + ":" + std::to_string(port_);
}

void LoopbackServer::on(const std::string& path, Handler handler) {
    const std::lock_guard lock(mutex_);
    // Replaces a handler already set for the path; a request in progress keeps the copy that
    // answer() took.
    handlers_[path] = std::move(handler);
}

// A handler set for a path ending in "/" answers every path below it; the longest such path wins.
std::map<std::string, LoopbackServer::Handler>::const_iterator LoopbackServer::findPrefixHandler(
    const std::string& path) const {
    // The caller must hold mutex_, and keep it while using the iterator. With "/a/" and "/a/b/"
    // set, "/a/b/c" gets the handler of "/a/b/".
    auto best = handlers_.end();
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
        if (it->first.ends_with('/') && path.starts_with(it->first) &&
            (best == handlers_.end() || it->first.size() > best->first.size()))
            best = it;
    return best;
}

void LoopbackServer::reply(const std::string& path, Reply reply) {
    on(path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void LoopbackServer::serveFile(const std::string& path, const std::string& file, std::string contentType) {
    on(path, [file, contentType = std::move(contentType)](const RecordedRequest&) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return Reply{.status = 404, .body = "Not Found"};
        }
        return Reply{.body = std::string(std::istreambuf_iterator<char>(in), {}), .contentType = contentType};
    });
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    // The list is copied under the lock, because server threads may append to it while the caller
    // reads.
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> LoopbackServer::requestsTo(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> matching;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(matching),
                 [&path](const RecordedRequest& request) { return request.path == path; });
    return matching;
}

void LoopbackServer::clear() {
    const std::lock_guard lock(mutex_);
    // Handlers stay set, so a test can start counting afresh without configuring the server again.
    requests_.clear();
    abandoned_ = 0;
}

std::size_t LoopbackServer::abandonedReplies() const {
    const std::lock_guard lock(mutex_);
    return abandoned_;
}

void LoopbackServer::stop() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex so that a waiter cannot check the flag, miss the notification and
        // then sleep out its whole delay.
        stopped_ = true;
    }
    // Waiting replies are woken first, because the join below lasts until the request handlers
    // have returned.
    stopping_.notify_all();
    server_->stop();
    // After an explicit stop() the destructor calls it again; the thread is then no longer
    // joinable and is not joined twice.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LoopbackServer::handle(const httplib::Request& request, httplib::Response& response) {
    const RecordedRequest recorded = record(request);
    {
        // Recording comes before answering, so a client that holds its reply finds the request
        // already in requests().
        const std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
    }
    const Reply reply = answer(recorded);
    // The result is ignored: after a stop the reply is still handed over, just without the rest of
    // its delay.
    waitUnlessStopped(reply.delay);
    send(reply, response);
}

Reply LoopbackServer::answer(const RecordedRequest& request) {
    Handler handler;
    {
        const std::lock_guard lock(mutex_);
        std::map<std::string, Handler>::const_iterator found = handlers_.find(request.path);
        if (found == handlers_.end()) found = findPrefixHandler(request.path);
        if (found == handlers_.end()) {
            return Reply{.status = 404, .body = "Not Found"};
        }
        // Copied so that it runs without the lock: a handler may then call on() or requests()
        // itself, and a slow one does not hold up other requests.
        handler = found->second;
    }
    return handler(request);
}

bool LoopbackServer::waitUnlessStopped(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value: true here means the full delay passed, and a server
    // already stopped gives false at once.
    return !stopping_.wait_for(lock, delay, [this] { return stopped_; });
}

void LoopbackServer::send(const Reply& reply, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    // The first mode that applies wins, in the order dripping, dropped, truncated, chunked; only
    // dripping also looks at `chunked`.
    if (reply.dripEvery.count() > 0) {
        sendDripping(reply, response);
    } else if (reply.dropped) {
        // Headers go out announcing a body that never comes.
        response.set_content_provider(std::max<std::size_t>(reply.body.size(), 1), reply.contentType,
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    } else if (reply.truncated) {
        const std::string half = reply.body.substr(0, reply.body.size() / 2);
        // A 10-byte body is announced as 10: the first call writes 5 bytes, and the next, at
        // offset 5, returns false, which breaks the reply off. A one-byte body has an empty half
        // and fails on the first call.
        response.set_content_provider(reply.body.size(), reply.contentType,
                                      [half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          return offset == 0 && !half.empty() &&
                                                 sink.write(half.data(), half.size());
                                      });
    } else if (reply.chunked) {
        response.set_chunked_content_provider(reply.contentType,
                                              [body = reply.body](std::size_t, httplib::DataSink& sink) {
                                                  // A single write sends the whole body as one chunk,
                                                  // and done() then marks the end of the stream.
                                                  const bool sent = sink.write(body.data(), body.size());
                                                  sink.done();
                                                  return sent;
                                              });
    } else {
        response.set_content(reply.body, reply.contentType);
    }
}

// A write that fails means the client closed the connection: the reply counts as abandoned.
void LoopbackServer::sendDripping(const Reply& reply, httplib::Response& response) {
    // Holds its own copy of the reply, because httplib calls it after handle() has returned and
    // its local Reply is gone.
    const auto drip = [this, reply](std::size_t offset, httplib::DataSink& sink) {
        // A stop ends the reply here without counting it as abandoned, since the client did not
        // close it.
        if (!waitUnlessStopped(reply.dripEvery)) return false;
        // `offset` is the number of body bytes already sent: 5 bytes with dripBytes 2 go out as 2,
        // 2 and 1, at offsets 0, 2 and 4.
        const std::string piece = reply.body.substr(offset, reply.dripBytes);
        if (!sink.write(piece.data(), piece.size())) {
            const std::lock_guard lock(mutex_);
            ++abandoned_;
            return false;
        }
        // Without an announced length only done() ends the body, here at 4 + 1 >= 5; otherwise
        // httplib stops at the announced length.
        if (reply.chunked && offset + piece.size() >= reply.body.size()) sink.done();
        return true;
    };
    if (reply.chunked) {
        response.set_chunked_content_provider(reply.contentType, drip);
    } else {
        response.set_content_provider(
            reply.body.size(), reply.contentType,
            [drip](std::size_t offset, std::size_t, httplib::DataSink& sink) { return drip(offset, sink); });
    }
}

}  // namespace testsupport
