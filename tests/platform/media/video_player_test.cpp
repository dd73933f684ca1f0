/*
 * Runs VideoPlayer and VideoSitePlayer in a ticked engine and checks their playing state, their
 * error texts and the requests that reach a loopback server. For a URL, play() starts an HTTP
 * check of the address, and later ticks bring the outcome: the video plays, or the listeners get a
 * report. The served clip is only a file head with padding, so these tests cover the check and the
 * state changes, not decoding. Reports go into one list with the listener's name in front, which
 * shows who was called and in what order.
 */
#include "platform/media/video_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "media_test_support.h"
#include "platform/media/video_site_player.h"

namespace media {
namespace {

using testing::asBytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::mp4Head;
using testsupport::Reply;

class VideoPlayerTest : public testing::MediaTest {
  protected:
    VideoPlayerTest() : video(add<VideoPlayer>("Video", *http_)) {
        server_.reply("/clip.mp4", {.body = mp4Head(), .contentType = "video/mp4"});
        server_.reply("/page.html",
                      {.body = "<html><body>Watch here</body></html>", .contentType = "text/html"});
        // The player already awoke inside add(), so these settings act on later play() calls.
        // Playing on awake needs a scene made with build(), as in
        // PlaysOnAwakeWithAUrlSetInTheScene.
        video.source = VideoPlayer::Source::Url;
        video.playOnAwake = false;
    }

    // Records each report under the listener's name; the listener belongs to a component of its own.
    engine::Component& listen(const std::string& name) {
        auto& owner = add<engine::Component>(name);
        // The name is captured by value because the listener outlives this call.
        video.addErrorListener(owner, [this, name](VideoPlayer& source, const std::string& message) {
            EXPECT_EQ(&source, &video);
            reports.push_back(name + ": " + message);
        });
        return owner;
    }

    // Also settles an address that is refused without a request: nothing is pending then, but
    // tickUntilIdle still runs its one extra frame, in which the report is made.
    void playUntilSettled(const std::string& address) {
        video.url = address;
        video.play();
        ASSERT_TRUE(tickUntilIdle());
    }

    VideoPlayer& video;
    std::vector<std::string> reports;
};

TEST_F(VideoPlayerTest, PlaysAServedVideo) {
    listen("host");
    playUntilSettled(url("/clip.mp4"));

    EXPECT_TRUE(video.isPlaying());
    EXPECT_TRUE(video.isPrepared());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(server_.requestsTo("/clip.mp4").size(), 1u);
}

// The server's request count shows whether a check took place. Play, pause and play cost one
// request, since a prepared player just resumes; stop() drops the preparation, so the next play()
// brings the count to 2.
TEST_F(VideoPlayerTest, ResumesAfterPauseWithoutCheckingAgainAndChecksAgainAfterStop) {
    playUntilSettled(url("/clip.mp4"));

    video.pause();
    EXPECT_FALSE(video.isPlaying());
    video.play();
    EXPECT_TRUE(video.isPlaying());
    EXPECT_EQ(server_.requestsTo("/clip.mp4").size(), 1u);

    video.stop();
    EXPECT_FALSE(video.isPrepared());
    playUntilSettled(url("/clip.mp4"));
    EXPECT_TRUE(video.isPlaying());
    EXPECT_EQ(server_.requestsTo("/clip.mp4").size(), 2u);
}

TEST_F(VideoPlayerTest, PauseDuringTheCheckPreparesWithoutPlaying) {
    video.url = url("/clip.mp4");
    video.play();
    // No tick lies between play() and pause(), so the check cannot have finished. The pause must
    // let it run to its end and only keep the playback from starting.
    video.pause();
    ASSERT_TRUE(tickUntilIdle());

    EXPECT_TRUE(video.isPrepared());
    EXPECT_FALSE(video.isPlaying());
}

struct FailureCase {
    std::string name;
    // A function, because the server's port is known only once a test runs, after the cases have
    // been created.
    std::function<std::string(const std::string& base)> address;
    std::string message;  // the report starts with it
};

// VideoPlayerTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class VideoFailureTest : public VideoPlayerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VideoFailureTest, IsReportedOnceToEveryListenerAndStops) {
    listen("first");
    listen("second");
    const std::string address = GetParam().address(server_.base());
    playUntilSettled(address);
    // The extra frames would show a failure that is reported again on every update.
    tick(5);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_THAT(reports[0], HasSubstr("first: " + GetParam().message));
    // "first" has 5 characters and "first: " has 7, so substr(5) keeps ": message" and substr(7)
    // the bare message. Both listeners must get the same text, and lastError() must hold it too.
    EXPECT_EQ(reports[1], "second" + reports[0].substr(5));
    EXPECT_EQ(video.lastError(), reports[0].substr(7));
    EXPECT_FALSE(video.isPlaying());
    EXPECT_FALSE(video.isPrepared());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, VideoFailureTest,
    ::testing::Values(FailureCase{"HtmlPage", [](const std::string& base) { return base + "/page.html"; },
                                  "The address does not hold a video: http://127.0.0.1:"},
                      FailureCase{"NotFound", [](const std::string& base) { return base + "/missing.mp4"; },
                                  "The video could not be loaded from http://127.0.0.1:"},
                      FailureCase{"UnreachablePort",
                                  [](const std::string&) {
                                      // The port belonged to a server that has stopped, so the
                                      // connection is refused quickly instead of timing out.
                                      return "http://127.0.0.1:" + std::to_string(testing::closedPort()) +
                                             "/clip.mp4";
                                  },
                                  "The video could not be loaded from http://127.0.0.1:"},
                      FailureCase{"FileUrl",
                                  [](const std::string&) { return std::string("file:///etc/passwd"); },
                                  "Only http and https addresses can be played: file:///etc/passwd"},
                      FailureCase{"Empty", [](const std::string&) { return std::string(); },
                                  "The video player has no address to play"}),
    [](const auto& info) { return info.param.name; });

TEST_F(VideoPlayerTest, TheNotFoundReportCarriesTheHttpError) {
    listen("host");
    playUntilSettled(url("/missing.mp4"));

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], HasSubstr("404"));
}

