#include "standin_server.h"

#include <httplib.h>

#include <string_view>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "demo_api.h"
#include "directions_service.h"
#include "model_archive.h"
#include "model_service.h"
#include "static_files.h"
#include "walking_service.h"

namespace standin {
namespace {

constexpr std::size_t kMaxBodyBytes = 32 * 1024 * 1024;

bool isLoopback(const std::string& host) {
    return host == "localhost" || host.starts_with("127.");
}

void send(httplib::Response& response, const Reply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
}

// Control characters of a decoded path would forge log lines.
std::string printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < ' ' || c == 0x7f; }, '?');
    return text;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes both cases, as percent escapes may be written either way; -1 marks any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "+" is a blank and "%XX" a byte; a "%" not followed by two hex digits stays as it is.
std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For example "a%2Bb+c" becomes "a+b c", while the cut-off escape in "a%4" is copied
        // unchanged because two more characters are required after the "%".
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The fields of an application/x-www-form-urlencoded body.
Form parseFormBody(std::string_view body) {
    Form form;
    while (!body.empty()) {
        // Pairs are split before they are decoded, so an escaped "%26" or "%3D" inside a value
        // does not cut it. "a=1&&b" gives a = "1" and b = "": the empty pair is skipped, and a
        // name without "=" gets an empty value. Only the first "=" separates, so later ones stay
        // in the value.
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            form.emplace(formDecode(pair.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : formDecode(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        body.remove_prefix(amp + 1);
    }
    return form;
}

// A Host header fit to start a URL with: a host name or address and a port, nothing else.
bool isPlainHost(const std::string& host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
    });
}

ModelService demoModelService(const std::filesystem::path& dataDir, ModelAccount account) {
    return ModelService(std::move(account),
                        buildModelArchive(dataDir / "models" / "box.gltf", dataDir, "box.gltf"));
}

}  // namespace

struct StandinServer::Impl {
    // Members are initialised in the order of their declaration, not of this list. `models` reads
    // options.dataDir, so `options` has to stay declared before it.
    Impl(StandinOptions opts, DemoData data)
        : options(std::move(opts)),
          models(demoModelService(options.dataDir, data.modelAccount)),
          directions(data),
          api(std::move(data)) {}

    void addRoutes();
    void addModelServiceRoutes();
    void addDirectionsRoutes();
    void serveUpload(const httplib::Request& request, httplib::Response& response) const;
    std::string baseOf(const httplib::Request& request) const;

