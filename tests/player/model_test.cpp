#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/models/animation.h"
#include "platform/models/model_data.h"
#include "platform/text/numbers.h"
#include "platform/ui/gestures.h"
#include "player_fixture.h"
#include "shell/messages_file.h"
#include "support/zip_archive.h"

namespace player::testing {
namespace {

const std::string kModels = "/usr/share/assimp/models/";

std::string modelFile(const std::string& path) {
    std::ifstream in(kModels + path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void expectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

constexpr std::size_t kModelButton = 3;

class ModelTest : public BothHosts {
  protected:
    void SetUp() override {
        BothHosts::SetUp();
        shell::parseMessages(
            "textLoading:Cargando\nerrorDownload:Error de descarga\nlabelSeleccionar:Seleccionar\n"
            "labelAnimacion:Animación\n",
            shell::Main::mensajes);
    }
    void TearDown() override {
        shell::Main::mensajes.clear();
        text::setDeviceCulture(text::invariantCulture);
        ContentPlayer::settings = PlayerSettings{};
    }

    // Serves the bytes as a model item, picks it and runs the frames of its wait and its load.
    void playModel(const std::string& name, std::string bytes) {
        server_.reply("/media/" + name, {.body = std::move(bytes)});
        ItemLists lists;
        lists.modelos = {url("/media/" + name)};
        handOver("Casa Batlló1", lists);
        tapType(kModelButton, "Maqueta");
        pick(1);
        finishLoad();
    }
    void finishLoad() {
        app_->frames(91);
        ASSERT_TRUE(app_->runUntilIdle());
        app_->frames(2);
    }
    engine::Object* loadedModel() {
        return player().model3d->childCount() == 1 ? &player().model3d->child(0) : nullptr;
    }
    ModelView& view() { return player().modelView(); }
    void slide(ui::Slider* slider, float value) { slider->setValue(value); }
    void setSliders(std::initializer_list<ui::Slider*> sliders, engine::Vec3 values) {
        const float v[] = {values.x, values.y, values.z};
        int i = 0;
        for (ui::Slider* slider : sliders) slider->setValueWithoutNotify(v[i++]);
    }
    // Where the host puts a model: at the holder's origin, or 1200 units in front of the camera as it
    // stands now.
    engine::Vec3 expectedWorldPosition() {
        if (GetParam() == Host::Recognition) return player().model3d->worldPosition();
        const engine::Object& camera = *player().ARCamera;
        return camera.worldPosition() + camera.worldRotation() * scaled(camera.worldScale(), {0, 0, 1200});
    }
    void turnTheCamera() {
        player().ARCamera->transform().localPosition = {4, 1, -2};
        player().ARCamera->transform().setLocalEulerAngles({0, 90, 0});
    }
};

TEST_P(ModelTest, AModelFileIsPlacedForItsHostWithGesturesAndNoAnimations) {
    turnTheCamera();
    playModel("box.gltf", modelFile("glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf"));
    engine::Object* model = loadedModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(view().modelRoot.get(), model);
    expectNear(model->worldPosition(), expectedWorldPosition(), 1e-2f);
    expectNear(model->transform().localEulerAngles(), {0, 0, 0});
    const float scale = GetParam() == Host::Recognition ? 1.0f : 10.0f;
    expectNear(model->transform().localScale, {scale, scale, scale});
    EXPECT_NE(model->component<ui::TwistRotate>(), nullptr);
    EXPECT_NE(model->component<ui::DragTranslate>(), nullptr);
    EXPECT_NE(model->component<ui::PinchScale>(), nullptr);
    EXPECT_FALSE(player().LoadingPanel->activeSelf());
    EXPECT_EQ(panel().label->text(), "Cargando ...");
    EXPECT_FALSE(player().DropdownAnimaciones->object().activeSelf());
    EXPECT_FALSE(app_->log().contains("Falta en la escena"));
}

TEST_P(ModelTest, ProgressShowsThePercentInTheDeviceCultureAndCompletionHidesThePanel) {
    player().LoadingPanel->setActive(true);
    player().OnProgress({}, 0.25f);
    EXPECT_EQ(panel().label->text(), "Cargando: 25.00%");
    EXPECT_TRUE(player().LoadingPanel->activeSelf());
    text::setDeviceCulture({','});
    player().OnProgress({}, 0.5f);
    EXPECT_EQ(panel().label->text(), "Cargando: 50,00 %");
    player().OnProgress({}, 1.0f);
    EXPECT_FALSE(player().LoadingPanel->activeSelf());

    player().LoadingPanel->setActive(true);
    player().OnLoad({});
    EXPECT_EQ(panel().label->text(), "Cargando ...");
    EXPECT_FALSE(player().LoadingPanel->activeSelf());
}

TEST_P(ModelTest, ABrokenOrMissingFileShowsTheLoadersErrorAndPlacesNothing) {
    playModel("broken.obj", modelFile("invalid/malformed.obj"));
    EXPECT_EQ(loadedModel(), nullptr);
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_TRUE(panel().label->text().starts_with("Error de descarga: ")) << panel().label->text();
    EXPECT_GT(panel().label->text().size(), std::string("Error de descarga: ").size());

    const auto missing = app_->dataFolder() / "private" / "none.gltf";
    player().cargarModelo(missing);
    ASSERT_TRUE(app_->runUntilIdle());
    app_->frames(2);
    EXPECT_EQ(loadedModel(), nullptr);
    EXPECT_TRUE(panel().label->text().starts_with("Error de descarga: ")) << panel().label->text();
}

TEST_P(ModelTest, OnlyALowerCaseZipExtensionGoesToTheArchiveLoader) {
    const std::string archive = testsupport::zipArchive(
        {{"box.gltf", modelFile("glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf")}});
    playModel("box.zip", archive);
    EXPECT_NE(loadedModel(), nullptr);

    player().mostrarContenidos();
    app_->frames(1);
    playModel("box.ZIP", archive);
    EXPECT_EQ(loadedModel(), nullptr);
    EXPECT_TRUE(panel().label->text().starts_with("Error de descarga: "));

    player().mostrarContenidos();
    app_->frames(1);
    playModel("cube.obj", modelFile("OBJ/box.obj"));
    EXPECT_NE(loadedModel(), nullptr);

    for (const auto& [name, zip] : std::vector<std::pair<std::string, bool>>{{"a.zip", true},
                                                                             {"a.ZIP", false},
                                                                             {"a.obj", false},
                                                                             {"zip", false},
                                                                             {"a.gzip", true},
                                                                             {"a.zip.obj", false}})
        EXPECT_EQ(isZipArchive(name), zip) << name;
}

TEST_P(ModelTest, SlidersSetTheWholeScaleOrRotationOfTheLastModel) {
    playModel("box.gltf", modelFile("glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf"));
    engine::Object* model = loadedModel();
    ASSERT_NE(model, nullptr);
    setSliders({view().escalarX, view().escalarY, view().escalarZ}, {2, 2, 2});
    slide(view().escalarX, 3);
    expectNear(model->transform().localScale, {3, 2, 2});

    // Z, then X, then Y: with (90, 90, 0) the forward axis turns down and the right axis to the back.
    setSliders({view().rotarX, view().rotarY, view().rotarZ}, {0, 90, 0});
    slide(view().rotarX, 90);
    const engine::Quat rotation = model->transform().localRotation;
    expectNear(rotation * engine::Vec3{0, 0, 1}, {0, -1, 0});
    expectNear(rotation * engine::Vec3{1, 0, 0}, {0, 0, -1});

    player().mostrarContenidos();
    app_->frames(1);
    EXPECT_EQ(view().modelRoot.get(), nullptr);
    slide(view().escalarY, 5);
    slide(view().rotarY, 10);
    player().FullPostLoadSetup();
    EXPECT_FALSE(player().DropdownAnimaciones->object().activeSelf());
}

TEST_P(ModelTest, TheAnimationDropdownListsTheClipsAndPlaysThePickedOne) {
    playModel("wuson.x", modelFile("X/Testwuson.X"));
    engine::Object* model = loadedModel();
    ASSERT_NE(model, nullptr);
    const auto* animation = model->component<models::Animation>();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->clips().size(), 3u);
    ui::Dropdown& dropdown = *player().DropdownAnimaciones;
    EXPECT_TRUE(dropdown.object().activeSelf());
    std::vector<std::string> expected{"Seleccionar Animación"};
    for (const auto& clip : animation->clips()) expected.push_back(clip.name);
    EXPECT_EQ(dropdown.options(), expected);

    dropdown.setValue(2);
    ASSERT_NE(animation->playing(), nullptr);
    EXPECT_EQ(animation->playing()->name, expected[2]);
    const auto poses = [model] {
        std::vector<engine::Quat> rotations;
        for (const auto* node : model->componentsInChildren<models::ModelNode>())
            rotations.push_back(node->object().transform().localRotation);
        return rotations;
    };
    app_->frames(1);
    const auto before = poses();
    app_->frames(5);
    EXPECT_NE(poses(), before);
    EXPECT_GT(animation->time(), 0);
}

TEST_P(ModelTest, AModelWithOneClipShowsItAlone) {
    playModel("box.dae", modelFile("Collada/box_nested_animation.dae"));
    ASSERT_NE(loadedModel(), nullptr);
    EXPECT_TRUE(player().DropdownAnimaciones->object().activeSelf());
    EXPECT_EQ(player().DropdownAnimaciones->options().size(), 2u);
}

constexpr const char* kTokenPath = "/model-service/oauth2/token/";
const testsupport::Reply kTokenReply{
    .body = R"({"access_token": "t0k3n-xyz", "token_type": "Bearer", "expires_in": 3600})",
    .contentType = "application/json"};

std::string downloadPath(const std::string& uid) {
    return "/model-service/v3/models/" + uid + "/download";
}

// The model service on the loopback server: the account's token, the model's description, its archive.
class HostedModelTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        ContentPlayer::settings.modelServiceDomain = "127.0.0.1";
        player().hostedModel().sketchfabEmail = "models@brivanta.test";
        player().hostedModel().sketchfabPassword = "s3cr3t-pass";
        server_.reply(kTokenPath, kTokenReply);
        serveModel("casa-batllo", "4f2a9c");
    }
    // A model page of the service, the model's download description and its archive of a box.
    void serveModel(const std::string& page, const std::string& uid) {
        server_.reply("/3d-models/" + page + "-" + uid, {.body = "<html></html>"});
        server_.reply(downloadPath(uid), {.body = R"({"gltf": {"url": ")" + url("/archives/" + uid + ".zip") +
                                                  R"(", "size": 1000, "expires": 300}})",
                                          .contentType = "application/json"});
        server_.reply("/archives/" + uid + ".zip",
                      {.body = testsupport::zipArchive(
                           {{"scene.gltf", modelFile("glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf")}}),
                       .contentType = "application/zip"});
    }
    // Hands over the pages as the place's model items and shows them in the item dropdown.
    void offerModelPages(const std::vector<std::string>& pages, const std::string& descriptions) {
        ItemLists lists;
        for (const std::string& page : pages) lists.modelos.push_back(url("/3d-models/" + page));
        handOver("Casa Batlló1", lists);
        tapType(kModelButton, descriptions);
    }
    void pickModelPage() {
        offerModelPages({"casa-batllo-4f2a9c"}, "Maqueta");
        pick(1);
        ASSERT_TRUE(app_->runUntilIdle());
        app_->frames(3);
    }
    // The server answers the path with the reply only once release() is called, so that the screen can
    // be used while the request waits.
    void holdUntilReleased(const std::string& path, testsupport::Reply reply) {
        server_.on(path,
                   [reply = std::move(reply), released = released_](const testsupport::RecordedRequest&) {
                       released.wait_for(std::chrono::seconds(10));
                       return reply;
                   });
    }
    void release() { release_.set_value(); }
    // Runs frames until the server has seen `count` requests to the path.
    bool runUntilAsked(const std::string& path, std::size_t count = 1) {
        for (int i = 0; i < 3000; ++i) {
            if (server_.requestsTo(path).size() >= count) return true;
            app_->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A new screen on a server whose chain answers well again.
    void startOver() { SetUp(); }
    void expectNoSecretLogged() {
        EXPECT_FALSE(app_->log().contains("s3cr3t"));
        EXPECT_FALSE(app_->log().contains("t0k3n"));
    }

    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

TEST_P(HostedModelTest, AnImportedModelIsPlacedWithItsOwnScaleAndTakesTheSliders) {
    turnTheCamera();
    // Slider positions apply to a model only when a slider moves.
    setSliders({view().escalarX, view().escalarY, view().escalarZ}, {2, 2, 2});
    pickModelPage();
    const auto token = server_.requestsTo(kTokenPath);
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0].fields,
              (std::vector<std::pair<std::string, std::string>>{{"grant_type", "password"},
                                                                {"username", "models@brivanta.test"},
                                                                {"password", "s3cr3t-pass"},
                                                                {"client_id", "brivanta-demo"}}));
    engine::Object* model = loadedModel();
    ASSERT_NE(model, nullptr);
    expectNear(model->worldPosition(), expectedWorldPosition(), 1e-2f);
    expectNear(model->transform().localEulerAngles(), {0, 0, 0});
    // The import builds its root at scale 1, and neither host scales it: not the GPS host's 10 for files.
    expectNear(model->transform().localScale, {1, 1, 1});
    EXPECT_NE(model->component<ui::PinchScale>(), nullptr);
    EXPECT_EQ(view().modelRoot.get(), nullptr);
    EXPECT_FALSE(player().DropdownAnimaciones->object().activeSelf());
    EXPECT_FALSE(player().LoadingPanel->activeSelf());
    EXPECT_EQ(app_->log().contains("cargando "), GetParam() == Host::Recognition);
    slide(view().escalarZ, 4);
    expectNear(model->transform().localScale, {2, 2, 4});
    expectNoSecretLogged();
}

