/*
 * These tests drive a player host the way a user would and read the result from its widgets, its
 * log and the loopback server. In a typical case, offer() or handOver() with tapType() fills the
 * item dropdown, pick() selects an entry and waits for its download, and the expectations then
 * look at the panel, the menu and the bars. Replies beyond the fixture's own must be registered
 * before the pick that fetches them. PlaybackTest cases run on both hosts, the download failures
 * run for each pairing of host and failure, and the name helpers at the end are tested without an
 * app.
 */
#include <filesystem>

#include "platform/browser/in_app_browser.h"
#include "platform/media/progressive_jpeg.h"
#include "player_fixture.h"

namespace player::testing {
namespace {

// Cases that must hold on either host. Where the hosts differ, the test compares GetParam() with a
// Host value instead of being split in two.
class PlaybackTest : public BothHosts {
  protected:
    // Hands over one list of the given type, taps its button and waits for two descriptions.
    void offer(std::size_t button, std::vector<std::string> items, const std::string& name = "Casa Batlló1") {
        ItemLists lists;
        // The table entry holds a pointer to member, so the button index decides which list is
        // filled. The tests use 0 for audio, 1 for images, 2 for videos, 3 for models, 4 for web
        // pages, 5 for texts and 6 for PDF files.
        lists.*kContentTypes[button].items = std::move(items);
        handOver(name, lists);
        // The reply names two descriptions whatever the number of items, so entries 1 and 2 exist
        // after the header at entry 0. A test that offers one item therefore has a second entry
        // with nothing behind it.
        tapType(button, "Primero|Segundo");
    }
    engine::Object& camera() { return *player().ARCamera; }
};

TEST_P(PlaybackTest, HeaderAndPastTheEndPicksPlayNothing) {
    offer(5, {"solo uno"});
    // Entry 2 maps to item index 1, but the list holds one item, so nothing may open and the menu
    // has to stay.
    pick(2);
    EXPECT_FALSE(player().ScrollAreaText->activeSelf());
    EXPECT_TRUE(player().MenuOptions->activeSelf());
    pick(1);
    ASSERT_TRUE(player().ScrollAreaText->activeSelf());
    // Entry 0 is the header. Picking it closes the text that entry 1 had opened and starts nothing
    // new.
    pick(0);
    EXPECT_FALSE(player().ScrollAreaText->activeSelf());
    EXPECT_EQ(panel().label->text(), "");
    EXPECT_TRUE(app_->log().contains("url del contenido:solo uno"));
}

TEST_P(PlaybackTest, AudioIsDecodedAndWaitsForPlay) {
    offer(0, {url("/media/speech.mp3")});
    pick(1);
    EXPECT_FALSE(panel().panel->activeSelf());
    EXPECT_FALSE(player().MenuOptions->activeSelf());
    EXPECT_TRUE(player().PlayOptions->activeSelf());
    // An ASSERT, because the next line dereferences the clip and must not run on null.
    ASSERT_NE(player().audio->clip(), nullptr);
    EXPECT_GT(player().audio->clip()->lengthSeconds(), 0);
    EXPECT_FALSE(player().audio->isPlaying());
    // The order is play, pause, stop: a clip that is loaded but not started offers play alone.
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, false}));
}

// One download that must fail: the type button to tap, the item to offer and the text expected in
// the log. The name becomes part of the test's name, so it keeps to letters, digits and
// underscores.
struct FailureCase {
    const char* name;
    std::size_t button;
    std::string path;
    std::string logPrefix;
};

// The parameter here is a tuple, so the class cannot build on BothHosts, whose parameter is a bare
// Host. It opens the host itself from the first element, after the base SetUp has registered the
// replies.
class DownloadFailureTest : public PlayerTest,
                            public ::testing::WithParamInterface<std::tuple<Host, FailureCase>> {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        open(std::get<0>(GetParam()));
    }
};

