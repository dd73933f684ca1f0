// The 3D-model hosting service client against the loopback server: the token grant, the model's download
// description, the import through the zip loader, and when callbacks run.

#include "platform/modelservice/model_service_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/models/model_data.h"
#include "platform/models/model_loader.h"
#include "platform/net/http_client.h"
#include "support/loopback_server.h"
#include "support/zip_archive.h"

namespace {

using testsupport::RecordedRequest;
using testsupport::Reply;

// The server matches whole paths, so these repeat the "/model-service" prefix that base() puts
// into the client's settings.
constexpr const char* kTokenPath = "/model-service/oauth2/token/";
constexpr const char* kModelPath = "/model-service/v3/models/b0x/download";
constexpr const char* kArchivePath = "/archives/box.zip";
// Each odd character would be damaged if the form were not escaped: "&" and "=" would split the
// field, "+" would be read as a space, and the two bytes of the o-umlaut are not ASCII. The escape
// \xB6 ends where it does only because "r" is no hex digit.
constexpr const char* kPassword = "p&ss=w\xC3\xB6rd +1";
constexpr const char* kToken = "t0k3n-5ecr3t-9f8e7d";
// A model installed with assimp's own test files. The import tests that read it need it on the
// machine.
constexpr const char* kBoxGltf = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf";

// Has no behaviour; it gives the calls a component whose life they can be tied to.
class Owner : public engine::Component {};

// Gives the first header with exactly this name. An absent header is nullopt, which the tests must
// tell apart from one sent with an empty value.
std::optional<std::string> headerOf(const RecordedRequest& request, const std::string& name) {
    const auto found = std::find_if(request.headers.begin(), request.headers.end(),
                                    [&name](const auto& header) { return header.first == name; });
    return found == request.headers.end() ? std::nullopt : std::optional(found->second);
}

Reply json(int status, std::string body) {
    return Reply{.status = status, .body = std::move(body), .contentType = "application/json"};
}

// A missing file is reported but does not stop the test; the caller then goes on with an empty
// string, so look for this message first when an import fails.
std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "missing " << file;
    return {std::istreambuf_iterator<char>(in), {}};
}

// An engine whose frame pumps the HTTP client, the loader and the service client, on a loopback server
// that stands for the service.
class ModelServiceClientTest : public ::testing::Test {
  protected:
    // With the two milliseconds of sleep after each frame, 3000 frames give the server at least
    // six seconds to answer.
    static constexpr int kMaxFrames = 3000;

    // The HTTP client is pumped first, then the loader, then the service client, so a finished
    // response can pass along the chain within one frame. The scene must be registered and loaded
    // before the owner is added, since the owner lives in the active scene. The scene's object
    // holds the component; owner_ only points to it.
    ModelServiceClientTest() {
        engine_.log().addSink(log_);
        engine_.addPump([this] {
            http_.pump();
            loader_.pump();
            client_.pump();
        });
        engine_.registerScene("Models", [](engine::Scene&) {});
        engine_.loadSceneNow("Models");
        owner_ = &engine_.activeScene()->addObject("Owner").addComponent<Owner>();
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.tick(1.0 / 30.0);
    }

