#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Component;
class Object;
}  // namespace engine
namespace net {
class HttpClient;
class Request;
}  // namespace net
namespace models {
class ModelLoader;
}

namespace modelservice {

// Where the 3D-model hosting service is reached and how this app is registered with it.
struct ModelServiceSettings {
    std::string baseUrl = "http://127.0.0.1:8080/model-service";
    std::string clientId = "brivanta-demo";
};

struct AccessTokenReply {
    bool success = false;
    long status = 0;          // the HTTP status, 0 when no reply came
    std::string accessToken;  // on success
    std::string error;        // on failure: the service's "error_description" or "error", or the transport's
    // The reply described in one line for messages, "AccessTokenReply{success: false, status: 401}"; it
    // never holds the token.
    std::string textForm() const;
};

// The model as the service describes it for download: a temporary address of a zip archive holding its
// glTF files.
struct ModelDescription {
    std::string uid;
    std::string archiveUrl;
    std::uint64_t size = 0;
    long expiresSeconds = 0;
};

struct ModelReply {
    bool success = false;
    ModelDescription model;  // on success
    // On failure: the service's "detail", the transport's text, or why the reply cannot be used.
    std::string error;
};

// How the client reads the service's replies, whatever they hold: never throwing, the token only in a
// successful reply's accessToken, and an error text on every failure.
AccessTokenReply tokenReplyOf(const net::Request& request);
ModelReply modelReplyOf(const net::Request& request, const std::string& uid);

class ModelServiceClient;

// The one owner of a call to the service: move-only; dropping it cancels the call (its transfer ends and
// its callback is never run). A routine can `co_await` it; it is done once its callback has run, or when
// its owner is gone.
class [[nodiscard]] ServiceCall {
  public:
    ServiceCall() = default;
    ServiceCall(ServiceCall&& other) noexcept = default;
    ServiceCall& operator=(ServiceCall&& other) noexcept;
    ~ServiceCall();

    bool done() const;
    void cancel();

    struct State;
    explicit ServiceCall(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

// A client of the service's public API over the app's HTTP client. Every callback runs once, on the
// main thread, from a pump() after the one during which the call was made (so in a later frame), and
// only while its owner lives and its handle is held. Nothing is logged: the password and the token
// stay out of every log line, error text and text form.
class ModelServiceClient {
  public:
    ModelServiceClient(net::HttpClient& http, models::ModelLoader& loader, ModelServiceSettings settings);
    ModelServiceClient(const ModelServiceClient&) = delete;
    ModelServiceClient& operator=(const ModelServiceClient&) = delete;
    ~ModelServiceClient();

    // OAuth2 password grant with the account's user name and password and the app's client id.
    ServiceCall getAccessToken(const engine::Component& owner, const std::string& email,
                               const std::string& password,
                               std::function<void(const AccessTokenReply&)> reply);
    // Later requests carry the token as a bearer token.
    void authorise(std::string accessToken);
    bool authorised() const;
    // The download description of the model with that identifier. The HTTP client keeps no cache; with
    // `caching` off the request also asks the caches on the way ("Cache-Control: no-cache") not to answer.
    ServiceCall getModel(const engine::Component& owner, const std::string& uid,
                         std::function<void(const ModelReply&)> reply, bool caching);
    // Downloads the model's archive (an http or https address, fetched without the token) and builds it
    // through the zip loader, at the top of the owner's scene; the completion gets the model's root
    // object once its materials are ready, or null when the download or the load failed.
    ServiceCall importModel(const engine::Component& owner, const ModelDescription& model,
                            std::function<void(engine::Object*)> completion, bool caching);

    // Runs the callbacks of the calls whose replies have come; the services run it every frame.
    void pump();
    std::size_t pending() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace modelservice
