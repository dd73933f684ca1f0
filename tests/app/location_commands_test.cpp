/*
 * Runs the gps, heading and gpx commands through the console driver against a live app, and checks
 * the reply text, the state of the location source, the hotspots that fired and the number of
 * frames run. Each test starts in the scene "Walk", whose hotspot callbacks append to a list
 * shared with the fixture, so the order of firings can be compared. An accepted command is
 * recognised by an empty reply and changed state. A refused one must give its exact error text and
 * leave the frame count and the source as they were. The gpx tests write their tracks into the
 * app's data folder, apart from the demo walk, which comes from the source tree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_commands.h"
#include "app_fixture.h"
#include "platform/ar/hotspots.h"
#include "platform/location/location_source.h"
#include "support/fifo_guard.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;

// "Walk": hotspots of 10 m / 15 m that fire again after the user has left, at two places of the demo
// walk; each firing adds the hotspot's name to `fired`.
void buildWalkScene(engine::Scene& scene, const std::shared_ptr<std::vector<std::string>>& fired) {
    // Leaving must deactivate a spot and a deactivated spot must be able to fire again, or the
    // walk that returns to its first place would record that place only once.
    const ar::HotspotSettings settings{
        .activationRadius = 10, .deactivationRadius = 15, .deactivateOnLeave = true, .reactivate = true};
    // The places lie about 1.4 km apart (0.0082 degrees of latitude and 0.0125 of longitude), so a
    // fix at one is far outside the 15 m of the other and can't fire both.
    const struct {
        const char* name;
        double latitude, longitude;
    } places[] = {{"Sagrada Familia", 41.4036, 2.1744}, {"La Pedrera", 41.3954, 2.1619}};
    // The callback holds its own shared_ptr to the list, so the list lives as long as either the
    // scene or the fixture needs it. What is recorded is the object's name, taken from the last
    // argument of createHotspot.
    for (const auto& place : places)
        ar::createHotspot(scene, {place.latitude, place.longitude, 0, true, place.name}, settings, place.name)
            .component<ar::Hotspot>()
            ->onActivated.bind([fired](ar::Hotspot& spot) { fired->push_back(spot.object().name()); });
}

class LocationCommandsTest : public DriverTest {
  protected:
    // The scene has to be registered before it is loaded, and one frame runs before a test starts
    // counting. The base folder is where relative names such as "walk.gpx" are looked up, the same
    // folder write() fills.
    void SetUp() override {
        app_.engine().registerScene("Walk",
                                    [fired = fired_](engine::Scene& scene) { buildWalkScene(scene, fired); });
        app_.load("Walk");
        app_.frame();
        app_.driver().setBaseFolder(app_.dataFolder());
    }
    location::LocationSource& source() { return app_.services().location(); }
    std::uint64_t frameCount() { return app_.engine().time().frameCount; }
    void write(const std::string& name, const std::string& content) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a command reads it.
        std::ofstream(app_.dataFolder() / name, std::ios::binary) << content;
    }

    std::shared_ptr<std::vector<std::string>> fired_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(LocationCommandsTest, GpsAndHeadingReachTheLocationSourceAndRunAFrame) {
    const std::uint64_t before = frameCount();
    // The longitude is 0.00005 degrees, about 4 m, east of Sagrada Familia: within the 10 m
    // activation radius, yet distinct from the hotspot's own position.
    EXPECT_EQ(run("gps 41.4036 2.17445"), "");
    EXPECT_EQ(frameCount(), before + 1);
    ASSERT_TRUE(source().last().has_value());
    EXPECT_DOUBLE_EQ(source().last()->longitude, 2.17445) << "read as a double, not cut to a float";
    EXPECT_EQ(*fired_, std::vector<std::string>{"Sagrada Familia"});
    EXPECT_THAT(run("show"), HasSubstr("Sagrada Familia hotspot on fired radius 10/15 m\n"));

    // Headings are kept as a fraction of a full turn: 90 / 360 = 0.25, and -90 wraps to 270, which
    // gives 0.75. Both are exact in a float, so plain equality works.
    EXPECT_EQ(run("heading 90"), "");
    EXPECT_EQ(source().heading(), 0.25f);
    EXPECT_EQ(run("gps 41.3954 2.1619 -90"), "");
    EXPECT_EQ(source().heading(), 0.75f);
    // Three accepted commands (gps, heading, gps with a heading) make three frames; the show in
    // between adds none.
    EXPECT_EQ(frameCount(), before + 3);
    EXPECT_EQ(*fired_, (std::vector<std::string>{"Sagrada Familia", "La Pedrera"}));
}

TEST_F(LocationCommandsTest, RefusedFixesReportNothingAndRunNoFrame) {
    // Each error is listed without the "error: " prefix and the final newline, which the loop
    // adds. The rows cover missing, malformed, out-of-range and surplus arguments.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"gps 41.4", "gps needs LON"},
        {"gps 90.5 2", "bad LAT \"90.5\" (a number from -90 to 90)"},
        {"gps 41,4 2", "bad LAT \"41,4\" (a number from -90 to 90)"},
        {"gps 41.4 -181", "bad LON \"-181\" (a number from -180 to 180)"},
        {"gps 41.4 2 east", "bad HEADING \"east\""},
        {"gps 41.4 2 90 1", "unexpected \"1\" after gps"},
        {"heading", "heading needs DEGREES"},
        {"heading nan", "bad DEGREES \"nan\""},
        {"gpx", "gpx needs PATH"},
    };
    const std::uint64_t before = frameCount();
    for (const auto& c : cases) EXPECT_EQ(run(c.line), std::string("error: ") + c.error + "\n") << c.line;
    EXPECT_EQ(frameCount(), before);
    // This also covers "gps 41.4 2 90 1", whose first three values are valid: the surplus argument
    // must be found before anything is applied.
    EXPECT_FALSE(source().last().has_value());
    EXPECT_FALSE(source().heading().has_value());
}

// The demo walk passes Sagrada Familia, La Pedrera, and Sagrada Familia again at the end.
TEST_F(LocationCommandsTest, GpxReplaysTheDemoWalkFrameByFrameToItsEnd) {
    const auto walk = std::filesystem::path(BRIVANTA_SOURCE_DIR) / "data/demo/walk.gpx";
    const auto track = location::readGpx(walk);
    ASSERT_TRUE(track.ok()) << track.error();
    // The offset of the last point is the length of the track in seconds, against which the app
    // time spent on the replay is measured.
    const double duration = track.value().points.back().offsetSeconds;
    const double start = app_.engine().time().time;

    // The command returns only when the replay is over, so the results can be checked right after
    // it.
    EXPECT_EQ(run("gpx " + walk.string()), "");
    EXPECT_EQ(*fired_, (std::vector<std::string>{"Sagrada Familia", "La Pedrera", "Sagrada Familia"}));
    EXPECT_FALSE(source().replaying());
    EXPECT_EQ(source().last()->latitude, track.value().points.back().fix.latitude);
    const double elapsed = app_.engine().time().time - start;
    EXPECT_GE(elapsed, duration);
    // The replay can pass the last point by up to one frame and then runs one more, so two frames
    // is the most expected; the extra half absorbs rounding in the summed frame times.
    EXPECT_LE(elapsed, duration + 2.5 * testsupport::AppHarness::kFrameTime)
        << "the frame of the last point, then one more";
}

TEST_F(LocationCommandsTest, AFaultyTrackBesideTheScriptIsAnErrorAndNothingIsReplayed) {
    write("walk.gpx",
          "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<trk><trkseg>\n"
          "<trkpt lat=\"41.4036\" lon=\"2.1744\"/>\n<trkpt lat=\"41.5\" "
          "lon=\"east\"/>\n</trkseg></trk>\n</gpx>\n");
    const std::uint64_t before = frameCount();
    EXPECT_EQ(run("gpx walk.gpx"), "error: walk.gpx:5: bad lon \"east\" (a number from -180 to 180)\n");
    EXPECT_EQ(run("gpx missing.gpx"), "error: missing.gpx: cannot read the file: cannot open " +
                                          (app_.dataFolder() / "missing.gpx").string() +
                                          ": No such file or directory\n");
    EXPECT_EQ(frameCount(), before);
    EXPECT_FALSE(source().last().has_value()) << "not even the valid first point";
    EXPECT_TRUE(fired_->empty());

    write("short.gpx",
          "<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"3\" lon=\"4\"/>"
          "</trkseg></trk></gpx>");
    // Both refused commands ran no frame, so `before` is still the right starting count for this
    // replay.
    EXPECT_EQ(run("gpx short.gpx"), "");
    EXPECT_EQ(source().last()->latitude, 3);
    // One point a second: the frames to reach 1 s (30, or 31 when the summed frame times fall just short),
    // then one more.
    EXPECT_GE(frameCount(), before + 31);
    EXPECT_LE(frameCount(), before + 32);
}

// A track past a bound is refused before a point is replayed or a frame runs: the bounds are the settings
// gpx_file_limit, gpx_max_points and gpx_max_span, so a track cannot hold the console for days.
TEST_F(LocationCommandsTest, ATrackPastABoundIsRefusedBeforeAnyReplay) {
    // Registering the commands again on the same driver puts these small bounds in force for the
    // gpx lines below.
    AppSettings settings;
    settings.gpxFileLimitBytes = 2048;
    settings.gpxMaxPoints = 2;
    settings.gpxMaxSpanSeconds = 60;
    addScreenCommands(app_.driver(), settings);
    const auto track = [](std::initializer_list<const char*> times, const std::string& padding = "") {
        std::string points;
        for (const char* time : times)
            points +=
                std::string("<trkpt lat=\"41.4036\" lon=\"2.1744\"><time>") + time + "</time></trkpt>\n";
        return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<trk><trkseg>\n" + points + padding +
               "</trkseg></trk>\n</gpx>\n";
    };
    // Each file breaks one bound only: "ages" has two points but a huge span, "crowded" has three
    // points within 2 s, and "padded" has one point and a comment whose 2048 spaces alone use up
    // the byte limit.
    write("ages.gpx", track({"0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z"}));
    write("crowded.gpx", track({"2026-05-01T10:00:00Z", "2026-05-01T10:00:01Z", "2026-05-01T10:00:02Z"}));
    write("padded.gpx", track({"2026-05-01T10:00:00Z"}, "<!--" + std::string(2048, ' ') + "-->\n"));
    const auto fifo = testsupport::makeFifo(app_.dataFolder() / "live.gpx");
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"gpx ages.gpx", "error: ages.gpx:5: the track spans more than 60 s\n"},
        {"gpx crowded.gpx", "error: crowded.gpx:6: the track holds more than 2 points\n"},
        {"gpx padded.gpx", "error: padded.gpx: cannot read the file: " +
                               (app_.dataFolder() / "padded.gpx").string() + " holds more than 2048 bytes\n"},
        {"gpx live.gpx",
         "error: live.gpx: cannot read the file: cannot open " + fifo.string() + ": not a regular file\n"},
        {"gpx /dev/zero", "error: zero: cannot read the file: cannot open /dev/zero: not a regular file\n"},
    };
    const std::uint64_t before = frameCount();
    for (const auto& c : cases) {
        // With no writer, opening the FIFO could block, so the command runs under runBeside and a
        // wait shows up as `returned` being false.
        const auto [printed, returned] = testsupport::runBeside(fifo, [&] { return run(c.line); });
        EXPECT_TRUE(returned) << c.line;
        EXPECT_EQ(printed, c.error) << c.line;
    }
    EXPECT_EQ(frameCount(), before);
    EXPECT_FALSE(source().last().has_value());
    EXPECT_FALSE(source().replaying());

    // Two points and 60 s sit exactly on the bounds, which shows that they are inclusive. Both
    // points are at the same place, so the user never leaves and the hotspot fires once.
    write("minute.gpx", track({"2026-05-01T10:00:00Z", "2026-05-01T10:01:00Z"}));
    EXPECT_EQ(run("gpx minute.gpx"), "");
    EXPECT_EQ(*fired_, std::vector<std::string>{"Sagrada Familia"});
}

TEST_F(LocationCommandsTest, HelpListsTheLocationCommands) {
    const std::string help = run("help");
    EXPECT_THAT(help, HasSubstr("  gps LAT LON [HEADING]\n"));
    EXPECT_THAT(help, HasSubstr("  heading DEGREES\n"));
    EXPECT_THAT(help, HasSubstr("  gpx FILE\n      replays the track"));
}

}  // namespace
}  // namespace app::testing