TEST_P(DownloadFailureTest, LeavesTheErrorInThePanel) {
    const FailureCase& failure = std::get<1>(GetParam());
    ItemLists lists;
    const std::string item = failure.path.find("://") == std::string::npos ? url(failure.path) : failure.path;
    lists.*kContentTypes[failure.button].items = {item};
    handOver("Casa Batlló1", lists);
    tapType(failure.button, "Uno");
    pick(1);
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_FALSE(panel().label->text().empty());
    EXPECT_TRUE(player().MenuOptions->activeSelf());
    EXPECT_FALSE(player().PlayOptions->activeSelf());
    EXPECT_TRUE(app_->log().contains(engine::LogLevel::Info, failure.logPrefix));
    // The audio and image checks run for each failure, whatever its type, so a failed item may not
    // leave a clip or a visible picture behind.
    EXPECT_EQ(player().audio->clip(), nullptr);
    EXPECT_FALSE(player().imageGPS->object().activeSelf());
    EXPECT_EQ(player().ModelOptions->activeSelf(), failure.button == 3);  // a model keeps its bar
}

// Two hosts times seven failures give 14 tests, with names such as "Gps_audio_missing".
INSTANTIATE_TEST_SUITE_P(
    Downloads, DownloadFailureTest,
    ::testing::Combine(
        ::testing::Values(Host::Recognition, Host::Gps),
        ::testing::Values(
            FailureCase{"audio_missing", 0, "/media/missing.mp3", ":The requested URL returned error: 404"},
            FailureCase{"audio_not_mpeg", 0, "/media/page.html", ":The data is not MPEG audio"},
            FailureCase{"image_missing", 1, "/media/missing.png", "Error descarga imagen:"},
            FailureCase{"image_not_an_image", 1, "/media/page.html", "Error descarga imagen:"},
            FailureCase{"image_file_scheme", 1, "file:///etc/passwd", "Error descarga imagen:"},
            FailureCase{"model_missing", 3, "/media/missing.obj", "Error descarga modelo:"},
            FailureCase{"model_ftp_scheme", 3, "ftp://127.0.0.1/cube.obj", "Error descarga modelo:"})),
    [](const auto& info) { return hostName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

TEST_P(PlaybackTest, ImagesShowInTheImageView) {
    // The second turn hands over a new list while the first picture is still showing, so it also
    // covers going from one picture to the next.
    for (const char* file : {"/media/picture.png", "/media/photo.jpg"}) {
        offer(1, {url(file)});
        pick(1);
        EXPECT_FALSE(panel().panel->activeSelf());
        EXPECT_TRUE(player().MenuOptions->activeSelf());
        ASSERT_TRUE(player().imageGPS->object().activeSelf()) << file;
        ASSERT_NE(player().imageGPS->texture, nullptr);
        EXPECT_GT(player().imageGPS->texture->width, 0);
        EXPECT_EQ(player().imageGPS->color, (ui::Color{1, 1, 1, 1}));
    }
}

// The picture is decoded off the main thread. A progressive JPEG past the scan bound is refused: the
// panel and the log say why, and the next picture shows.
TEST_P(PlaybackTest, AJpegPastTheScanBoundIsRefusedAndTheNextPictureShows) {
    // 1001 scans is one more than the bound of 1000 named in the refusal. The picture is just 16
    // by 16, so its dimensions are not what gets it refused.
    server_.reply("/media/scans.jpg",
                  {.body = media::testing::progressiveJpeg(16, 16, 1001), .contentType = "image/jpeg"});
    offer(1, {url("/media/scans.jpg"), url("/media/picture.png")});
    const std::string refusal = "The JPEG image holds more than 1000 scans, more than a picture needs";
    pick(1);
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_NE(panel().label->text().find(refusal), std::string::npos) << panel().label->text();
    EXPECT_TRUE(app_->log().contains(engine::LogLevel::Info, "Error descarga imagen:" + refusal));
    EXPECT_FALSE(player().imageGPS->object().activeSelf());
    EXPECT_TRUE(player().MenuOptions->activeSelf());

    pick(2);
    ASSERT_TRUE(player().imageGPS->object().activeSelf());
    ASSERT_NE(player().imageGPS->texture, nullptr);
    // The texture carries the address it came from as its name, which proves that the second
    // picture is on screen and not something left from the first pick.
    EXPECT_EQ(player().imageGPS->texture->name, url("/media/picture.png"));
}

TEST_P(PlaybackTest, TextIsShownExactlyAsStoredInTheOpenPanel) {
    // The outer spaces, the tags and the line break must all survive: the text is neither trimmed
    // nor read as markup.
    offer(5, {"  <b>Hola</b>\nmundo  "});
    pick(1);
    EXPECT_TRUE(player().ScrollAreaText->activeSelf());
    EXPECT_EQ(player().playback().textContent->text(), "  <b>Hola</b>\nmundo  ");
    // panelShowsMessage() looks at the panel, the spinner and the close icon but not at the label,
    // so it holds here although the label is empty.
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_EQ(panel().label->text(), "");
}

TEST_P(PlaybackTest, WebPagesOpenInTheBrowserAndPdfLinksInTheViewer) {
    // The query counts as part of the extension, so the first link ends in ".pdf?x=1" and goes to
    // the browser. The second ends in ".PDF" and goes to the viewer, which shows that case does
    // not matter there.
    offer(4, {"https://www.example.org/guia.pdf?x=1", url("/media/GUIDE.PDF")});
    server_.reply("/media/GUIDE.PDF", {.body = mediaFile("guide.pdf"), .contentType = "application/pdf"});
    pick(1);
    EXPECT_EQ(app_->services().browser().currentUrl(), "https://www.example.org/guia.pdf?x=1");
    EXPECT_TRUE(player().MenuOptions->activeSelf());
    EXPECT_FALSE(player().PlayOptions->activeSelf());
    EXPECT_FALSE(player().pdfViewerObj->activeSelf());
    EXPECT_FALSE(panel().panel->activeSelf());
    pick(2);
    app_->runUntilIdle();
    EXPECT_TRUE(player().pdfViewerObj->activeSelf());
    EXPECT_EQ(player().pdfViewer->state(), media::PdfViewer::State::Loaded);
    EXPECT_GT(player().pdfViewer->pageCount(), 0);
    // The extension is logged as it was written, in capitals.
    EXPECT_TRUE(app_->log().contains(".PDF"));
}

TEST_P(PlaybackTest, AWebItemWithAnotherSchemeIsRefused) {
    offer(4, {"file:///etc/passwd"});
    pick(1);
    // The browser must not have been given the address at all; a message alone would not prove
    // that.
    EXPECT_TRUE(app_->services().browser().currentUrl().empty());
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_NE(panel().label->text().find("http"), std::string::npos);
}

TEST_P(PlaybackTest, PdfItemsLoadInTheViewerOrReportTheirFailure) {
    // The second item is served as HTML, so its download succeeds and the failure comes from the
    // viewer when it tries to load it.
    offer(6, {url("/media/guide.pdf"), url("/media/page.html")});
    pick(1);
    app_->runUntilIdle();
    EXPECT_TRUE(player().pdfViewerObj->activeSelf());
    EXPECT_FALSE(player().PlayOptions->activeSelf());
    EXPECT_EQ(player().pdfViewer->state(), media::PdfViewer::State::Loaded);
    pick(2);
    app_->runUntilIdle();
    app_->frames(2);
    EXPECT_EQ(player().pdfViewer->state(), media::PdfViewer::State::Failed);
    EXPECT_TRUE(panelShowsMessage());
}

TEST_P(PlaybackTest, VideoSiteLinksArePreloadedAndPlayedFromTheBar) {
    offer(2, {"https://www.youtube.com/watch?v=abc"});
    pick(1);
    EXPECT_EQ(player().playback().youtubePlayer->preloadedUrl(), "https://www.youtube.com/watch?v=abc");
    // Until play is pressed the image view shows the white texture; the video's texture takes its
    // place on play.
    EXPECT_EQ(player().imageGPS->texture, player().whiteTexture);
    EXPECT_TRUE(player().imageGPS->object().activeSelf());
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, false}));
    player().bar().botonPlay->press();
    EXPECT_TRUE(player().playback().youtubePlayer->isPlaying());
    // The debug flag is one of the differences between the hosts: it is set on Gps and clear on
    // Recognition.
    EXPECT_EQ(player().playback().youtubePlayer->debug, GetParam() == Host::Gps);
    EXPECT_EQ(player().imageGPS->texture, player().YoutubeTexture);
    EXPECT_EQ(barButtons(), (std::vector<bool>{false, true, true}));
}

