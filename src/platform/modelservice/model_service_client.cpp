/*
 * Carries out calls to a web service: signing in for an access token, asking for a model's archive
 * address, and importing that archive as an engine object. Each call is a State owned by the
 * ServiceCall handle given to the caller, while the client keeps a weak pointer to it. pump()
 * drives them all: it advances the unfinished calls made before it began, and callbacks run from
 * there once a call's work is done. A call whose owner has gone is abandoned without its callback.
 * The token set by authorise() goes with later getModel() requests.
 */
#include "platform/modelservice/model_service_client.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/json/json_reader.h"
#include "platform/models/model_loader.h"
#include "platform/net/http_client.h"
#include "platform/net/web_address.h"

namespace modelservice {
namespace {

// The service's replies, as far as this client reads them.
struct TokenRecord {
    // One record serves both outcomes: a granted sign-in fills the token, a refused one the two
    // error fields, as OAuth 2 names them.
    std::string access_token;
    std::string error;
    std::string error_description;
    static constexpr auto fields() {
        return std::make_tuple(json::field("access_token", &TokenRecord::access_token),
                               json::field("error", &TokenRecord::error),
                               json::field("error_description", &TokenRecord::error_description));
    }
};

// The numbers are signed so that a negative value can be read at all; modelReplyOf() brings a
// negative size up to 0.
struct GltfRecord {
    std::string url;
    long long size = 0;
    long long expires = 0;
    static constexpr auto fields() {
        return std::make_tuple(json::field("url", &GltfRecord::url), json::field("size", &GltfRecord::size),
                               json::field("expires", &GltfRecord::expires));
    }
};

// The archive's details come with a good reply; the detail text is used only when the request
// failed.
struct DownloadRecord {
    GltfRecord gltf;
    std::string detail;
    static constexpr auto fields() {
        return std::make_tuple(json::field("gltf", &DownloadRecord::gltf),
                               json::field("detail", &DownloadRecord::detail));
    }
};

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// One piece of a URL path: RFC 3986 unreserved bytes kept, every other byte as %XX.
std::string pathSegment(const std::string& text) {
    std::string escaped;
    // Going through the text as unsigned bytes keeps 0xC3 printing as %C3 and not as a longer,
    // sign-extended number. A slash is escaped too, so "a/b" becomes "a%2Fb" and stays one piece
    // of the path.
    for (const unsigned char c : text) {
        if (unreserved(c)) {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

// The request paths are appended with their own leading slash, so a base ending in "/" or "//"
// would otherwise give a doubled one.
std::string withoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

// curl keeps no cache; the header asks any cache on the way not to answer from what it holds.
void addCachePolicy(net::RequestOptions& options, bool caching) {
    if (!caching) {
        options.headers.push_back({"Cache-Control", "no-cache"});
    }
}

// The order of the list is the order of preference. It takes pointers, so just the chosen text is
// copied; the strings must live until the call returns. With nothing but empty texts the result is
// empty.
std::string firstNonEmpty(std::initializer_list<const std::string*> texts) {
    const auto found =
        std::find_if(texts.begin(), texts.end(), [](const std::string* t) { return !t->empty(); });
    return found == texts.end() ? std::string() : **found;
}

}  // namespace

// Success takes three things together: a request that did not fail, a body that parses, and a
// token that is not empty. The status is filled in either way.
AccessTokenReply tokenReplyOf(const net::Request& request) {
    AccessTokenReply reply;
    reply.status = request.status();
    const auto record = json::readObject<TokenRecord>(request.text());
    if (!request.failed() && record && !record.value().access_token.empty()) {
        reply.success = true;
        reply.accessToken = record.value().access_token;
        return reply;
    }
    const TokenRecord said = record ? record.value() : TokenRecord{};
    const std::string transport = request.failed() ? request.error() : std::string();
    const std::string unreadable = record ? "The service's token reply holds no access token"
                                          : "The service's token reply cannot be read: " + record.error();
    // The service's own words come before the transport's. A refusal that carries the error
    // "invalid_grant" and no description reports "invalid_grant", not the request's error. The
    // last text is never empty, so a failed reply always gives a reason.
    reply.error = firstNonEmpty({&said.error_description, &said.error, &transport, &unreadable});
    return reply;
}

// The body is parsed before the request is tested for failure, because a refused request may
// explain itself in the detail field. An empty or unreadable detail falls back on the request's
// error.
ModelReply modelReplyOf(const net::Request& request, const std::string& uid) {
    ModelReply reply;
    const auto record = json::readObject<DownloadRecord>(request.text());
    if (request.failed()) {
        reply.error = record && !record.value().detail.empty() ? record.value().detail : request.error();
        return reply;
    }
    if (!record) {
        reply.error = "The service's model reply cannot be read: " + record.error();
        return reply;
    }
    const GltfRecord& gltf = record.value().gltf;
    if (gltf.url.empty()) {
        reply.error = "The service's model reply holds no glTF archive address";
        return reply;
    }
    reply.success = true;
    // The size is clamped while still signed: cast directly, -1 would become 18446744073709551615.
    reply.model = {uid, gltf.url, static_cast<std::uint64_t>(std::max(gltf.size, 0LL)),
                   static_cast<long>(gltf.expires)};
    return reply;
}

// Gives neither the token nor the error text, so printing a reply does not reveal the access
// token.
std::string AccessTokenReply::textForm() const {
    return std::string("AccessTokenReply{success: ") + (success ? "true" : "false") +
           ", status: " + std::to_string(status) + "}";
}

// One call to the service. Its handle owns it; the client only looks at it through a weak pointer, so a
// dropped handle ends the transfer and the load with it.
struct ServiceCall::State {
    // Holds a weak view of the owner's lifetime, so a call never keeps its owner alive, and the
    // number of the latest pump at the time of the call.
    State(const engine::Component& owner, std::uint64_t pump)
        : ownerAlive(owner.lifetime()), madeInPump(pump) {}
    // Not copyable: ImportCall gives the loader callbacks that hold its address.
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    // Moves the call on; true once its callback has run.
    virtual bool advance() = 0;
    // Lets go of the work and the callback: the owner is gone.
    virtual void abandon() { request = {}; }

    std::weak_ptr<void> ownerAlive;
    std::uint64_t madeInPump;
    // Set by the client after advance() returns; the call then leaves the client's list at the end
    // of that pump.
    bool finished = false;
    net::RequestHandle request;
};

namespace {

// A call that one request answers: once it is done, the reply is read from it.
template <class Reply>
class RequestCall final : public ServiceCall::State {
  public:
    using Reader = std::function<Reply(const net::Request&)>;

    RequestCall(const engine::Component& owner, std::uint64_t pump, Reader read,
                std::function<void(const Reply&)> reply)
        : State(owner, pump), read_(std::move(read)), reply_(std::move(reply)) {}

    // The reply is a temporary that lives until the callback returns, so a receiver that needs it
    // later must copy it. Returning true marks the call finished, which keeps the callback from
    // running twice.
    bool advance() override {
        if (!request.done()) {
            return false;
        }
        reply_(read_(*request));
        return true;
    }
    // Dropping the callback frees whatever it captured at once, even if the caller holds on to the
    // handle for longer.
    void abandon() override {
        State::abandon();
        reply_ = nullptr;
    }

  private:
    Reader read_;
    std::function<void(const Reply&)> reply_;
};

// Downloads the archive, then hands its bytes to the zip loader and waits for the model's materials.
class ImportCall final : public ServiceCall::State {
  public:
    ImportCall(const engine::Component& owner, std::uint64_t pump, models::ModelLoader& loader,
               std::string name, std::function<void(engine::Object*)> completion)
        : State(owner, pump),
          owner_(owner),
          loader_(loader),
          name_(std::move(name)),
          completion_(std::move(completion)) {}

    // Works in two stages: wait for the download, then wait for the load. The pump that sees the
    // download done starts the load and goes straight on to test it. A failed download or load
    // reaches the completion as a null object.
    bool advance() override {
        if (!loadStarted_) {
            if (!request.done()) {
                return false;
            }
            if (request->failed()) {
                completion_(nullptr);
                return true;
            }
            startLoad();
        }
        // Either flag ends the wait before the load itself is done. The test of done() covers a
        // load that ended without calling back: the completion still runs, with null.
        if (!built_ && !loadFailed_ && !load_.done()) {
            return false;
        }
        completion_(built_ ? root_.get() : nullptr);
        return true;
    }
    void abandon() override {
        load_ = {};
        State::abandon();
        completion_ = nullptr;
    }

  private:
    // The load is this call's own member, so its callbacks never outlive the call they write to.
    void startLoad() {
        // Later passes skip the download stage because of this flag. They have to, as the request
        // is emptied at the end of this method.
        loadStarted_ = true;
        const auto bytes = request->bytes();
        models::LoadCallbacks callbacks;
        // The callbacks just record the outcome. The completion is left to advance(), so it runs
        // inside pump() whenever the loader happens to call back.
        callbacks.onMaterialsReady = [this](const models::LoadContext& context) {
            root_ = engine::ObjectRef(context.rootObject);
            built_ = true;
        };
        callbacks.onError = [this](const models::LoadError&) { loadFailed_ = true; };
        load_ = loader_.loadFromZipBytes(owner_, {bytes.begin(), bytes.end()}, name_, std::move(callbacks),
                                         nullptr, loader_.defaultOptions());
        request = {};  // the loader has its own copy of the bytes
    }

    const engine::Component& owner_;  // alive whenever the client advances the call
    models::ModelLoader& loader_;
    std::string name_;
    std::function<void(engine::Object*)> completion_;
    bool loadStarted_ = false;
    bool built_ = false;
    bool loadFailed_ = false;
    engine::ObjectRef root_;
    models::ModelLoad load_;  // last, so it goes first
};

}  // namespace

// Assigning over a handle that still has a call lets go of that call, as cancel() does.
ServiceCall& ServiceCall::operator=(ServiceCall&& other) noexcept {
    if (this != &other) {
        state_ = std::move(other.state_);
    }
    return *this;
}

ServiceCall::~ServiceCall() = default;

// An empty handle, whether cancelled or moved from, counts as done. So does a call whose owner has
// gone, without waiting for the next pump to notice. Inside a call's own callback this is still
// false, since the finished flag is set after the callback returns.
bool ServiceCall::done() const {
    return !state_ || state_->finished || state_->ownerAlive.expired();
}

// A callback may cancel its own call: pump() holds a second pointer while it advances the call, so
// the state is destroyed only after the callback has returned.
void ServiceCall::cancel() {
    state_.reset();
}

// Keeps references to the HTTP client and the loader, so both must outlive it.
class ModelServiceClient::Impl {
  public:
    Impl(net::HttpClient& http, models::ModelLoader& loader, ModelServiceSettings settings)
        : http_(http),
          loader_(loader),
          baseUrl_(withoutTrailingSlashes(std::move(settings.baseUrl))),
          clientId_(std::move(settings.clientId)) {}

    ServiceCall getAccessToken(const engine::Component& owner, const std::string& email,
                               const std::string& password,
                               std::function<void(const AccessTokenReply&)> reply);
    ServiceCall getModel(const engine::Component& owner, const std::string& uid,
                         std::function<void(const ModelReply&)> reply, bool caching);
    ServiceCall importModel(const engine::Component& owner, const ModelDescription& model,
                            std::function<void(engine::Object*)> completion, bool caching);
    void pump();
    std::size_t pending() const;

    // Empty means not authorised. It is read when a request is made, so a change does not touch
    // requests already under way.
    std::string accessToken;

  private:
    // A call made during a pump waits for the next one, so no callback runs in the frame of its call.
    ServiceCall enlist(std::shared_ptr<ServiceCall::State> state) {
        // The list stores a weak pointer, which leaves the returned handle as the one lasting
        // owner. A caller that discards the handle ends the call.
        calls_.push_back(state);
        return ServiceCall(std::move(state));
    }
    void advance(ServiceCall::State& call);

    net::HttpClient& http_;
    models::ModelLoader& loader_;
    std::string baseUrl_;
    std::string clientId_;
    std::uint64_t pumps_ = 0;
    std::vector<std::weak_ptr<ServiceCall::State>> calls_;
};

ServiceCall ModelServiceClient::Impl::getAccessToken(const engine::Component& owner, const std::string& email,
                                                     const std::string& password,
                                                     std::function<void(const AccessTokenReply&)> reply) {
    net::Form form;
    form.add("grant_type", "password");
    form.add("username", email);
    form.add("password", password);
    form.add("client_id", clientId_);
    auto call =
        std::make_shared<RequestCall<AccessTokenReply>>(owner, pumps_, tokenReplyOf, std::move(reply));
    // Keeping the error body lets tokenReplyOf() read the service's reason out of a refused
    // sign-in.
    call->request = http_.post(baseUrl_ + "/oauth2/token/", form, {.keepErrorBody = true});
    return enlist(std::move(call));
}

ServiceCall ModelServiceClient::Impl::getModel(const engine::Component& owner, const std::string& uid,
                                               std::function<void(const ModelReply&)> reply, bool caching) {
    net::RequestOptions options{.keepErrorBody = true};
    if (!accessToken.empty()) {
        options.headers.push_back({"Authorization", "Bearer " + accessToken});
    }
    addCachePolicy(options, caching);
    // The uid is copied into the reader because it runs in a later pump, when the caller's string
    // may be gone.
    auto read = [uid](const net::Request& request) { return modelReplyOf(request, uid); };
    auto call = std::make_shared<RequestCall<ModelReply>>(owner, pumps_, std::move(read), std::move(reply));
    call->request = http_.get(baseUrl_ + "/v3/models/" + pathSegment(uid) + "/download", options);
    return enlist(std::move(call));
}

// The archive's address is pre-signed for a short time: it goes without the bearer token.
ServiceCall ModelServiceClient::Impl::importModel(const engine::Component& owner,
                                                  const ModelDescription& model,
                                                  std::function<void(engine::Object*)> completion,
                                                  bool caching) {
    auto call =
        std::make_shared<ImportCall>(owner, pumps_, loader_, model.uid + ".zip", std::move(completion));
    // A refused address becomes a request that has already finished with an error. The caller then
    // hears of it as of any failed download: a null object from a later pump, not a callback from
    // within importModel().
    if (const auto address = net::checkWebAddress(model.archiveUrl, "downloaded"); !address) {
        auto refused = std::make_unique<net::Request>(model.archiveUrl);
        refused->finish(net::Result::ConnectionError, 0, address.error());
        call->request = net::RequestHandle(std::move(refused));
    } else {
        net::RequestOptions options;
        addCachePolicy(options, caching);
        call->request = http_.get(model.archiveUrl, options);
    }
    return enlist(std::move(call));
}

void ModelServiceClient::Impl::advance(ServiceCall::State& call) {
    // The owner is tested before each step because ImportCall uses it by reference and callbacks
    // may reach into it. An abandoned call is marked finished so that the pump drops it.
    if (call.ownerAlive.expired()) {
        call.abandon();
        call.finished = true;
        return;
    }
    call.finished = call.advance();
}

void ModelServiceClient::Impl::pump() {
    // The count goes up before the pass. A call made before the first pump carries 0, and 0 < 1
    // lets that pump advance it; one made by a callback during that pump carries 1 and waits for
    // pump 2.
    const std::uint64_t pump = ++pumps_;
    // By index: a callback may make new calls, which this pass leaves for the next.
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        // The local shared pointer keeps the call alive through its callback, even if that drops
        // the handle. Being a copy, it also stays valid when a new call makes the list reallocate.
        const auto call = calls_[i].lock();
        if (call && !call->finished && call->madeInPump < pump) {
            advance(*call);
        }
    }
    // Removal waits until the pass is over, so the indexes above stay valid. It also clears out
    // calls whose handle was dropped.
    std::erase_if(calls_, [](const std::weak_ptr<ServiceCall::State>& weak) {
        const auto call = weak.lock();
        return !call || call->finished;
    });
}

// A call whose owner has gone stops counting at once, though it stays in the list until the next
// pump. Calls made during a pump count right away.
std::size_t ModelServiceClient::Impl::pending() const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](const auto& weak) {
        const auto call = weak.lock();
        return call && !call->finished && !call->ownerAlive.expired();
    }));
}