    // Sleeps between frames because the server answers in real time, which the engine's simulated
    // 1/30 second steps do not advance. The condition is asked before each frame, so nothing is
    // ticked if it already holds, and once more at the end, so success in the very last frame
    // still counts.
    bool tickUntil(const std::function<bool()>& finished) {
        for (int i = 0; i < kMaxFrames && !finished(); ++i) {
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return finished();
    }

    // Turns the callback into a return value by ticking until it has run. If the frames run out
    // the result is empty, which callers catch with ASSERT_TRUE before they read it.
    std::optional<modelservice::AccessTokenReply> token(const std::string& password = kPassword) {
        std::optional<modelservice::AccessTokenReply> reply;
        const auto call = client_.getAccessToken(*owner_, "models@brivanta.test", password,
                                                 [&reply](const auto& r) { reply = r; });
        tickUntil([&reply] { return reply.has_value(); });
        return reply;
    }

    // Works as token() does. Caching is off by default, so repeated requests in one test are not
    // meant to be answered from a cache.
    std::optional<modelservice::ModelReply> model(const std::string& uid = "b0x", bool caching = false) {
        std::optional<modelservice::ModelReply> reply;
        const auto call = client_.getModel(
            *owner_, uid, [&reply](const auto& r) { reply = r; }, caching);
        tickUntil([&reply] { return reply.has_value(); });
        return reply;
    }

    // The completions of one import: each root it was given, null for none.
    std::vector<engine::Object*> import(const std::string& archiveUrl) {
        std::vector<engine::Object*> roots;
        const auto call = client_.importModel(
            *owner_, {"box", archiveUrl, 0, 300}, [&roots](engine::Object* root) { roots.push_back(root); },
            false);
        // Waits for the handle, not for the callback, so a call that ends without completing does
        // not use up all the frames. The three extra frames give a wrong second completion the
        // chance to be recorded.
        tickUntil([&call] { return call.done(); });
        tick(3);
        return roots;
    }

    std::string base() const { return server_.base() + "/model-service"; }

    // The order of these members matters. The client's initialiser calls base(), which reads
    // server_, and takes http_ and loader_ by reference, so all three must be declared before it.
    // Destruction runs the other way, so the client goes before what it refers to.
    engine::Engine engine_;
    std::shared_ptr<engine::MemorySink> log_ = std::make_shared<engine::MemorySink>();
    testsupport::LoopbackServer server_;
    net::CurlHttpClient http_{net::HttpSettings{}};
    models::ModelLoader loader_;
    modelservice::ModelServiceClient client_{http_, loader_, {base(), "brivanta-demo"}};
    Owner* owner_ = nullptr;
};

TEST_F(ModelServiceClientTest, TokenRequestPostsThePasswordGrantAndReadsTheToken) {
    server_.reply(kTokenPath, json(200, std::string(R"({"access_token": ")") + kToken +
                                            R"(", "token_type": "Bearer", "expires_in": 36000})"));
    const auto reply = token();

    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->success);
    EXPECT_EQ(reply->accessToken, kToken);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->textForm(), "AccessTokenReply{success: true, status: 200}");
    const auto sent = server_.requestsTo(kTokenPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The server hands over decoded fields, so finding the password unchanged shows that it was
    // escaped properly. Comparing whole vectors also fixes the order of the fields and rules out
    // extra ones.
    const std::vector<std::pair<std::string, std::string>> fields = {{"grant_type", "password"},
                                                                     {"username", "models@brivanta.test"},
                                                                     {"password", kPassword},
                                                                     {"client_id", "brivanta-demo"}};
    EXPECT_EQ(sent[0].fields, fields);
    // Nothing has been authorised yet, so there is no token to send with the request for one.
    EXPECT_EQ(headerOf(sent[0], "Authorization"), std::nullopt);
}

// The error is compared by its beginning, because parser and transfer errors go on with details
// that are not fixed here.
struct RefusedTokenCase {
    const char* label;
    Reply reply;
    long status;
    std::string error;  // the reply's error starts with it
};

TEST_F(ModelServiceClientTest, RefusedTokenCarriesTheServicesOwnReason) {
    // The cases follow an order of preference: the service's description, else its error code,
    // else the transport's text. The last three have status 200 and still fail. In the one cut
    // short the status line arrived before the connection broke, so the status alone does not mean
    // success.
    const std::vector<RefusedTokenCase> cases = {
        {"wrong password",
         json(401, R"({"error": "invalid_grant", "error_description": "Invalid credentials given."})"), 401,
         "Invalid credentials given."},
        {"error without description", json(400, R"({"error": "unsupported_grant_type"})"), 400,
         "unsupported_grant_type"},
        {"error page", Reply{.status = 500, .body = "<html>down</html>"}, 500,
         "The requested URL returned error: 500"},
        {"success without token", json(200, R"({"token_type": "Bearer"})"), 200,
         "The service's token reply holds no access token"},
        {"success not JSON", Reply{.body = "access_token=abc"}, 200,
         "The service's token reply cannot be read: "},
        {"reply cut short", Reply{.dropped = true}, 200, "transfer closed"},
    };
    for (const RefusedTokenCase& c : cases) {
        // Replaces the answer set for this path by the case before.
        server_.reply(kTokenPath, c.reply);
        const auto reply = token();

        ASSERT_TRUE(reply) << c.label;
        EXPECT_FALSE(reply->success) << c.label;
        EXPECT_EQ(reply->accessToken, "") << c.label;
        EXPECT_EQ(reply->status, c.status) << c.label;
        EXPECT_TRUE(reply->error.starts_with(c.error)) << c.label << ": " << reply->error;
        EXPECT_EQ(reply->textForm(),
                  "AccessTokenReply{success: false, status: " + std::to_string(c.status) + "}")
            << c.label;
    }
}