TEST_P(PlaybackTest, PlainVideosPlayInTheVideoPlayer) {
    offer(2, {url("/media/clip.mp4")});
    pick(1);
    media::VideoPlayer& video = *player().playback().youtubePlayer->videoPlayer;
    // Recognition gives the player its address as soon as the item is picked, while Gps waits for
    // play. After the press both must hold the same address.
    EXPECT_EQ(video.url, GetParam() == Host::Recognition ? url("/media/clip.mp4") : std::string{});
    player().bar().botonPlay->press();
    // press() does not wait as pick() does, so the test itself has to run the app until the video
    // has loaded.
    app_->runUntilIdle();
    app_->frames(2);
    EXPECT_EQ(video.url, url("/media/clip.mp4"));
    EXPECT_TRUE(video.isPlaying());
    EXPECT_FALSE(panel().panel->activeSelf());
}

// This behaviour is checked for Gps alone, so the test uses the plain fixture and opens the host
// itself.
TEST_F(PlayerTest, GpsShowsAPlainVideosErrorOnceWithOneRegistration) {
    open(Host::Gps);
    ItemLists lists;
    lists.videos = {url("/media/page.html")};
    handOver("Casa Batlló", lists);
    tapType(2, "Vídeo");
    pick(1);
    media::VideoPlayer& video = *player().playback().youtubePlayer->videoPlayer;
    player().bar().botonPlay->press();
    player().bar().botonPause->press();
    player().bar().botonPlay->press();
    // Two presses of play must not add a second listener, or the error would be shown twice. The
    // count is read before the app runs on, because it falls to 0 once the error has been
    // reported.
    EXPECT_EQ(video.errorListenerCount(), 1u);
    app_->runUntilIdle();
    app_->frames(3);
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_FALSE(panel().label->text().empty());
    EXPECT_EQ(video.errorListenerCount(), 0u);
    EXPECT_TRUE(player().PlayOptions->activeSelf());
    EXPECT_TRUE(app_->log().contains("descargando video"));
}