ModelServiceClient::ModelServiceClient(net::HttpClient& http, models::ModelLoader& loader,
                                       ModelServiceSettings settings)
    : impl_(std::make_unique<Impl>(http, loader, std::move(settings))) {}

// Defined here because destroying the unique_ptr needs the complete Impl. Calls still open remain
// with their handles, but nothing advances them any more, so their callbacks do not run.
ModelServiceClient::~ModelServiceClient() = default;

ServiceCall ModelServiceClient::getAccessToken(const engine::Component& owner, const std::string& email,
                                               const std::string& password,
                                               std::function<void(const AccessTokenReply&)> reply) {
    return impl_->getAccessToken(owner, email, password, std::move(reply));
}

// Replaces any earlier token; an empty string takes the authorisation away again.
void ModelServiceClient::authorise(std::string accessToken) {
    impl_->accessToken = std::move(accessToken);
}

bool ModelServiceClient::authorised() const {
    return !impl_->accessToken.empty();
}

ServiceCall ModelServiceClient::getModel(const engine::Component& owner, const std::string& uid,
                                         std::function<void(const ModelReply&)> reply, bool caching) {
    return impl_->getModel(owner, uid, std::move(reply), caching);
}

ServiceCall ModelServiceClient::importModel(const engine::Component& owner, const ModelDescription& model,
                                            std::function<void(engine::Object*)> completion, bool caching) {
    return impl_->importModel(owner, model, std::move(completion), caching);
}

void ModelServiceClient::pump() {
    impl_->pump();
}

std::size_t ModelServiceClient::pending() const {
    return impl_->pending();
}

}  // namespace modelservice