TEST_F(ModelServiceClientTest, ModelRequestCarriesTheBearerTokenOnceAuthorised) {
    // Nothing fetches this address: asking for a model only reads its description, and the import
    // is a separate call.
    server_.reply(kModelPath, json(200, R"({"gltf": {"url": "http://127.0.0.1:1/a.zip"}})"));
    EXPECT_FALSE(client_.authorised());
    ASSERT_TRUE(model());
    client_.authorise(kToken);
    EXPECT_TRUE(client_.authorised());
    // This second request differs from the first in two ways, the token and the caching, and the
    // header checks below look at each by itself.
    ASSERT_TRUE(model("b0x", true));

    const auto sent = server_.requestsTo(kModelPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(headerOf(sent[0], "Authorization"), std::nullopt);
    EXPECT_EQ(headerOf(sent[1], "Authorization"), std::string("Bearer ") + kToken);
    // Caching off asks the caches on the way not to answer; on, the request says nothing of caches.
    EXPECT_EQ(headerOf(sent[0], "Cache-Control"), "no-cache");
    EXPECT_EQ(headerOf(sent[1], "Cache-Control"), std::nullopt);
}

// The server decodes "%2F" and "/" alike, so only the target as sent shows that the identifier stays one
// path piece.
TEST_F(ModelServiceClientTest, ModelIdentifierIsEscapedIntoOnePathPiece) {
    // Unescaped, "?" would begin a query, "/" would add a path piece and "%" would begin an
    // escape. Escaped they become %3F, %2F and %25, and the space becomes %20.
    const std::string uid = "a b?c/d%e";
    // The answer is set under the decoded path, because that is what the server matches.
    server_.reply("/model-service/v3/models/" + uid + "/download", json(404, R"({"detail": "Not found."})"));
    const auto reply = model(uid);

    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error, "Not found.");
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].path, "/model-service/v3/models/" + uid + "/download");
    EXPECT_EQ(server_.requests()[0].target, "/model-service/v3/models/a%20b%3Fc%2Fd%25e/download");
}

// One field serves both outcomes, so a new failure case must give at least the start of its error
// text, or it is taken for a success.
struct ModelCase {
    const char* label;
    Reply reply;
    std::string error;  // empty for success; else the reply's error starts with it
};