TEST_P(PlaybackTest, TheVideoBarShowsTheVideoTextureAndFollowsItsStateTable) {
    offer(2, {"https://youtu.be/abc"});
    pick(1);
    EXPECT_FALSE(player().MenuOptions->activeSelf());
    EXPECT_FALSE(panel().panel->activeSelf());
    player().bar().botonPlay->press();
    player().bar().botonPause->press();
    EXPECT_FALSE(player().playback().youtubePlayer->isPlaying());
    // After a pause, play and stop are both offered; after a stop, play alone.
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, true}));
    // Play has already set the video's texture, so it is replaced by hand here. Otherwise the
    // check after the stop would pass even if stop never touched the texture.
    player().imageGPS->texture = player().whiteTexture;
    player().bar().botonStop->press();
    EXPECT_EQ(player().imageGPS->texture, player().YoutubeTexture);
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, false}));
    player().bar().botonClose->press();
    EXPECT_FALSE(player().PlayOptions->activeSelf());
    EXPECT_TRUE(player().MenuOptions->activeSelf());
}

TEST_P(PlaybackTest, VideoItemsWithAnotherSchemeAreRefused) {
    // The first item has "youtube" in its path, so the scheme must be refused even when the rest
    // looks like a video site link.
    for (const char* item : {"file:///youtube/x.mp4", "ftp://127.0.0.1/x.mp4"}) {
        offer(2, {item});
        pick(1);
        EXPECT_TRUE(panelShowsMessage()) << item;
        EXPECT_NE(panel().label->text().find("Only http and https"), std::string::npos);
        EXPECT_FALSE(player().PlayOptions->activeSelf());
    }
}

