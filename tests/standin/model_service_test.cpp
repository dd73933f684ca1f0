// The 3D-model hosting service's token, download description and archive for the demo model.

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/models/model_data.h"
#include "platform/models/model_loader.h"
#include "platform/text/base64.h"
#include "standin_fixture.h"
#include "support/zip_archive.h"

namespace standin::testing {
namespace {

// The one model the tests expect to exist; the uid "a1b2c3" stands for a model that is not there.
constexpr const char* kUid = "b0x5e7c0ffee42";
constexpr const char* kTokenPath = "/model-service/oauth2/token/";

struct Account {
    std::string email;
    std::string password;
};

// Reads the account from the demo data, so the tests follow a change of it. A missing field makes
// at() throw, which fails the calling test.
Account demoAccount() {
    const nlohmann::json account = demoJson("model-service-account.json");
    return {account.at("email"), account.at("password")};
}

// The defaults form the grant that is accepted. A refusal case changes one argument and leaves the
// others valid, so the refusal can only come from that field.
httplib::Params grant(const Account& account, const std::string& clientId = "brivanta-demo",
                      const std::string& grantType = "password") {
    return {{"grant_type", grantType},
            {"username", account.email},
            {"password", account.password},
            {"client_id", clientId}};
}

class ModelServiceTest : public StandinTest {
  protected:
    // Asks for a new grant on every call; keep the result when several requests must carry the
    // same token.
    std::string token() { return postJson(kTokenPath, grant(demoAccount())).at("access_token"); }