// The second page is picked while the first chain still waits for its token, so both models are placed;
// each slider then keeps one listener, bound to the model placed last.
TEST_P(HostedModelTest, AfterTwoImportsInARowTheSlidersMoveOnlyTheLastModel) {
    serveModel("pedrera", "7b3e1d");
    holdUntilReleased(kTokenPath, kTokenReply);
    offerModelPages({"casa-batllo-4f2a9c", "pedrera-7b3e1d"}, "Maqueta|Pedrera");
    player().DropdownElementos->setValue(1);
    ASSERT_TRUE(runUntilAsked(kTokenPath));
    player().DropdownElementos->setValue(2);
    ASSERT_TRUE(runUntilAsked(kTokenPath, 2));
    release();
    ASSERT_TRUE(app_->runUntilIdle());
    app_->frames(3);
    EXPECT_EQ(server_.requestsTo("/archives/4f2a9c.zip").size(), 1u);
    EXPECT_EQ(server_.requestsTo("/archives/7b3e1d.zip").size(), 1u);
    ASSERT_EQ(player().model3d->childCount(), 2u);
    engine::Object& first = player().model3d->child(0);
    engine::Object& last = player().model3d->child(1);

    for (ui::Slider* slider :
         {view().escalarX, view().escalarY, view().escalarZ, view().rotarX, view().rotarY, view().rotarZ})
        EXPECT_EQ(slider->onValueChanged.addedCount(), 1u);
    setSliders({view().escalarX, view().escalarY, view().escalarZ}, {2, 2, 2});
    slide(view().escalarX, 3);
    setSliders({view().rotarX, view().rotarY, view().rotarZ}, {0, 0, 0});
    slide(view().rotarY, 90);
    expectNear(last.transform().localScale, {3, 2, 2});
    expectNear(last.transform().localRotation * engine::Vec3{0, 0, 1}, {1, 0, 0});
    expectNear(first.transform().localScale, {1, 1, 1});
    expectNear(first.transform().localEulerAngles(), {0, 0, 0});
}

