/*
 * Checks the marker and mapclick console commands, and the lines that show prints for a map. The
 * fixture loads the scene "City" and binds handlers to its markers and its map, which collect taps
 * and clicks in two vectors. A test runs a command and compares those vectors, the reply and the
 * frame count. Two more scenes, one without a map and one with its map inactive, cover screens
 * where the commands must refuse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "app_fixture.h"
#include "platform/map/map_view.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;

// Longitude comes first here, the reverse of the command's arguments: this point is clicked with
// "mapclick 41.3874 2.1686".
constexpr map::GeoPoint kBarcelona{2.1686, 41.3874};

// "City": "Canvas" > "Map", a map of Barcelona with its location service and three markers, two of them
// labelled alike; "Hidden": the same map on an inactive object; "Bare": no map.
void buildCityScene(engine::Scene& scene) {
    engine::Object& mapObject = scene.addObject("Canvas").addChild("Map");
    auto& view = mapObject.addComponent<map::MapView>();
    mapObject.addComponent<map::LocationService>();
    view.setCenter(kBarcelona, 15);
    // The order of these calls matters, as the tests reach the markers by index: 0 is "usuario", 1
    // and 2 share a label. The null texture is what show prints as "texture none".
    view.addMarker(kBarcelona, nullptr, "usuario");
    view.addMarker({2.1649, 41.3916}, nullptr, "Casa Batlló");
    view.addMarker({2.1700, 41.3900}, nullptr, "Casa Batlló");
}

class MapCommandsTest : public DriverTest {
  protected:
    void SetUp() override {
        app_.engine().registerScene("City", buildCityScene);
        app_.engine().registerScene("Hidden", [](engine::Scene& scene) {
            buildCityScene(scene);
            // Only the parent is switched off; the map object itself is still in the scene, and it
            // has to count as inactive through its parent.
            scene.find("Canvas")->setActive(false);
        });
        app_.engine().registerScene("Bare", [](engine::Scene& scene) { scene.addObject("Canvas"); });
        app_.load("City");
        app_.frame();
        // The handlers can be bound only after the load, when the markers exist. They belong to
        // this one map: a screen opened later has its own map, without them.
        for (const auto& marker : map().markers())
            marker->onTooltip.bind([this](map::Marker& tapped) { taps_.push_back(&tapped); });
        map().onMapClick.bind([this](map::GeoPoint point) { clicks_.push_back(point); });
    }
    // Looks the map up anew on each call and dereferences it unchecked, so it may be used only
    // while the current scene has "Canvas/Map".
    map::MapView& map() { return *app_.object("Canvas/Map").component<map::MapView>(); }
    std::uint64_t frameCount() { return app_.engine().time().frameCount; }

    std::vector<const map::Marker*> taps_;
    std::vector<map::GeoPoint> clicks_;
};

TEST_F(MapCommandsTest, MarkerTapsTheFirstMarkerWithTheLabelOnceThenRunsAFrame) {
    const std::uint64_t before = frameCount();
    // The label may contain a space without quotes, and the next command shows that quotes are
    // accepted too.
    EXPECT_EQ(run("marker Casa Batlló"), "");
    EXPECT_EQ(run("marker \"usuario\""), "");
    EXPECT_EQ(run("marker Casa Batlló"), "");
    const auto& markers = map().markers();
    // Comparing pointers rather than labels tells the two "Casa Batlló" markers apart: index 1 is
    // tapped both times and index 2 never.
    EXPECT_EQ(taps_, (std::vector<const map::Marker*>{markers[1].get(), markers[0].get(), markers[1].get()}));
    EXPECT_EQ(frameCount(), before + 3);
}

TEST_F(MapCommandsTest, MapClickClicksWhereTheMapShowsThePoint) {
    const std::uint64_t before = frameCount();
    EXPECT_EQ(run("mapclick 41.38912345 2.17012345"), "");
    EXPECT_EQ(run("mapclick 41.3874 2.1686"), "");
    ASSERT_EQ(clicks_.size(), 2u);
    // Floats near 41 are about 4e-6 apart, so a latitude cut to a float would miss this 1e-9
    // tolerance.
    EXPECT_NEAR(clicks_[0].lat, 41.38912345, 1e-9) << "read in full precision";
    EXPECT_NEAR(clicks_[0].lng, 2.17012345, 1e-9);
    EXPECT_NEAR(clicks_[1].lat, kBarcelona.lat, 1e-9);
    EXPECT_NEAR(clicks_[1].lng, kBarcelona.lng, 1e-9);
    EXPECT_EQ(frameCount(), before + 2);
}

TEST_F(MapCommandsTest, RefusedCommandsTouchNothingAndRunNoFrame) {
    // Labels match by exact case, and a comma is no decimal point. The last two rows hold valid
    // coordinates that lie outside the visible part: 41.5 is about 12.5 km north of the centre and
    // 2.2 about 2.6 km east.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"marker", "marker needs LABEL"},
        {"marker Nadie", "the map has no marker \"Nadie\""},
        {"marker casa batlló", "the map has no marker \"casa batlló\""},
        {"mapclick", "mapclick needs LAT"},
        {"mapclick 41.3874", "mapclick needs LON"},
        {"mapclick x 2.1686", "bad LAT \"x\" (a number from -90 to 90)"},
        {"mapclick 41.3874 2,1686", "bad LON \"2,1686\" (a number from -180 to 180)"},
        {"mapclick nan 2.1686", "bad LAT \"nan\" (a number from -90 to 90)"},
        {"mapclick 90.5 2.1686", "bad LAT \"90.5\" (a number from -90 to 90)"},
        {"mapclick 41.3874 -180.1", "bad LON \"-180.1\" (a number from -180 to 180)"},
        {"mapclick 41.3874 2.1686 3", "unexpected \"3\" after mapclick"},
        {"mapclick 41.5 2.1686", "the map does not show 41.5 2.1686"},
        {"mapclick 41.3874 2.2", "the map does not show 41.3874 2.2"},
    };
    const std::uint64_t before = frameCount();
    for (const auto& c : cases) EXPECT_EQ(run(c.line), std::string("error: ") + c.error + "\n") << c.line;
    EXPECT_EQ(frameCount(), before);
    EXPECT_TRUE(taps_.empty());
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(MapCommandsTest, AScreenWithoutAnActiveMapTakesNeither) {
    // A missing map and an inactive one must give the same reply.
    for (const char* scene : {"Bare", "Hidden"}) {
        run(std::string("open ") + scene);
        EXPECT_EQ(run("marker usuario"), "error: this screen has no map\n") << scene;
        EXPECT_EQ(run("mapclick 41.3874 2.1686"), "error: this screen has no map\n") << scene;
    }
    // The help text still lists both commands, although the current screen can't take them.
    const std::string help = run("help");
    EXPECT_THAT(help, HasSubstr("\n  marker LABEL\n      taps the first marker labelled LABEL"));
    EXPECT_THAT(help,
                HasSubstr("\n  mapclick LAT LON\n      clicks the screen's map where it shows that point"));
}

TEST_F(MapCommandsTest, ShowPutsTheMapsMarkersBelowItsLine) {
    // Changing one marker proves that show reads the current values: 1.5 may appear on the first
    // line only.
    map().markers()[0]->scale = 1.5f;
    EXPECT_THAT(run("show"),
                HasSubstr("\n  Map map at lat 41.387400 lon 2.168600 zoom 15.00 tiles from \"127.0.0.1\": "
                          "not drawn location service waiting\n"
                          "    marker \"usuario\" at lat 41.387400 lon 2.168600 texture none scale 1.5 "
                          "rotation 0 turn\n"
                          "    marker \"Casa Batlló\" at lat 41.391600 lon 2.164900 texture none scale 1 "
                          "rotation 0 turn\n"
                          "    marker \"Casa Batlló\" at lat 41.390000 lon 2.170000 texture none scale 1 "
                          "rotation 0 turn\n"));
    // A disabled map view gains the word "hidden" on its line but keeps its markers listed.
    map().setEnabled(false);
    EXPECT_THAT(run("show"),
                HasSubstr(": not drawn hidden location service waiting\n    marker \"usuario\""));
}

}  // namespace
}  // namespace app::testing