// The listener never runs inside play(): even an address that can be refused at once is reported
// on the next tick, the way a failed transfer is.
TEST_F(VideoPlayerTest, ARefusedAddressIsReportedFromUpdateAndSendsNothing) {
    listen("host");
    video.url = "file:///etc/passwd";
    video.play();
    EXPECT_TRUE(reports.empty());

    tick();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(VideoPlayerTest, RemovedListenersAreNotCalled) {
    engine::Component& removed = listen("removed");
    engine::Component& kept = listen("kept");
    video.removeErrorListeners(removed);
    EXPECT_EQ(video.errorListenerCount(), 1u);
    EXPECT_FALSE(video.hasErrorListener(removed));
    EXPECT_TRUE(video.hasErrorListener(kept));

    playUntilSettled(url("/page.html"));

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], HasSubstr("kept: "));
}

TEST_F(VideoPlayerTest, AListenerOfADestroyedComponentIsNeverCalled) {
    engine::Component& gone = listen("gone");
    listen("kept");
    gone.object().destroy();
    tick();
    // The count drops from 2 to 1 once the owner is gone, before any report is due.
    EXPECT_EQ(video.errorListenerCount(), 1u);

    playUntilSettled(url("/page.html"));

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], HasSubstr("kept: "));
}

// The GPS explorer's handler removes its own registration when it reports.
TEST_F(VideoPlayerTest, ListenersMayRemoveThemselvesAndOthersWhileAReportRuns) {
    std::vector<engine::Component*> owners;
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        owners.push_back(&add<engine::Component>("Owner" + std::to_string(i)));
        // The owners are captured by reference and looked up when the report runs, so listener 0
        // can reach owners[2], which did not exist yet when listener 0 was added. The index is
        // copied because the loop variable is gone by then.
        video.addErrorListener(*owners[i], [&, i](VideoPlayer& source, const std::string&) {
            ++calls;
            source.removeErrorListeners(*owners[i]);
            if (i == 0) source.removeErrorListeners(*owners[2]);
        });
    }

    playUntilSettled(url("/page.html"));

    // Listener 0 removes itself and listener 2, then listener 1 runs and removes itself: 2 calls
    // and no listener left. A removal must neither skip listener 1 nor let listener 2 still be
    // called.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(video.errorListenerCount(), 0u);
}

TEST_F(VideoPlayerTest, ChecksTheAddressWithoutTheWhiteSpaceAroundIt) {
    listen("host");
    playUntilSettled(" " + url("/clip.mp4") + "\r\n");
    // The url field still holds the white space. Playing again must not take it for a new address,
    // which would send a second request.
    video.play();
    tick();

    EXPECT_TRUE(video.isPlaying());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(server_.requestsTo("/clip.mp4").size(), 1u);
}

TEST_F(VideoPlayerTest, StoppingDuringTheCheckCancelsItsTransfer) {
    // The body trickles out, so the transfer is still under way when stop() is called.
    server_.reply("/long.mp4", {.body = std::string(4000, 'x'), .dripEvery = std::chrono::milliseconds(20)});
    video.url = url("/long.mp4");
    video.play();
    // Waits until the request has reached the server; only then is there a reply that can be
    // abandoned.
    ASSERT_TRUE(tickUntil([this] { return server_.requestsTo("/long.mp4").size() == 1; }));

    video.stop();

    EXPECT_FALSE(video.isPreparing());
    EXPECT_EQ(http_->pending(), 0u);
    // The client drops the transfer within stop(), but the server notices the closed connection
    // some time later, hence the wait.
    EXPECT_TRUE(tickUntil([this] { return server_.abandonedReplies() == 1; }));
}