// Closing the panel while the model reply is on its way does not hide the refusal that comes later.
TEST_P(HostedModelTest, ARefusedModelShowsThePanelAgainWhenItWasClosedMeanwhile) {
    holdUntilReleased(
        downloadPath("4f2a9c"),
        {.status = 404, .body = R"({"detail": "Not found."})", .contentType = "application/json"});
    offerModelPages({"casa-batllo-4f2a9c"}, "Maqueta");
    player().DropdownElementos->setValue(1);
    ASSERT_TRUE(runUntilAsked(downloadPath("4f2a9c")));
    app_->frames(2);
    ASSERT_TRUE(player().LoadingPanel->activeSelf());
    ASSERT_TRUE(panel().closeIcon->object().component<ui::Button>()->press());
    EXPECT_FALSE(player().LoadingPanel->activeSelf());

    release();
    ASSERT_TRUE(app_->runUntilIdle());
    app_->frames(2);
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_EQ(panel().label->text(), "Not found.");
    EXPECT_EQ(loadedModel(), nullptr);
    EXPECT_TRUE(server_.requestsTo("/archives/4f2a9c.zip").empty());
}

struct ChainFailure {
    const char* name;
    std::string path;
    testsupport::Reply reply;
    std::string label;
    bool spinner;
    bool logged;
};