    // An empty authorization sends no header at all, which is a different request from one with an
    // empty header. The value is sent as given, so the caller adds the "Bearer " scheme.
    httplib::Result download(const std::string& uid, const std::string& authorization) {
        httplib::Headers headers;
        if (!authorization.empty()) {
            headers.emplace("Authorization", authorization);
        }
        return client_->Get("/model-service/v3/models/" + uid + "/download", headers);
    }
};

TEST_F(ModelServiceTest, DemoAccountIsGrantedAFreshBearerTokenEachTime) {
    const nlohmann::json first = postJson(kTokenPath, grant(demoAccount()));
    const nlohmann::json second = postJson(kTokenPath, grant(demoAccount()));

    EXPECT_EQ(first.at("token_type"), "Bearer");
    EXPECT_GT(first.at("expires_in").get<long>(), 0);
    EXPECT_GE(first.at("access_token").get<std::string>().size(), 32u);
    // Two grants to the same account must differ, so a fixed token in the server would fail here.
    EXPECT_NE(first.at("access_token"), second.at("access_token"));
}

struct RefusalCase {
    const char* label;
    httplib::Params form;
    int status;
    std::string error;
    std::string description;
};

// A wrong password and an unknown user get the same status and texts, so the reply does not tell
// which of the two was wrong. A wrong client is also a 401 but has its own error, and a wrong
// grant type is a 400.
TEST_F(ModelServiceTest, WrongGrantsAreRefusedWithTheOAuthError) {
    const Account account = demoAccount();
    const std::vector<RefusalCase> cases = {
        {"wrong password", grant({account.email, account.password + "x"}), 401, "invalid_grant",
         "Invalid credentials given."},
        {"unknown user", grant({"nobody@brivanta.test", account.password}), 401, "invalid_grant",
         "Invalid credentials given."},
        {"password of another case", grant({account.email, "MODELO-DEMO-7"}), 401, "invalid_grant",
         "Invalid credentials given."},
        {"other client", grant(account, "someone-else"), 401, "invalid_client",
         "Invalid client_id parameter value."},
        {"other grant", grant(account, "brivanta-demo", "client_credentials"), 400, "unsupported_grant_type",
         "Only the password grant is offered."},
    };
    for (const RefusalCase& c : cases) {
        const auto result = postRaw(kTokenPath, c.form);
        ASSERT_TRUE(result) << c.label;
        EXPECT_EQ(result->status, c.status) << c.label;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << c.label;
        const nlohmann::json body = nlohmann::json::parse(result->body);
        EXPECT_EQ(body.at("error"), c.error) << c.label;
        EXPECT_EQ(body.at("error_description"), c.description) << c.label;
        // A refusal must not hand out a token beside its error.
        EXPECT_FALSE(body.contains("access_token")) << c.label;
    }
}

TEST_F(ModelServiceTest, DownloadIsDescribedOnlyToABearerOfAGrantedToken) {
    // One granted token serves the cases and the final success, so the refusals that carry it come
    // from the missing scheme or the other uid and not from the token itself.
    const std::string granted = token();
    struct Case {
        const char* label;
        std::string uid;
        std::string authorization;
        int status;
        std::string detail;
    };
    // The token is judged by its whole header value: the granted one without "Bearer " is as
    // invalid as none. With a valid header the uid decides, and an unknown one is 404 instead of
    // 401.
    const std::vector<Case> cases = {
        {"no token", kUid, "", 401, "Invalid token."},
        {"token never granted", kUid, "Bearer 0123456789abcdef", 401, "Invalid token."},
        {"granted token without its scheme", kUid, granted, 401, "Invalid token."},
        {"another model", "a1b2c3", "Bearer " + granted, 404, "Not found."},
    };
    for (const Case& c : cases) {
        const auto result = download(c.uid, c.authorization);
        ASSERT_TRUE(result) << c.label;
        EXPECT_EQ(result->status, c.status) << c.label;
        // Compares the whole object, so an extra field beside "detail" fails as well.
        EXPECT_EQ(nlohmann::json::parse(result->body), nlohmann::json({{"detail", c.detail}})) << c.label;
    }

    const auto described = download(kUid, "Bearer " + granted);
    ASSERT_TRUE(described);
    ASSERT_EQ(described->status, 200) << described->body;
    const nlohmann::json gltf = nlohmann::json::parse(described->body).at("gltf");
    // The address is absolute and built on the server's own base, so a client can fetch it as it
    // stands.
    EXPECT_EQ(gltf.at("url"), base() + "/model-service/archives/" + kUid + ".zip");
    EXPECT_EQ(gltf.at("expires"), 300);

    // This request is given no token: the archive is fetched by its address alone. The size
    // announced in the description must equal the bytes that arrive.
    const auto archive = get("/model-service/archives/" + std::string(kUid) + ".zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ(gltf.at("size").get<std::size_t>(), archive->body.size());
}

// The archive stands on its own: one glTF whose buffer and texture are both inside it.
TEST_F(ModelServiceTest, ArchiveIsAZipOfAGltfWithItsTextureEmbedded) {
    const auto result = get("/model-service/archives/" + std::string(kUid) + ".zip");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/zip");

    const auto entries = testsupport::unzipArchive(result->body);
    // Exactly one entry, so a texture or buffer stored as a separate file in the zip fails here.
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries.contains("box.gltf"));
    const nlohmann::json model = nlohmann::json::parse(entries.at("box.gltf"));
    EXPECT_EQ(model.at("asset").at("version"), "2.0");
    EXPECT_TRUE(model.at("buffers").at(0).at("uri").get<std::string>().starts_with("data:"));
    const std::string imageUri = model.at("images").at(0).at("uri");
    const std::string prefix = "data:image/png;base64,";
    // Prints only the first 40 characters on failure, as the URI holds a whole image in base64.
    ASSERT_TRUE(imageUri.starts_with(prefix)) << imageUri.substr(0, 40);
    // Decodes only what follows the prefix. The view points into imageUri, which has to stay alive
    // during the call.
    const auto image = text::decodeBase64(std::string_view(imageUri).substr(prefix.size()));
    ASSERT_TRUE(image);
    // The embedded texture must be byte for byte the picture in the media folder, so replacing
    // that file means rebuilding the archive's model too.
    EXPECT_EQ(std::string(image->begin(), image->end()), readFile(demoDir() / "media" / "picture.png"));

    const auto other = get("/model-service/archives/a1b2c3.zip");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

// What the app would build from the archive: the box, its texture decoded from the data URI.
TEST_F(ModelServiceTest, ArchiveLoadsThroughTheZipLoader) {
    const auto archive = get("/model-service/archives/" + std::string(kUid) + ".zip");
    ASSERT_TRUE(archive);
    engine::Engine engine;
    auto log = std::make_shared<engine::MemorySink>();
    engine.log().addSink(log);
    models::ModelLoader loader;
    // Loading advances through the loader's pump, which is registered with the engine so that the
    // tick loop below drives it.
    engine.addPump([&loader] { loader.pump(); });
    // The scene is empty and serves only to hold the object whose component owns the load.
    engine.registerScene("Box", [](engine::Scene&) {});
    engine.loadSceneNow("Box");
    const auto& owner = engine.activeScene()->addObject("Owner").addComponent<engine::Component>();

    engine::Object* root = nullptr;
    std::string error;
    models::LoadCallbacks callbacks;
    // The callbacks write into the locals above by reference, and the loop below ends as soon as
    // either root or error is set.
    callbacks.onMaterialsReady = [&root](const models::LoadContext& context) { root = context.rootObject; };
    callbacks.onError = [&error](const models::LoadError& e) { error = e.message + ": " + e.innerException; };
    const auto load = loader.loadFromZipBytes(owner, {archive->body.begin(), archive->body.end()}, "box.zip",
                                              std::move(callbacks), nullptr, loader.defaultOptions());
    // Gives the load up to 3000 frames. Each sleeps at least 1 ms, so real time is 3 s or more,
    // while the engine is told 3000 / 30 = 100 s. The sleep leaves time for work outside this
    // thread.
    for (int frame = 0; frame < 3000 && root == nullptr && error.empty(); ++frame) {
        engine.tick(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // With an empty error text this failure means that the frames ran out.
    ASSERT_NE(root, nullptr) << error;
    const auto* model = root->component<models::Model>();
    ASSERT_NE(model, nullptr);
    // A box has 6 sides. With 4 corners of its own per side that makes 24 vertices, and 2
    // triangles per side make 12 faces.
    EXPECT_EQ(model->vertexCount(), 24u);
    EXPECT_EQ(model->faceCount(), 12u);
    const auto& materials = model->materials();
    // Found by name, so the test does not depend on the order or number of the materials.
    const auto picture = std::find_if(materials.begin(), materials.end(),
                                      [](const models::MaterialInfo& m) { return m.name == "Picture"; });
    ASSERT_NE(picture, materials.end());
    ASSERT_EQ(picture->textures.size(), 1u);
    const models::MaterialTexture& texture = picture->textures[0];
    EXPECT_EQ(texture.origin, models::TextureOrigin::Embedded);
    ASSERT_NE(texture.texture, nullptr);
    EXPECT_EQ(texture.texture->width, 16);
    // The load must also leave no warning in the engine's log, which the memory sink has collected
    // since before the loader was made.
    EXPECT_EQ(log->count(engine::LogLevel::Warning), 0u);
}

// Runs against its own logging server and client instead of the fixture's, so the log holds just
// the two requests made here.
TEST(ModelServiceLogTest, RequestLogHoldsNeitherPasswordNorToken) {
    LoggingStandin server;
    httplib::Client client("127.0.0.1", server.port());
    const Account account = demoAccount();
    const auto granted = client.Post(kTokenPath, grant(account));
    ASSERT_TRUE(granted);
    const std::string token = nlohmann::json::parse(granted->body).at("access_token");
    // Waits for the first request's line before sending the second, so that the lines are compared
    // in a known order.
    ASSERT_TRUE(server.waitForLines(1));
    ASSERT_TRUE(client.Get("/model-service/v3/models/" + std::string(kUid) + "/download",
                           {{"Authorization", "Bearer " + token}}));
    const std::vector<std::string> lines = server.stopAndTakeLines();
    // The exact count and the two full lines fix the format as method, path and status. The form
    // and the headers, where password and token travel, have no place in it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string("POST ") + kTokenPath + " 200");
    EXPECT_EQ(lines[1], std::string("GET /model-service/v3/models/") + kUid + "/download 200");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(account.password), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace standin::testing