TEST_F(ModelServiceClientTest, ModelReplyIsTheDescriptionOrTheReasonItCannotBeHad) {
    // A 200 reply is not enough: the body must parse and hold a "gltf" entry whose address is not
    // empty. An archive in another format does not stand in for it.
    const std::vector<ModelCase> cases = {
        {"described",
         json(200, R"({"gltf": {"url": "https://cdn.example/box.zip?sig=1", "size": 1234, "expires": 300}})"),
         ""},
        {"token refused", json(401, R"({"detail": "Invalid token."})"), "Invalid token."},
        {"unknown model", json(404, R"({"detail": "Not found."})"), "Not found."},
        {"error without detail", Reply{.status = 503, .body = "busy"},
         "The requested URL returned error: 503"},
        {"malformed JSON", json(200, R"({"gltf": {"url": )"), "The service's model reply cannot be read: "},
        {"no glTF entry", json(200, R"({"usdz": {"url": "https://cdn.example/box.usdz"}})"),
         "The service's model reply holds no glTF archive address"},
        {"empty URL", json(200, R"({"gltf": {"url": "", "size": 3}})"),
         "The service's model reply holds no glTF archive address"},
    };
    client_.authorise(kToken);
    for (const ModelCase& c : cases) {
        server_.reply(kModelPath, c.reply);
        const auto reply = model();

        ASSERT_TRUE(reply) << c.label;
        EXPECT_EQ(reply->success, c.error.empty()) << c.label;
        // For the successful case the expected beginning is empty and matches any text, so that
        // case rests on the success flag and the fields below.
        EXPECT_TRUE(reply->error.starts_with(c.error)) << c.label << ": " << reply->error;
        if (c.error.empty()) {
            EXPECT_EQ(reply->model.uid, "b0x");
            EXPECT_EQ(reply->model.archiveUrl, "https://cdn.example/box.zip?sig=1");
            EXPECT_EQ(reply->model.size, 1234u);
            // The identifier is not in the service's reply; it comes from the request. The other
            // fields are read from the "gltf" entry.
            EXPECT_EQ(reply->model.expiresSeconds, 300);
        }
    }
}

// Each reply runs in a pump after the call's own, so a call made by a callback waits for the next
// frame; later frames run nothing again.
TEST(ModelServiceCallbackTest, RepliesRunOnceInALaterFrame) {
    engine::Engine engine;
    net::OfflineHttpClient offline;  // every request is done at once
    models::ModelLoader loader;
    modelservice::ModelServiceClient client(offline, loader, {});
    engine.addPump([&client] { client.pump(); });
    engine.registerScene("Models", [](engine::Scene&) {});
    engine.loadSceneNow("Models");
    Owner& owner = engine.activeScene()->addObject("Owner").addComponent<Owner>();

    int tokenReplies = 0;
    int modelReplies = 0;
    // Declared outside the callback that fills it, so the handle outlives the callback and can be
    // asked later whether its call is done.
    modelservice::ServiceCall modelCall;
    const auto tokenCall = client.getAccessToken(owner, "e", "p", [&](const modelservice::AccessTokenReply&) {
        ++tokenReplies;
        modelCall = client.getModel(
            owner, "b0x", [&](const modelservice::ModelReply&) { ++modelReplies; }, false);
    });
    // The offline client has finished the request already, yet the callback must not run inside
    // getAccessToken: the caller would be called back before it had its handle.
    EXPECT_EQ(tokenReplies, 0);
    EXPECT_EQ(client.pending(), 1u);

    // This frame's pump delivers the token reply, and the callback starts the model call. That
    // call is also finished at once, but its reply must wait, so a callback that keeps making
    // calls cannot hold up a frame.
    engine.tick(1.0 / 30.0);
    EXPECT_EQ(tokenReplies, 1);
    EXPECT_TRUE(tokenCall.done());
    EXPECT_EQ(modelReplies, 0);
    EXPECT_FALSE(modelCall.done());

    // The first of these frames delivers the model reply. The second shows that neither reply is
    // delivered again.
    engine.tick(1.0 / 30.0);
    engine.tick(1.0 / 30.0);
    EXPECT_EQ(tokenReplies, 1);
    EXPECT_EQ(modelReplies, 1);
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(ModelServiceClientTest, NoReplyRunsOnceTheOwnerOrTheHandleIsGone) {
    // The delay keeps both calls waiting for an answer while one is cancelled and the other loses
    // its owner.
    server_.reply(
        kTokenPath,
        Reply{.status = 200, .body = R"({"access_token": "x"})", .delay = std::chrono::milliseconds(100)});
    int replies = 0;
    auto dropped = client_.getAccessToken(*owner_, "e", "p", [&replies](const auto&) { ++replies; });
    const auto orphaned = client_.getAccessToken(*owner_, "e", "p", [&replies](const auto&) { ++replies; });
    EXPECT_EQ(client_.pending(), 2u);
    tick();

    // Cancelling takes effect at once, with no frame in between.
    dropped.cancel();
    EXPECT_TRUE(dropped.done());
    // The loss of the owner is checked for after the next frame, unlike a cancel. That frame must
    // also take both calls off the pending count.
    owner_->object().destroy();
    tick();
    EXPECT_TRUE(orphaned.done());
    EXPECT_EQ(client_.pending(), 0u);

    // Waits well past the 100 milliseconds of delay and then runs ten frames, so answers that come
    // late would be counted if anything still listened for them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tick(10);
    EXPECT_EQ(replies, 0);
}

TEST_F(ModelServiceClientTest, ImportBuildsTheArchivesModelWithoutTheToken) {
    server_.reply(kArchivePath,
                  Reply{.body = testsupport::zipArchive({{"BoxTextured.gltf", readFile(kBoxGltf)}}),
                        .contentType = "application/zip"});
    // Authorised on purpose: without a token to leak, the header check at the end would prove
    // nothing.
    client_.authorise(kToken);
    const auto roots = import(server_.base() + kArchivePath);

    ASSERT_EQ(roots.size(), 1u);
    ASSERT_NE(roots[0], nullptr);
    EXPECT_EQ(&roots[0]->scene(), engine_.activeScene());
    const auto* built = roots[0]->component<models::Model>();
    ASSERT_NE(built, nullptr);
    // A box has 6 sides with 4 vertices and 2 triangles each, which makes 24 vertices and 12
    // faces.
    EXPECT_EQ(built->vertexCount(), 24u);
    EXPECT_EQ(built->faceCount(), 12u);
    const auto sent = server_.requestsTo(kArchivePath);
    ASSERT_EQ(sent.size(), 1u);
    // The archive's address comes from a reply and may lead to another host, so the token must not
    // go with the download, even here where the host is the same.
    EXPECT_EQ(headerOf(sent[0], "Authorization"), std::nullopt);
}

TEST_F(ModelServiceClientTest, FailedImportCompletesWithNothing) {
    server_.reply("/archives/missing.zip", Reply{.status = 404, .body = "no"});
    server_.reply("/archives/text.zip", Reply{.body = "this is no zip archive"});
    // A working archive is served here although no case should reach it. If the address without a
    // scheme were fetched after all, the import would succeed and the comparison would fail.
    server_.reply(kArchivePath,
                  Reply{.body = testsupport::zipArchive({{"BoxTextured.gltf", readFile(kBoxGltf)}}),
                        .contentType = "application/zip"});
    const std::string hostAndPort = "127.0.0.1:" + std::to_string(server_.port());
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"download refused", server_.base() + "/archives/missing.zip"},
        {"not a zip", server_.base() + "/archives/text.zip"},
        {"not a web address", "file:///etc/passwd"},
        // curl would guess "http" for an address without a scheme and fetch the archive.
        {"no scheme", hostAndPort + kArchivePath},
    };
    for (const auto& [label, url] : cases) {
        // The expected vector has one element, a null pointer: a failed import still completes,
        // and does so once. An empty vector would mean that the callback never ran.
        EXPECT_EQ(import(url), std::vector<engine::Object*>{nullptr}) << label;
    }
    // Just the first two cases may reach the server. The other two addresses must be refused
    // before a request is made.
    EXPECT_EQ(server_.requests().size(), 2u);
    EXPECT_TRUE(server_.requestsTo(kArchivePath).empty());
}

// The whole chain, with every failure that could echo the secrets, leaves them out of the log and the texts.
TEST_F(ModelServiceClientTest, PasswordAndTokenReachNoLogLineNorText) {
    server_.reply(kTokenPath, json(200, std::string(R"({"access_token": ")") + kToken + R"("})"));
    server_.reply(kModelPath, json(401, R"({"detail": "Invalid token."})"));
    const auto granted = token();
    ASSERT_TRUE(granted && granted->success);
    client_.authorise(granted->accessToken);
    const auto refused = model();
    // The line break would end the header and start a second one. The client must refuse such a
    // token, and its error may name the header but not quote the value.
    client_.authorise(std::string(kToken) + "\r\nX-Forged: 1");
    const auto malformed = model();
    // From here the token path refuses, so the next call covers a failure of the request that
    // carries the password.
    server_.reply(kTokenPath, json(401, R"({"error": "invalid_grant"})"));
    const auto denied = token();

    ASSERT_TRUE(refused && malformed && denied);
    EXPECT_EQ(malformed->error, "A request header is malformed: \"Authorization\"");
    for (const std::string& text :
         {refused->error, malformed->error, denied->error, denied->textForm(), granted->textForm()}) {
        EXPECT_EQ(text.find(kToken), std::string::npos) << text;
        EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    }
    // The sink was added in the fixture's constructor, before the first request, so its entries
    // cover the whole chain.
    for (const engine::LogEntry& entry : log_->entries()) {
        EXPECT_EQ(entry.text.find(kToken), std::string::npos) << entry.text;
        // Looks for the first four characters only, so a log line that cuts the password short is
        // caught as well.
        EXPECT_EQ(entry.text.find("p&ss"), std::string::npos) << entry.text;
    }
}

}  // namespace