TEST_P(HostedModelTest, EachRefusalOfTheChainEndsInItsMessage) {
    const std::vector<ChainFailure> failures{
        {"token",
         kTokenPath,
         {.status = 401,
          .body = R"({"error": "invalid_grant", "error_description": "Invalid credentials given."})",
          .contentType = "application/json"},
         "Error en las credenciales de sketchfab:",
         false,
         true},
        {"model",
         downloadPath("4f2a9c"),
         {.status = 404, .body = R"({"detail": "Not found."})", .contentType = "application/json"},
         "Not found.",
         false,
         false},
        {"import",
         "/archives/4f2a9c.zip",
         {.body = "not an archive"},
         "Hubo problemas al cargar el modelo 3D",
         true,
         false},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        server_.reply(failure.path, failure.reply);
        pickModelPage();
        EXPECT_EQ(loadedModel(), nullptr);
        EXPECT_TRUE(player().LoadingPanel->activeSelf());
        EXPECT_TRUE(panel().label->text().starts_with(failure.label)) << panel().label->text();
        EXPECT_EQ(panel().spinner->enabled(), failure.spinner);
        EXPECT_TRUE(panel().closeIcon->enabled());
        EXPECT_EQ(
            app_->log().contains("Error en las credenciales de sketchfab:AccessTokenReply{success: false, "
                                 "status: 401}\n Invalid credentials given."),
            failure.logged);
        expectNoSecretLogged();
        startOver();
    }
}

