/*
 * Drives the recognition scene inside an app harness that talks to a loopback server. The fixture
 * loads the scene, hands invented results to the cloud behaviour and reads back the item lists,
 * menu buttons, drawn state and log lines that follow. One parameterised suite covers the parsing
 * of metadata lines; the other fixture tests cover tracking, the pull of the augmentation to a
 * spot near the camera, the torch and the console commands. An accepted result switches
 * recognition off, so a test has to tap the reset button before it can deliver a second one. The
 * last test does without the fixture because it registers a bare scene of its own.
 */
#include <gtest/gtest.h>

#include "platform/engine/renderer.h"
#include "platform/recognition/cloud_recognition.h"
#include "recognition/animations_manager.h"
#include "recognition/cloud_content_manager.h"
#include "recognition/cloud_observer_event_handler.h"
#include "recognition/flash.h"
#include "shell/scene.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace recognition {
namespace {

using player::ItemLists;

class RecognitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registered before the app starts, so that a request for this path meets the reply
        // whenever a test causes it.
        server_.reply("/RidezSQL.php", {.body = "no existe"});
        open();
    }
    // Can run several times in one test, each call replacing the app. The density has to be set
    // before the scene loads, because the spot's distance depends on it. One frame then lets the
    // components start, and the idle run lets requests begun at the start finish before the test
    // acts.
    void open(float dpi = 0) {
        app_ = std::make_unique<testsupport::AppHarness>(server_);
        app_->engine().screen().dpi = dpi;
        app_->load(shell::kRecognitionScene);
        app_->frame();
        app_->runUntilIdle();
    }
    // Returns what the command printed; tests take an empty string as success and otherwise
    // compare the error text.
    std::string run(const std::string& line) {
        app_->driver().execute(line);
        return app_->takeOutput();
    }
    // Looked up again on each call instead of being cached, because open() can replace the whole
    // app. The loaded scene must hold the object with this component, as the pointer is
    // dereferenced directly; the three accessors below work the same way.
    CloudContentManager& host() { return *app_->object("ContentManager").component<CloudContentManager>(); }
    CloudObserverEventHandler& handler() {
        return *app_->object("ImageTarget").component<CloudObserverEventHandler>();
    }
    reco::CloudRecoBehaviour& cloud() {
        return *app_->object("CloudRecognition").component<reco::CloudRecoBehaviour>();
    }
    AnimationsManager& spot() {
        return *app_->object("ARCamera/PositionFor2D").component<AnimationsManager>();
    }
    engine::Object& augmentation() { return app_->object("ImageTarget/Augmentation"); }
    // Reads the renderer's flag and not the object's active state, so an undrawn augmentation
    // still has a transform that can be moved and measured.
    bool augmentationDrawn() { return augmentation().component<engine::Renderer>()->enabled(); }
    void recognise(const std::string& name, const std::string& metadata) {
        // Fails when recognition is off, since deliver() then returns false. An ASSERT in a helper
        // leaves just the helper, so the calling test carries on after such a failure.
        ASSERT_TRUE(cloud().deliver({"id-" + name, name, metadata, 1}));
        app_->frame();
    }
    // Gives the visible buttons in ascending order, ready for comparison with a literal list.
    // Going by the cases below, positions 0 to 6 stand for audios, images, videos, models, webs,
    // texts and pdfs, and 7 is shown in each case, even with empty metadata.
    std::vector<std::size_t> shownMenuButtons() {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < 8; ++i)
            if (host().MenuOptions->child(0).child(i).activeSelf()) shown.push_back(i);
        return shown;
    }

    // Declared before app_ and therefore destroyed after it: the harness is built on this server
    // and must not outlive it.
    testsupport::LoopbackServer server_;
    std::unique_ptr<testsupport::AppHarness> app_;
};

// A list left out of expected has to be empty after parsing, because the test compares each
// content type. The positions in shown must ascend.
struct MetadataCase {
    const char* name;
    std::string metadata;
    ItemLists expected;
    std::vector<std::size_t> shown;
};

class MetadataTest : public RecognitionTest, public ::testing::WithParamInterface<MetadataCase> {};