TEST_P(PlaybackTest, AnEmptyReplyGivesOneEntryThatPlaysTheFirstItem) {
    ItemLists lists;
    lists.textos = {"primero"};
    handOver("Casa Batlló1", lists);
    tapType(5, "");
    // The two options are the header and a single entry, although the reply held no description.
    // That entry still leads to the first item.
    EXPECT_EQ(player().DropdownElementos->options().size(), 2u);
    pick(1);
    EXPECT_EQ(player().playback().textContent->text(), "primero");
}

TEST_P(PlaybackTest, AMissingLoadingTextLeavesOnlyTheDots) {
    // The delay of 300 ms keeps the download pending while the test looks at the panel.
    server_.reply("/media/slow.mp3",
                  {.body = mediaFile("speech.mp3"), .delay = std::chrono::milliseconds(300)});
    offer(0, {url("/media/slow.mp3")});
    // The dropdown is set directly because pick() would wait for the download to end, and the
    // loading state would be gone.
    player().DropdownElementos->setValue(1);
    app_->frame();
    // The label is the loading text followed by " ..."; with no loading text set, only the suffix
    // is left.
    EXPECT_EQ(panel().label->text(), " ...");
    EXPECT_TRUE(panel().spinner->enabled());
    EXPECT_TRUE(panel().closeIcon->enabled());
    // Lets the delayed download finish before the fixture is torn down.
    app_->runUntilIdle();
}

TEST_P(PlaybackTest, TheAudioBarFollowsItsStateTable) {
    offer(0, {url("/media/speech.mp3")});
    pick(1);
    media::AudioSource& audio = *player().audio;
    // Pausing a clip that has not started changes nothing: the bar still offers play alone.
    player().bar().botonPause->press();
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, false}));
    player().bar().botonPlay->press();
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(barButtons(), (std::vector<bool>{false, true, true}));
    player().bar().botonPause->press();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, true}));
    player().bar().botonPlay->press();
    player().bar().botonStop->press();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, false}));

    player().bar().botonPlay->press();
    // Counts 30 frames for each second of the clip and adds five to get past its end; a clip of 2
    // seconds would run for 65 frames.
    app_->frames(static_cast<int>(audio.clip()->lengthSeconds() * 30) + 5);
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(barButtons(), (std::vector<bool>{false, true, true}));  // the bar does not watch the clip
    // The clip has already ended, so pause finds nothing playing and leaves the bar alone. Stop
    // resets it in either case.
    player().bar().botonPause->press();
    EXPECT_EQ(barButtons(), (std::vector<bool>{false, true, true}));
    player().bar().botonStop->press();
    EXPECT_EQ(barButtons(), (std::vector<bool>{true, false, false}));

    player().bar().botonClose->press();
    EXPECT_EQ(audio.clip(), nullptr);
    EXPECT_FALSE(player().PlayOptions->activeSelf());
    EXPECT_TRUE(player().MenuOptions->activeSelf());
    // Closing the bar drops the clip but does not move the dropdown back to its header.
    EXPECT_EQ(player().DropdownElementos->value(), 1);
}