TEST_F(VideoPlayerTest, PlaysOnAwakeWithAUrlSetInTheScene) {
    const std::string address = url("/clip.mp4");
    // The player awakes only after this builder has returned, so the source and address set after
    // addComponent() are in place in time. Nothing calls play(): the test rests on the default of
    // playOnAwake.
    build([address, http = http_](engine::Scene& scene) {
        auto& player = scene.addObject("Video").addComponent<VideoPlayer>(*http);
        player.source = VideoPlayer::Source::Url;
        player.url = address;
    });
    ASSERT_TRUE(tickUntilIdle());

    EXPECT_TRUE(engine_.activeScene()->find("Video")->component<VideoPlayer>()->isPlaying());
}

TEST(LooksLikeVideoTest, KnowsVideoContainersFromText) {
    EXPECT_TRUE(looksLikeVideo(asBytes(mp4Head())));
    EXPECT_TRUE(looksLikeVideo(asBytes(std::string("\x1A\x45\xDF\xA3") + "webm")));
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // AVI and WAVE files both start with RIFF, so the four characters at offset 8 must decide.
    EXPECT_TRUE(looksLikeVideo(asBytes(std::string("RIFF\x10\0\0\0AVI LIST", 16))));
    EXPECT_FALSE(looksLikeVideo(asBytes(std::string("RIFF\x10\0\0\0WAVEfmt ", 16))));
    EXPECT_FALSE(looksLikeVideo(asBytes("<!DOCTYPE html><html>")));
    EXPECT_FALSE(looksLikeVideo(asBytes("")));
    EXPECT_FALSE(looksLikeVideo(asBytes("GIF89a")));
}

class VideoSitePlayerTest : public testing::MediaTest {
  protected:
    VideoSitePlayerTest() {
        // Built as a scene, not with add(), so that videoPlayer is already set when the site
        // player awakes.
        build([http = http_](engine::Scene& scene) {
            engine::Object& object = scene.addObject("Site");
            auto& underlying = object.addComponent<VideoPlayer>(*http);
            object.addComponent<VideoSitePlayer>().videoPlayer = &underlying;
        });
        site = engine_.activeScene()->find("Site")->component<VideoSitePlayer>();
    }

    VideoSitePlayer* site = nullptr;
};

// The fixture leaves the source alone; the site player must have set it by the time the scene is
// built.
TEST_F(VideoSitePlayerTest, PutsItsVideoPlayerInUrlMode) {
    EXPECT_EQ(site->videoPlayer->source, VideoPlayer::Source::Url);
}

TEST_F(VideoSitePlayerTest, PlaysPausesAndStopsThePreloadedVideo) {
    // Nothing is preloaded yet, so play() has nothing to start.
    site->play();
    EXPECT_FALSE(site->isPlaying());

    site->preload("https://youtu.be/abc");
    EXPECT_EQ(site->preloadedUrl(), "https://youtu.be/abc");
    site->play();
    // No tick is needed here: the site player counts as playing as soon as play() returns, without
    // waiting for an address check.
    EXPECT_TRUE(site->isPlaying());
    site->pause();
    EXPECT_FALSE(site->isPlaying());

    // The underlying player is started by itself as well, to show that stop() on the site player
    // stops both. The preloaded address survives the stop.
    site->videoPlayer->source = VideoPlayer::Source::VideoClip;
    site->videoPlayer->play();
    site->play();
    site->stop();
    EXPECT_FALSE(site->isPlaying());
    EXPECT_FALSE(site->videoPlayer->isPlaying());
    EXPECT_EQ(site->preloadedUrl(), "https://youtu.be/abc");
}

TEST_F(VideoSitePlayerTest, RefusesAnAddressThatIsNotWeb) {
    site->preload("https://youtu.be/abc");

    site->preload("javascript:alert(1)");

    EXPECT_EQ(site->error(), "Only http and https addresses can be preloaded: javascript:alert(1)");
    // The refused address also clears the one preloaded before, so play() cannot fall back to the
    // old video.
    EXPECT_EQ(site->preloadedUrl(), "");
    site->play();
    EXPECT_FALSE(site->isPlaying());
}

TEST_F(VideoSitePlayerTest, WritesToTheLogOnlyInDebugMode) {
    site->preload("https://youtu.be/abc");
    site->play();
    // Checked before debug is switched on; the exact list below then holds just the lines of the
    // three calls that follow.
    EXPECT_EQ(log_->entries().size(), 0u);

    site->debug = true;
    site->pause();
    site->play();
    site->stop();

    std::vector<std::string> lines;
    for (const auto& entry : log_->entries()) lines.push_back(entry.text);
    EXPECT_THAT(lines, ElementsAre("Video site player: paused https://youtu.be/abc",
                                   "Video site player: playing https://youtu.be/abc",
                                   "Video site player: stopped https://youtu.be/abc"));
}

}  // namespace
}  // namespace media
