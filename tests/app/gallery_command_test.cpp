/*
 * Checks how pictures reach the application: as the user's answer to an image picker, as files
 * decoded in the background, and as the camera image behind the UI. For the picker, a component
 * asks for an image when its scene starts and records the answer, so a test loads the scene, runs
 * a gallery command and reads the record. The other tests build their own harness, because their
 * settings are passed in when it is constructed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "platform/engine/texture.h"
#include "platform/gallery/gallery.h"
#include "platform/media/decode.h"
#include "platform/media/image_decoder.h"
#include "platform/media/progressive_jpeg.h"
#include "support/fifo_guard.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using Path = std::filesystem::path;

// Opens the gallery's picker when it starts and keeps what the picker answers.
class PickRecorder : public engine::Component {
  public:
    // Empty until start has run.
    std::optional<gallery::Permission> permission;
    // A list shows a second delivery for the same pick, which a single value would hide. An empty
    // entry means that the user cancelled or refused.
    std::vector<std::optional<Path>> delivered;

  protected:
    void start() override {
        // The permission is returned at once, while the chosen path comes later through the
        // callback, so the two are recorded separately.
        permission = services::of(*this).gallery().pickImage(
            *this, "Select a PNG image", "image/png",
            [this](const std::optional<Path>& path) { delivered.push_back(path); });
    }
};

class GalleryCommandTest : public DriverTest {
  protected:
    // The scene is only registered here, so a test can give its answer before any picker is open.
    void SetUp() override {
        app_.engine().registerScene(
            "Picking", [](engine::Scene& scene) { scene.addObject("Card").addComponent<PickRecorder>(); });
    }
    void openPicker() {
        app_.load("Picking");
        app_.frame();
    }
    // Looked up on each call, because every openPicker builds a new Card and a reference kept from
    // the previous scene would dangle.
    PickRecorder& recorder() { return *app_.object("Card").component<PickRecorder>(); }
    Path galleryFolder() { return app_.dataFolder() / "gallery"; }
    // The content is no real image; the tests that use these files follow only the path and decode
    // nothing.
    static void touch(const Path& file) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "picture";
    }
    std::uint64_t frameCount() { return app_.engine().time().frameCount; }

    testsupport::TempFolder scriptFolder_;
};

TEST_F(GalleryCommandTest, AnswersTheOpenPickerThenRunsAFrame) {
    touch(scriptFolder_.path() / "beside.png");
    touch(scriptFolder_.path() / "both.png");
    touch(galleryFolder() / "both.png");
    touch(galleryFolder() / "album/kept.png");
    app_.driver().setBaseFolder(scriptFolder_.path());
    // A relative name is looked for in the base folder first, so both.png comes from there
    // although the gallery has one too, and then in the gallery folder. A name found in neither is
    // still delivered, as a path in the gallery. An absolute path is passed on as it is.
    const struct {
        std::string line;
        std::optional<Path> delivered;
    } cases[] = {
        {"gallery beside.png", scriptFolder_.path() / "beside.png"},
        {"gallery both.png", scriptFolder_.path() / "both.png"},
        {"gallery album/kept.png", galleryFolder() / "album/kept.png"},
        {"gallery \"not there.png\"", galleryFolder() / "not there.png"},
        {"gallery /pictures/a.png", Path("/pictures/a.png")},
        {"gallery cancel", std::nullopt},
        {"gallery deny", std::nullopt},
    };
    for (const auto& c : cases) {
        openPicker();
        // Permission was granted when the picker opened, so a later "deny" shows only as an empty
        // delivery.
        EXPECT_EQ(recorder().permission, gallery::Permission::Granted) << c.line;
        const std::uint64_t before = frameCount();
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(frameCount(), before + 1) << c.line;
        EXPECT_EQ(recorder().delivered, std::vector<std::optional<Path>>{c.delivered}) << c.line;
    }
}

TEST_F(GalleryCommandTest, AnswerGivenBeforeThePickerOpensWaitsForIt) {
    EXPECT_EQ(run("gallery deny"), "");
    openPicker();
    EXPECT_EQ(recorder().permission, gallery::Permission::Denied);
    // The frame that opened the picker does not deliver the stored answer; the callback runs in
    // the next one.
    EXPECT_TRUE(recorder().delivered.empty());
    app_.frame();
    EXPECT_EQ(recorder().delivered, std::vector<std::optional<Path>>{std::nullopt});
}

// Loading a FIFO would wait for a writer and a device would never end: the choice is refused at once,
// and the picker still waits for an answer.
TEST_F(GalleryCommandTest, AFifoOrADeviceIsRefusedAtOnce) {
    std::filesystem::create_directories(galleryFolder());
    const Path fifo = testsupport::makeFifo(galleryFolder() / "pipe.png");
    openPicker();
    const std::uint64_t before = frameCount();
    const struct {
        std::string typed;
        Path opened;
    } cases[] = {{fifo.string(), fifo}, {"pipe.png", fifo}, {"/dev/zero", "/dev/zero"}};
    for (const auto& c : cases) {
        const auto [printed, returned] =
            testsupport::runBeside(fifo, [&] { return run("gallery " + c.typed); });
        EXPECT_TRUE(returned) << c.typed;
        // The message quotes the name as typed but gives the path that was tried, so "pipe.png" is
        // reported with its full path in the gallery folder.
        EXPECT_EQ(printed, "error: the picture " + text::quoted(c.typed) + " cannot be chosen: cannot open " +
                               c.opened.string() + ": not a regular file\n");
    }
    // A refused choice runs no frame, unlike an accepted one.
    EXPECT_EQ(frameCount(), before);
    EXPECT_TRUE(recorder().delivered.empty());
    // The picker is still open after three refusals, and this answer is the only one it delivers.
    EXPECT_EQ(run("gallery cancel"), "");
    EXPECT_EQ(recorder().delivered, std::vector<std::optional<Path>>{std::nullopt});
}

TEST_F(GalleryCommandTest, NeedsAnAnswerAndIsListedInHelp) {
    EXPECT_EQ(run("gallery"), "error: gallery needs FILE, cancel or deny\n");
    EXPECT_THAT(run("help"), HasSubstr("  gallery FILE|cancel|deny\n      the user's answer"));
}

// Loads a picture of the gallery when it starts and keeps the load.
class PictureLoader : public engine::Component {
  public:
    // Must be set before the scene's first frame, because start reads it.
    Path file;
    // Optional because there is no load to hold until start has asked for one.
    std::optional<media::ImageDecode> load;

  protected:
    void start() override { load.emplace(services::of(*this).gallery().loadImage(file)); }
};

// Pictures are decoded off the main thread; `wait` runs frames until they are handed over, and a JPEG
// past the jpeg_max_scans setting is refused.
TEST(PictureWaitTest, WaitRunsFramesUntilThePicturesAreDecodedUnderTheScanSetting) {
    testsupport::LoopbackServer server;
    testsupport::TempFolder folder;
    // The two files lie on either side of the limit set below: 20 scans are still accepted and 21
    // are refused.
    std::ofstream(folder.path() / "fair.jpg", std::ios::binary)
        << media::testing::progressiveJpeg(16, 16, 20);
    std::ofstream(folder.path() / "scans.jpg", std::ios::binary)
        << media::testing::progressiveJpeg(16, 16, 21);
    testsupport::AppHarness app(server, [](AppSettings& settings) { settings.jpegMaxScans = 20; });
    // The builder keeps a reference to the folder, which is declared before the harness and so
    // outlives it.
    app.engine().registerScene("Loading", [&folder](engine::Scene& scene) {
        for (const char* name : {"fair", "scans"})
            scene.addObject(name).addComponent<PictureLoader>().file =
                folder.path() / (name + std::string(".jpg"));
    });
    app.load("Loading");
    app.frame();
    const PictureLoader& fair = *app.object("fair").component<PictureLoader>();
    const PictureLoader& refused = *app.object("scans").component<PictureLoader>();
    // Both loads are dereferenced below, so the test must stop here if start has not run.
    ASSERT_TRUE(fair.load && refused.load);

    EXPECT_TRUE(app.driver().execute("wait"));

    EXPECT_EQ(app.takeOutput(), "");
    ASSERT_TRUE(fair.load->done() && refused.load->done());
    ASSERT_FALSE(fair.load->failed()) << fair.load->error();
    EXPECT_EQ(fair.load->texture()->name, "fair.jpg");
    EXPECT_TRUE(refused.load->failed());
    EXPECT_THAT(refused.load->error(), HasSubstr("The JPEG image holds more than 20 scans"));
}

// The composition root shows the camera image, scaled to the screen, under the UI.
TEST(CameraImageTest, TheScreenShowsTheCameraImageAtItsSize) {
    testsupport::LoopbackServer server;
    const Path picture = Path(BRIVANTA_TEST_DATA) / "media/photo.jpg";
    testsupport::AppHarness app(server,
                                [&picture](AppSettings& settings) { settings.cameraImage = picture; });
    // The size is set before the capture, since the camera image is scaled to it.
    app.engine().screen().width = 24;
    app.engine().screen().height = 40;
    std::ifstream in(picture, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto decoded = media::decodeImage(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    // The expected picture goes through the same steps, scaling first and then dropping alpha, so
    // the pixels can be compared exactly.
    const engine::Texture expected = engine::withoutAlpha(engine::scaledTo(decoded.value(), 24, 40));
    const engine::Texture screen = app.engine().captureScreen();
    EXPECT_EQ(screen.width, 24);
    EXPECT_EQ(screen.height, 40);
    EXPECT_EQ(screen.pixels, expected.pixels);
}

TEST(CameraImageTest, AnUnreadableCameraImageLeavesTheScreenGreyAndIsLogged) {
    testsupport::LoopbackServer server;
    testsupport::AppHarness app(server, [](AppSettings& settings) { settings.cameraImage = "/no/such.png"; });
    app.engine().screen().width = 2;
    app.engine().screen().height = 1;
    // A screen of 2 by 1 pixels with three bytes each gives the 6 bytes, all at middle grey.
    EXPECT_EQ(app.engine().captureScreen().pixels, std::vector<std::uint8_t>(6, 128));
    app.frame();
    // The expected text stops before the reason, which the test leaves open.
    EXPECT_TRUE(
        app.log().contains(engine::LogLevel::Error, "The camera image /no/such.png cannot be shown: "));
}

}  // namespace
}  // namespace app::testing