TEST_P(PlaybackTest, TheStopKeepsOnlyTheCamerasTwoChildren) {
    offer(5, {"hola"});
    // Extra children under the camera and the model holder stand for a loaded model; the stop must
    // remove both and keep the camera's own two.
    camera().addChild("Model");
    player().model3d->addChild("Loaded");
    player().DropdownAnimaciones->object().setActive(true);
    pick(1);
    // The tint is changed by hand so that the return to opaque white can be seen.
    player().imageGPS->color = ui::Color{1, 0, 0, 0.5f};
    player().pausarContenidos();
    // The second call finds everything already stopped. It must do no harm, and above all must not
    // remove the two children that stay.
    player().pausarContenidos();
    app_->frame();
    EXPECT_EQ(player().imageGPS->color, (ui::Color{1, 1, 1, 1}));
    EXPECT_EQ(player().loading().loadingText->text(), "");
    EXPECT_FALSE(player().playback().youtubePlayer->isPlaying());
    ASSERT_EQ(camera().childCount(), 2u);
    EXPECT_EQ(camera().child(0).name(), "PositionFor2D");
    EXPECT_EQ(camera().child(1).name(), "VideoBackground");
    EXPECT_EQ(player().model3d->childCount(), 0u);
    EXPECT_FALSE(player().DropdownAnimaciones->object().activeSelf());
    EXPECT_FALSE(player().ScrollAreaText->activeSelf());
    EXPECT_EQ(player().playback().textContent->text(), "");
    EXPECT_FALSE(player().imageGPS->object().activeSelf());
    EXPECT_EQ(player().imageGPS->texture, player().whiteTexture);
    EXPECT_TRUE(player().MenuOptions->activeSelf());
    EXPECT_FALSE(player().pdfViewerObj->activeSelf());
}

TEST_P(PlaybackTest, AModelFileIsSavedUnderAPlainNameAndHandedToTheLoader) {
    server_.reply("/media/cube.obj", {.body = "o cube\nv 0 0 0\n"});
    // The place name contains ".." and slashes. If they reached the path unchanged, the file would
    // land outside the private folder or in a subfolder of it.
    offer(3, {url("/media/cube.obj")}, "../Casa/Batlló");
    pick(1);
    const auto saved =
        app_->dataFolder() / "private" / modelFileName("../Casa/Batlló", url("/media/cube.obj"));
    EXPECT_EQ(saved.parent_path(), app_->dataFolder() / "private");
    ASSERT_TRUE(std::filesystem::exists(saved));
    // The body is 7 bytes for "o cube\n" and 8 for "v 0 0 0\n", so 15 bytes show that it was
    // written whole.
    EXPECT_EQ(std::filesystem::file_size(saved), 15u);
    EXPECT_TRUE(panel().panel->activeSelf());  // the model's loading goes on in the open panel
    EXPECT_TRUE(panel().spinner->enabled());
    EXPECT_TRUE(panel().closeIcon->enabled());
    EXPECT_TRUE(player().ModelOptions->activeSelf());
    EXPECT_FALSE(player().MenuOptions->activeSelf());
    EXPECT_FALSE(player().modelView().SliderEscalarModelo->activeSelf());
    // The second button of the model bar brings up the rotation slider without the scaling one;
    // the third closes the bar and brings the menu back.
    player().ModelOptions->child(0).child(1).component<ui::Button>()->press();
    EXPECT_TRUE(player().modelView().SliderRotarModelo->activeSelf());
    EXPECT_FALSE(player().modelView().SliderEscalarModelo->activeSelf());
    player().ModelOptions->child(0).child(2).component<ui::Button>()->press();
    EXPECT_TRUE(player().MenuOptions->activeSelf());
    EXPECT_FALSE(player().ModelOptions->activeSelf());
}