    StandinOptions options;
    ModelService models;
    DirectionsService directions;  // built from the demo data before `api` takes it
    DemoApi api;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

void StandinServer::Impl::addRoutes() {
    using Script = Reply (DemoApi::*)(const Form&);
    // The body is read here, not by cpp-httplib, which refuses a URL-encoded form of more than 8 KiB: a POI
    // creation carries its AR images.
    auto script = [this](const char* path, Script answer) {
        // The member pointer is captured by value because the lambda outlives this call; `this`
        // stays valid because the server is a member of the same object.
        server.Post(path, [this, answer](const httplib::Request&, httplib::Response& response,
                                         const httplib::ContentReader& content) {
            std::string body;
            content([&body](const char* data, std::size_t length) {
                body.append(data, length);
                // Returning true asks for the next piece; false would abort the read and leave the
                // body incomplete.
                return true;
            });
            send(response, (api.*answer)(parseFormBody(body)));
        });
    };
    script("/server.php", &DemoApi::server);
    script("/forgot-password.php", &DemoApi::forgotPassword);
    script("/RidezSQL.php", &DemoApi::queries);
    script("/crear-punto-interes-validacion.php", &DemoApi::createPoi);
    addModelServiceRoutes();
    // Among ordinary handlers cpp-httplib takes the first pattern that matches, in order of
    // registration. This catch-all must stay behind the token route added just above, or it would
    // answer token requests with 400.
    server.Post(".*", [](const httplib::Request&, httplib::Response& response) {
        send(response, {400, "unknown script\n"});
    });
    server.Get("/uploads/.*", [this](const httplib::Request& request, httplib::Response& response) {
        serveUpload(request, response);
    });
    addDirectionsRoutes();
    if (options.requestLog) {
        server.set_logger(
            [log = options.requestLog](const httplib::Request& request, const httplib::Response& response) {
                log(request.method + " " + printable(request.path) + " " + std::to_string(response.status));
            });
    }
}

void StandinServer::Impl::addModelServiceRoutes() {
    server.Post("/model-service/oauth2/token/",
                [this](const httplib::Request& request, httplib::Response& response) {
                    // Here cpp-httplib parses the URL-encoded body into `params` itself; the token
                    // form is short enough for its limit, unlike the script forms.
                    send(response, models.token(request.params));
                });
    // The group takes one path segment as the uid, possibly an empty one; the service decides
    // whether it is known.
    server.Get("/model-service/v3/models/([^/]*)/download", [this](const httplib::Request& request,
                                                                   httplib::Response& response) {
        send(response,
             models.download(request.matches[1], request.get_header_value("Authorization"), baseOf(request)));
    });
    server.Get("/model-service/archives/([^/]*)\\.zip",
               [this](const httplib::Request& request, httplib::Response& response) {
                   send(response, models.archive(request.matches[1]));
               });
}

void StandinServer::Impl::addDirectionsRoutes() {
    server.Get("/directions/json", [this](const httplib::Request& request, httplib::Response& response) {
        send(response, directions.directions(request.params));
    });
    // Captures nothing, as the walking directions are computed by a free function from the path
    // segment and the query.
    server.Get("/walking/directions/v5/mapbox/walking/([^/]*)",
               [](const httplib::Request& request, httplib::Response& response) {
                   send(response, walkingDirections(request.matches[1], request.params));
               });
}

// The address the client reached this server by, so that URLs in replies lead back the same way.
std::string StandinServer::Impl::baseOf(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    return isPlainHost(host) ? "http://" + host : "http://" + options.host + ":" + std::to_string(port);
}

void StandinServer::Impl::serveUpload(const httplib::Request& request, httplib::Response& response) const {
    // The request path is turned into a file by resolveUpload alone; nothing here builds a path
    // from it, and a file is read only on `found`.
    UploadLookup lookup = resolveUpload(options.dataDir, request.path);
    switch (lookup.status) {
        case UploadLookup::Status::refused:
            send(response, {400, "refused path\n"});
            return;
        case UploadLookup::Status::missing:
            send(response, {404, "not found\n"});
            return;
        case UploadLookup::Status::found:
            send(response, {200, readFile(lookup.file), contentTypeFor(lookup.file)});
            return;
    }
}

StandinServer::StandinServer(StandinOptions options) {
    // Comes before any loading, so a refused host costs no work. Only names and IPv4 forms are
    // recognised; "::1" is refused.
    if (!isLoopback(options.host)) {
        throw std::runtime_error("stand-in server: host \"" + options.host + "\" is not a loopback address");
    }
    // Has to run before `options` is moved into Impl on the next line.
    DemoData data = loadDemoData(options.dataDir);
    impl_ = std::make_unique<Impl>(std::move(options), std::move(data));
    impl_->server.set_payload_max_length(kMaxBodyBytes);
    impl_->addRoutes();
}

// Defined here, where Impl is complete, as the unique_ptr needs. The thread must be joined before
// Impl goes: destroying a joinable std::thread ends the program.
StandinServer::~StandinServer() {
    stop();
}

void StandinServer::start() {
    // A second call while the thread exists does nothing.
    if (impl_->thread.joinable()) {
        return;
    }
    const StandinOptions& options = impl_->options;
    httplib::Server& server = impl_->server;
    // Both ways of binding are brought to one result: the port in use, or -1 on failure. With port
    // 0 the system picks one, and it is known only from this return value.
    int port = options.port == 0 ? server.bind_to_any_port(options.host)
                                 : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        throw std::runtime_error("stand-in server: cannot listen on " + options.host + ":" +
                                 std::to_string(options.port));
    }
    // Port and base URL are written before the thread is created, so the handlers see them without
    // a lock.
    impl_->port = port;
    impl_->api.setBaseUrl("http://" + options.host + ":" + std::to_string(port));
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() only takes effect once the accept loop runs; the socket already listens, so this is brief.
    while (!server.is_running()) {
        std::this_thread::yield();
    }
}

// 0 until start() has bound a port; stop() leaves the last value in place.
int StandinServer::port() const {
    return impl_->port;
}

void StandinServer::stop() {
    // The server is told to stop before the join, which would otherwise wait for an accept loop
    // that never ends. Once joined, the thread is no longer joinable, so a repeated call, such as
    // the destructor's after an explicit stop, does nothing.
    if (impl_ && impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

}  // namespace standin