TEST_P(MetadataTest, FillsTheListsAndOpensTheMenu) {
    recognise("Casa Batlló1", GetParam().metadata);
    // Walks the content types by member pointer, so an item that lands in the wrong list fails the
    // case as surely as one that is lost.
    for (const auto& type : player::kContentTypes)
        EXPECT_EQ(host().*type.items, GetParam().expected.*type.items) << type.word;
    EXPECT_EQ(shownMenuButtons(), GetParam().shown);
    EXPECT_TRUE(host().namePoi->activeSelf());
    EXPECT_EQ(host().nombrePunto->text(), "Casa Batlló1");
    EXPECT_TRUE(host().contents);
}

// Fills the named lists and leaves the others empty. Naming a list twice keeps the later values,
// because each pair assigns instead of appending.
ItemLists items(
    std::initializer_list<std::pair<std::vector<std::string> ItemLists::*, std::vector<std::string>>> lists) {
    ItemLists result;
    for (const auto& [list, values] : lists) result.*list = values;
    return result;
}

// Lines split at \n alone, so a \r stays in the last item. A type's word with its colon counts
// anywhere in the line, and the order of the types decides, not the position: web:page/imagen:1 is
// an image and keeps its web: part. The word is removed wherever it occurs, in one pass: pdpdf:f:c
// loses the inner pdf: and becomes pdf:c, which is not scanned again. Bars then separate items and
// empty ones count: a||b| gives a, empty, b, empty, and the bare sonido: line adds a fifth.
INSTANTIATE_TEST_SUITE_P(
    Lines, MetadataTest,
    ::testing::Values(
        MetadataCase{"two_types",
                     "sonido:a.mp3|b.mp3\nimagen:c.png",
                     items({{&ItemLists::audios, {"a.mp3", "b.mp3"}}, {&ItemLists::imagenes, {"c.png"}}}),
                     {0, 1, 7}},
        MetadataCase{"carriage_return_stays",
                     "imagen:c.png\r\ntexto:hola\r\n",
                     items({{&ItemLists::imagenes, {"c.png\r"}}, {&ItemLists::textos, {"hola\r"}}}),
                     {1, 5, 7}},
        MetadataCase{"prefix_inside_the_line",
                     "ver video:v.mp4",
                     items({{&ItemLists::videos, {"ver v.mp4"}}}),
                     {2, 7}},
        MetadataCase{"earlier_prefix_wins",
                     "web:page/imagen:1",
                     items({{&ItemLists::imagenes, {"web:page/1"}}}),
                     {1, 7}},
        MetadataCase{"every_occurrence_removed_in_one_pass",
                     "pdf:a.pdf|pdf:b.pdf|pdpdf:f:c",
                     items({{&ItemLists::pdfs, {"a.pdf", "b.pdf", "pdf:c"}}}),
                     {6, 7}},
        MetadataCase{"empty_items_kept",
                     "sonido:a||b|\nsonido:",
                     items({{&ItemLists::audios, {"a", "", "b", "", ""}}}),
                     {0, 7}},
        MetadataCase{
            "text_with_bars", "texto:uno|dos", items({{&ItemLists::textos, {"uno", "dos"}}}), {5, 7}},
        MetadataCase{"case_sensitive_and_unknown_lines_skipped",
                     "Sonido:x\nnada\n\nmodelo:m.obj",
                     items({{&ItemLists::modelos, {"m.obj"}}}),
                     {3, 7}},
        MetadataCase{"two_lines_one_list",
                     "video:1.mp4\nweb:w\nvideo:2.mp4",
                     items({{&ItemLists::videos, {"1.mp4", "2.mp4"}}, {&ItemLists::webs, {"w"}}}),
                     {2, 4, 7}},
        MetadataCase{"empty_metadata", "", {}, {7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecognitionTest, AResultSwitchesRecognitionOffUntilTheReset) {
    recognise("Casa Batlló1", "texto:hola");
    EXPECT_FALSE(cloud().recognitionOn());
    // Refused while recognition is off, and the lists keep the content of the first result.
    EXPECT_FALSE(cloud().deliver({"id", "Otro", "texto:adiós", 1}));
    EXPECT_EQ(host().textos, (std::vector<std::string>{"hola"}));

    app_->tap("Canvas/ButtonReset");
    EXPECT_TRUE(cloud().recognitionOn());
    EXPECT_TRUE(host().MenuOptions->activeSelf());
    EXPECT_FALSE(augmentationDrawn());
    recognise("Otro", "texto:adiós");
    // The new result replaces the earlier texts; hola is gone, not followed by adiós.
    EXPECT_EQ(host().textos, (std::vector<std::string>{"adiós"}));
    EXPECT_TRUE(app_->log().contains("WebRequest() called: \ntexto:adiós"));
}

TEST_F(RecognitionTest, TrackingHandsTheAugmentationToTheSpotOnlyAfterAFind) {
    EXPECT_FALSE(augmentationDrawn());
    // No target has been found yet, so this loss hands nothing to the spot.
    handler().OnTrackingLost();
    EXPECT_EQ(spot().heldAugmentation(), nullptr);

    recognise("Casa Batlló1", "texto:hola");
    EXPECT_EQ(run("track found"), "");
    EXPECT_TRUE(augmentationDrawn());
    EXPECT_TRUE(handler().augmentationVisible());
    run("track lost");
    EXPECT_EQ(spot().heldAugmentation(), &augmentation());
    EXPECT_TRUE(augmentationDrawn());
    EXPECT_TRUE(app_->log().contains("Starting animation-to-2D from untracked target position."));

    // Moves the target far from the spot so that the two positions cannot be confused. Finding it
    // again does not pull the augmentation back: 120 frames later it still rests at the spot.
    app_->object("ImageTarget").transform().localPosition = {500, 40, 0};
    run("track found");
    app_->frames(120);
    EXPECT_TRUE(augmentationDrawn());
    const engine::Vec3 held = augmentation().worldPosition();
    const engine::Vec3 at = spot().object().worldPosition();
    EXPECT_NEAR(held.x, at.x, 1e-2);
    EXPECT_NEAR(held.y, at.y, 1e-2);
    EXPECT_NEAR(held.z, at.z, 1e-2);

    // The move to 3D raises the spot's tracking flag, so the following loss can be seen to hand
    // the augmentation over afresh and lower the flag.
    spot().PlayAnimationTo3D(&augmentation());
    run("track lost");
    EXPECT_EQ(spot().heldAugmentation(), &augmentation());
    EXPECT_FALSE(spot().isTracking());  // handed to the spot again

    handler().OnReset();
    // Counted after the reset, so the loss alone accounts for the difference. A hand-over from an
    // untracked position would add the spot's own line about starting the animation.
    const std::size_t lossesLogged = app_->log().count(engine::LogLevel::Info);
    handler().OnTrackingLost();
    EXPECT_EQ(app_->log().count(engine::LogLevel::Info), lossesLogged + 1);  // only its own log line
    EXPECT_FALSE(handler().augmentationVisible());
}

TEST_F(RecognitionTest, TheSpotDependsOnThePixelDensity) {
    // The limit lies just above 260: 261 brings the spot to 550, while 260 itself stays at 700. A
    // density of 0, the default of open(), also gets the far distance.
    for (const auto& [dpi, distance] : {std::pair{261.0f, 550.0f}, {260.0f, 700.0f}, {0.0f, 700.0f}}) {
        open(dpi);
        EXPECT_EQ(spot().object().transform().localPosition.z, distance) << dpi;
    }
}

TEST_F(RecognitionTest, ThePullCoversFiveTimesTheFrameTimeOfTheDistance) {
    // Starting from z = 0 makes the resulting z the distance covered. A frame of 1/60 s covers
    // 5/60 = 1/12 of the way, and one of 0.2 s covers 5 × 0.2 = 1, all that is left.
    augmentation().setWorldPosition({0, 0, 0});
    spot().PlayAnimationTo2D(&augmentation());
    const float distance = spot().object().worldPosition().z;
    app_->frame(1.0 / 60);
    EXPECT_NEAR(augmentation().worldPosition().z, distance / 12, 1e-2);
    app_->frame(0.2);
    EXPECT_NEAR(augmentation().worldPosition().z, distance, 1e-2);
    auto* rectangle = augmentation().child(0).component<ui::RectTransform>();
    EXPECT_EQ(rectangle->width, 200);
    EXPECT_EQ(rectangle->height, 200);
}

// The rectangle belongs to the augmentation's first child. Without it an error is logged and the
// pull goes on, here ending in a single frame because 5 × 0.2 = 1. Once the held object itself is
// destroyed, the spot drops its pointer to it.
TEST_F(RecognitionTest, AnAugmentationWithoutItsRectangleStillMovesAndADestroyedOneIsLetGo) {
    augmentation().child(0).destroy();
    app_->frame();
    augmentation().setWorldPosition({0, 0, 0});
    spot().PlayAnimationTo2D(&augmentation());
    app_->frame(0.2);
    EXPECT_NEAR(augmentation().worldPosition().z, spot().object().worldPosition().z, 1e-2);
    EXPECT_TRUE(app_->log().contains(engine::LogLevel::Error, "rectángulo"));

    augmentation().destroy();
    app_->frames(2);
    EXPECT_EQ(spot().heldAugmentation(), nullptr);
}

// The first move to 3D follows a move to 2D and puts the object at the spot. The second has no
// such move before it and must leave the position untouched, hence the exact comparison.
TEST_F(RecognitionTest, PlayAnimationTo3DPlacesTheObjectOnlyRightAfterTo2D) {
    engine::Object& other = app_->object("ImageTarget");
    spot().PlayAnimationTo2D(&augmentation());
    spot().PlayAnimationTo3D(&other);
    EXPECT_NEAR(other.worldPosition().z, spot().object().worldPosition().z, 1e-3);
    other.setWorldPosition({1, 2, 3});
    spot().PlayAnimationTo3D(&other);
    EXPECT_EQ(other.worldPosition(), (engine::Vec3{1, 2, 3}));
    const std::size_t logged = app_->log().entries().size();
    spot().PlayAnimationTo2D(&augmentation());
    EXPECT_EQ(app_->log().entries().size(), logged);  // tracking flag set by the move to 3D
}

TEST_F(RecognitionTest, TheTorchAlternatesAndEndsOff) {
    EXPECT_TRUE(app_->log().contains("flash apagado"));
    app_->tap("Canvas/ButtonFlash");
    EXPECT_TRUE(app_->services().camera().torchOn());
    app_->tap("Canvas/ButtonFlash");
    EXPECT_FALSE(app_->services().camera().torchOn());
    std::vector<std::string> torchLines;
    for (const auto& entry : app_->log().entries())
        if (entry.text.starts_with("flash:")) torchLines.push_back(entry.text);
    EXPECT_EQ(torchLines, (std::vector<std::string>{"flash:True", "flash:False"}));
    EXPECT_FALSE(app_->object("Canvas/ButtonFlash").component<Flash>()->linterna);
}

TEST_F(RecognitionTest, TheConsoleReadsMetadataFromTheNextLines) {
    std::vector<std::string> input = {"sonido:a.mp3", "texto:hola", "."};
    std::size_t next = 0;
    // Both recognise commands draw on this one source. The first uses up the three lines, ending
    // at the lone dot; the second finds the source at its end and reports unfinished metadata.
    app_->driver().setLineSource([&]() -> std::optional<std::string> {
        if (next == input.size()) return std::nullopt;
        return input[next++];
    });
    EXPECT_EQ(run("recognise \"Casa Batlló1\" -"), "");
    EXPECT_EQ(host().audios, (std::vector<std::string>{"a.mp3"}));
    EXPECT_EQ(host().textos, (std::vector<std::string>{"hola"}));
    EXPECT_EQ(run("recognise Otro -"), "error: the metadata ended without a line holding only \".\"\n");
    EXPECT_EQ(run("track maybe"), "error: track takes found or lost, not \"maybe\"\n");
    // The target still carries the first name, so neither failed command changed it.
    const std::string shown = run("show ImageTarget");
    EXPECT_NE(shown.find("target \"Casa Batlló1\" no pose"), std::string::npos) << shown;
}

// The scene holds a target and its handler but none of their partners. Each absent partner is
// logged as an error during the first frame, and the handler's callbacks must then run through
// without them.
TEST(RecognitionSceneTest, MissingPiecesAreLoggedAndTheRestGoesOn) {
    testsupport::LoopbackServer server;
    testsupport::AppHarness app(server);
    app.engine().registerScene("Bare", [](engine::Scene& scene) {
        engine::Object& target = scene.addObject("ImageTarget");
        target.addComponent<reco::ImageTargetBehaviour>();
        target.addComponent<CloudObserverEventHandler>();
    });
    app.load("Bare");
    app.frame();
    for (const char* missing : {"CloudRecoBehaviour", "CloudContentManager", "AnimationsManager"})
        EXPECT_TRUE(app.log().contains(engine::LogLevel::Error, missing)) << missing;
    auto& handler = *app.object("ImageTarget").component<CloudObserverEventHandler>();
    handler.TargetCreated({"id", "Casa", "texto:hola", 1});
    handler.OnTrackingFound();
    handler.OnTrackingLost();
    handler.OnReset();
    EXPECT_FALSE(handler.augmentationVisible());
}

}  // namespace
}  // namespace recognition