TEST_P(PlaybackTest, AModelThatCannotBeWrittenEndsInAMessage) {
    server_.reply("/media/cube.obj", {.body = "o cube\n"});
    // A folder that already bears the file's name makes the write fail. The place name must match
    // the one given to offer(), or the folder would not be in the way.
    std::filesystem::create_directories(app_->dataFolder() / "private" /
                                        modelFileName("Casa", url("/media/cube.obj")));
    offer(3, {url("/media/cube.obj")}, "Casa");
    pick(1);
    EXPECT_TRUE(panelShowsMessage());
    EXPECT_NE(panel().label->text().find("No se pudo guardar el modelo"), std::string::npos);
}

TEST_P(PlaybackTest, AModelPageOfTheServiceIsNotSavedAsAFile) {
    server_.reply("/3d-models/casa-batllo-4f2a9c", {.body = "<html></html>"});
    // With this domain, addresses on the loopback server count as pages of the model service. The
    // settings are static and outlive the test, so the last line puts the defaults back for the
    // tests that follow.
    ContentPlayer::settings.modelServiceDomain = "127.0.0.1";
    offer(3, {url("/3d-models/casa-batllo-4f2a9c")});
    pick(1);
    EXPECT_FALSE(
        std::filesystem::exists(app_->dataFolder() / "private" /
                                modelFileName("Casa Batlló1", url("/3d-models/casa-batllo-4f2a9c"))));
    EXPECT_TRUE(player().ModelOptions->activeSelf());
    EXPECT_FALSE(player().MenuOptions->activeSelf());
    ContentPlayer::settings = PlayerSettings{};
}

// Runs each PlaybackTest case once for either host, with the host's name as the suffix.
INSTANTIATE_TEST_SUITE_P(Hosts, PlaybackTest, ::testing::Values(Host::Recognition, Host::Gps),
                         [](const auto& info) { return hostName(info.param); });

struct NameCase {
    std::string input;
    std::string expected;
};

TEST(PlayerNamesTest, ExtensionsIdentifiersAndFileNames) {
    // The extension starts at the last dot of the last path segment and keeps its case and any
    // query. A dot in a folder name does not count, and a dot at the very end gives an empty
    // extension.
    for (const auto& [item, extension] :
         std::vector<std::pair<std::string, std::string>>{{"https://a.org/guia.PdF", ".PdF"},
                                                          {"https://a.org/guia.pdf?x=1", ".pdf?x=1"},
                                                          {"https://a.org/v1.2/guia", ""},
                                                          {"https://a.org/guia.", ""},
                                                          {"guia", ""}})
        EXPECT_EQ(webExtension(item), extension) << item;
    // The identifier is what follows the last hyphen, the whole segment if there is none, and
    // empty if the hyphen comes last.
    EXPECT_EQ(modelIdentifier("https://sketchfab.com/3d-models/casa-batllo-4f2a9c"), "4f2a9c");
    EXPECT_EQ(modelIdentifier("https://sketchfab.com/3d-models/casabatllo"), "casabatllo");
    EXPECT_EQ(modelIdentifier("https://sketchfab.com/models/casa-"), "");
    // The file name is the place, a hyphen and the last segment of the address. That segment may
    // be empty, and white space after it is dropped.
    EXPECT_EQ(modelFileName("Casa", "https://a.org/models/"), "Casa-");
    EXPECT_EQ(modelFileName("Casa", "https://a.org/cube.obj  \n"), "Casa-cube.obj");
    // Neither the place nor the address may bring a separator of either kind into the file name,
    // or make it the parent folder.
    for (const std::string& name :
         {modelFileName("..", "https://a.org/.."), modelFileName("a/b", "https://a.org/c\\d")}) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
        EXPECT_NE(name, "..");
    }
    EXPECT_TRUE(isVideoSiteLink("https://youtu.be/abc"));
    // The site name is matched with its case, so the same host in capitals is not taken for a
    // video site.
    EXPECT_FALSE(isVideoSiteLink("https://www.YOUTUBE.com/watch?v=abc"));
}

}  // namespace
}  // namespace player::testing