TEST_P(HostedModelTest, WithoutAnAccountNoTokenIsAskedFor) {
    player().hostedModel().sketchfabEmail.reset();
    player().hostedModel().sketchfabPassword.reset();
    pickModelPage();
    EXPECT_TRUE(server_.requestsTo(kTokenPath).empty());
    EXPECT_TRUE(panel().label->text().starts_with("Error en las credenciales de sketchfab:"));
    EXPECT_TRUE(panelShowsMessage());
}

INSTANTIATE_TEST_SUITE_P(Hosts, ModelTest, ::testing::Values(Host::Recognition, Host::Gps),
                         [](const auto& info) { return hostName(info.param); });
INSTANTIATE_TEST_SUITE_P(Hosts, HostedModelTest, ::testing::Values(Host::Recognition, Host::Gps),
                         [](const auto& info) { return hostName(info.param); });

TEST(ServiceAccountTest, AUserNameAndAPasswordMakeAnAccount) {
    struct Case {
        std::string reply;
        std::optional<std::pair<std::string, std::string>> account;
    };
    for (const auto& [reply, account] : std::vector<Case>{
             {"user@x|pw", std::pair{"user@x", "pw"}},
             {"user@x|pw|extra", std::pair{"user@x", "pw"}},
             {"user@x|p|w", std::pair{"user@x", "p"}},
             {"user@x|", std::pair{"user@x", ""}},
             {"no existe", std::nullopt},
             {"no existe\n", std::nullopt},
             {" no existe |x", std::pair{" no existe ", "x"}},
             {"", std::nullopt},
             {"user@x", std::nullopt},
             {"|pw", std::nullopt},
         }) {
        const auto read = readServiceAccount(reply);
        ASSERT_EQ(read.has_value(), account.has_value()) << reply;
        if (read) {
            EXPECT_EQ(std::pair(read->email, read->password), *account) << reply;
        }
    }
}

}  // namespace
}  // namespace player::testing
