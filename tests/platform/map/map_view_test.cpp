/*
 * Checks the Web Mercator projection and the map view built on it. The projection tests call the
 * free functions directly; the others drive a MapView in a one-object scene, set its centre, zoom
 * and pixel size, and read back conversions, tile addresses, markers, clicks and the text of its
 * state. Tile addresses change only on redraw(), so tests of tiles must call it after changing the
 * view or the template.
 */
#include "platform/map/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/map/web_mercator.h"

namespace map {
namespace {

// A GeoPoint takes the longitude first, then the latitude.
constexpr GeoPoint kBarcelona{2.1686, 41.3874};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The world is a square of 256 * 2^zoom pixels with its origin in the north-west. At zoom 3 it is
// 2048 pixels wide, and longitude 90 lies three quarters along it, at 1536.
TEST(WebMercatorTest, ProjectsKnownPointsToTheirWorldPixels) {
    const struct {
        GeoPoint point;
        double zoom;
        double x;
        double y;
    } cases[] = {
        {{0, 0}, 1, 256, 256},                                         // the world's centre
        {{-180, mercator::kMaxLatitude}, 0, 0, 0},                     // its north-west corner
        {{180, -mercator::kMaxLatitude}, 2, 1024, 1024},               // its south-east corner
        {{-180, 89.9}, 0, 0, 0},                                       // beyond the edge: held on it
        {{90, 0}, 3, 1536, 1024},                                      // a quarter of the way from the east
        {kBarcelona, 15, 16581.39079111 * 256, 12238.71513622 * 256},  // tile 16581, 12238
    };
    for (const auto& c : cases) {
        const mercator::Pixel pixel = mercator::project(c.point, c.zoom);
        EXPECT_NEAR(pixel.x, c.x, 1e-4) << c.point.lng << " " << c.point.lat << " zoom " << c.zoom;
        EXPECT_NEAR(pixel.y, c.y, 1e-4) << c.point.lng << " " << c.point.lat << " zoom " << c.zoom;
    }
    // Dividing by 256 and rounding down turns a world pixel into the number of its tile.
    EXPECT_EQ(std::floor(mercator::project(kBarcelona, 15).x / 256), 16581);
    EXPECT_EQ(std::floor(mercator::project(kBarcelona, 15).y / 256), 12238);
}

TEST(WebMercatorTest, UnprojectsAnyPixelOntoTheWorld) {
    const mercator::Pixel barcelona = mercator::project(kBarcelona, 15.37);
    const GeoPoint back = mercator::unproject(barcelona, 15.37);
    EXPECT_NEAR(back.lng, kBarcelona.lng, 1e-9);
    EXPECT_NEAR(back.lat, kBarcelona.lat, 1e-9);

    // At zoom 2 the world is 1024 pixels wide. Pixel 1280 is 256 past the eastern edge and wraps
    // to a quarter of the world, -90 degrees; pixel -256 wraps to 768, 90 degrees.
    const double world = mercator::worldSize(2);
    EXPECT_NEAR(mercator::unproject({world + world / 4, world / 2}, 2).lng, -90, 1e-9) << "one world east";
    EXPECT_NEAR(mercator::unproject({-world / 4, world / 2}, 2).lng, 90, 1e-9) << "one world west";
    // Rows do not wrap as columns do: a pixel above or below the world is held at the limiting
    // latitude.
    EXPECT_EQ(mercator::unproject({0, -world}, 2).lat, mercator::kMaxLatitude);
    EXPECT_EQ(mercator::unproject({0, 2 * world}, 2).lat, -mercator::kMaxLatitude);
}

class MapViewTest : public ::testing::Test {
  protected:
    MapViewTest() {
        engine_.registerScene("Map",
                              [](engine::Scene& scene) { scene.addObject("Map").addComponent<MapView>(); });
        engine_.loadSceneNow("Map");
    }
    MapView& map() { return *engine_.activeScene()->find("Map")->component<MapView>(); }
    // Changes the view without drawing it.
    void show(GeoPoint center, double zoom, int width, int height) {
        map().setCenter(center, zoom);
        map().viewWidth = width;
        map().viewHeight = height;
    }

    engine::Engine engine_;
};

TEST_F(MapViewTest, CentringWrapsAndClampsAndIgnoresWhatIsNotANumber) {
    // The cases share one map and build on each other, so their order matters: the second keeps
    // the zoom of the first, and the last two expect the state left by the fourth. A NaN in either
    // the centre or the zoom drops the whole call: zoom 14 is not taken with the bad longitude,
    // nor the point {1, 1} with the bad zoom.
    const struct {
        GeoPoint center;
        std::optional<double> zoom;
        GeoPoint expectedCenter;
        double expectedZoom;
    } cases[] = {
        {kBarcelona, 12.5, kBarcelona, 12.5},
        {{190, 10}, std::nullopt, {-170, 10}, 12.5},  // the zoom stays
        {{-181, 89}, 1, {179, mercator::kMaxLatitude}, MapView::kMinZoom},
        {{0, -89}, 25, {0, -mercator::kMaxLatitude}, MapView::kMaxZoom},
        {{kNaN, 1}, 14, {0, -mercator::kMaxLatitude}, MapView::kMaxZoom},
        {{1, 1}, kNaN, {0, -mercator::kMaxLatitude}, MapView::kMaxZoom},
    };
    for (const auto& c : cases) {
        map().setCenter(c.center, c.zoom);
        EXPECT_NEAR(map().center().lng, c.expectedCenter.lng, 1e-9) << c.center.lng << " " << c.center.lat;
        EXPECT_NEAR(map().center().lat, c.expectedCenter.lat, 1e-9) << c.center.lng << " " << c.center.lat;
        EXPECT_EQ(map().zoom(), c.expectedZoom) << c.center.lng << " " << c.center.lat;
    }
}

TEST_F(MapViewTest, ViewPixelsAndPointsRoundTripAtAFractionalZoom) {
    show(kBarcelona, 15.37, 1080, 1920);
    // Covers the top left corner, the middle, a fractional position and a point half a pixel
    // inside the far corner.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {540.0, 960.0}, {13.25, 1700.75}, {1079.5, 1919.5}}) {
        const auto [backX, backY] = map().toView(map().toGeo(x, y));
        EXPECT_NEAR(backX, x, 1e-6);
        EXPECT_NEAR(backY, y, 1e-6);
    }
    const GeoPoint middle = map().toGeo(540, 960);
    EXPECT_NEAR(middle.lng, kBarcelona.lng, 1e-12);
    EXPECT_NEAR(middle.lat, kBarcelona.lat, 1e-12);

    // At zoom 15.5 a tile of zoom 15 spans 256 * sqrt(2) pixels.
    show(kBarcelona, 15.5, 1080, 1920);
    // One tile of zoom 15 is 360 / 2^15 degrees wide, about 0.011, so moving right by its size on
    // screen must add just that to the longitude.
    EXPECT_NEAR(map().toGeo(540 + 256 * std::sqrt(2.0), 960).lng - kBarcelona.lng, 360.0 / 32768, 1e-9);
    // South is down.
    EXPECT_LT(map().toGeo(540, 1500).lat, kBarcelona.lat);
}

TEST_F(MapViewTest, PointsAcrossTheAntimeridianShowBesideTheCentre) {
    show({179.99, 0}, 15, 1080, 1920);
    const auto [x, y] = map().toView({-179.99, 0});
    // The point is 0.02 degrees east of the centre, about 466 pixels at this zoom. Without taking
    // the shorter way round it would be placed 359.98 degrees to the west.
    EXPECT_NEAR(x - 540, 0.02 / 360 * mercator::worldSize(15), 1e-6);
    EXPECT_NEAR(y, 960, 1e-6);
    // Pixel 1079 is 539 pixels right of the middle, about 0.0231 degrees. From 179.99 that passes
    // 180 and comes out near -179.9869.
    EXPECT_NEAR(map().toGeo(1079, 960).lng, -179.99 + (1079 - 540) * 360 / mercator::worldSize(15) - 0.02,
                1e-9);
}

TEST_F(MapViewTest, InViewHoldsThePointsOnTheViewsPixels) {
    // Barcelona at zoom 15 in 1080 x 1920 pixels spans longitudes 2.14543..2.19177 and latitudes
    // 41.35648..41.41830.
    const struct {
        GeoPoint center;
        double zoom;
        GeoPoint point;
        // Latitude 89 is the special case: the projection holds it on the world's edge, which is
        // in the view, yet the point itself must be reported as outside.
        bool in;
    } cases[] = {
        {kBarcelona, 15, kBarcelona, true},
        {kBarcelona, 15, {2.146, 41.3874}, true},
        {kBarcelona, 15, {2.145, 41.3874}, false},
        {kBarcelona, 15, {2.191, 41.3874}, true},
        {kBarcelona, 15, {2.192, 41.3874}, false},
        {kBarcelona, 15, {2.1686, 41.418}, true},
        {kBarcelona, 15, {2.1686, 41.419}, false},
        {kBarcelona, 15, {2.1686, 41.357}, true},
        {kBarcelona, 15, {2.1686, 41.356}, false},
        {kBarcelona, 15, {2.1686 - 180, -41.3874}, false},
        {kBarcelona, 15, {kNaN, 41.3874}, false},
        {{179.99, 0}, 15, {-179.99, 0}, true},
        // The world's northern edge is on the view; what lies beyond it is not.
        {{0, 85}, 3, {0, mercator::kMaxLatitude}, true},
        {{0, 85}, 3, {0, 89}, false},
    };
    for (const auto& c : cases) {
        show(c.center, c.zoom, 1080, 1920);
        EXPECT_EQ(map().inView(c.point), c.in) << c.point.lng << " " << c.point.lat;
    }
    show(kBarcelona, 15, 1080, 1920);
    // The view's pixels run from 0 up to, but not including, its width and height, so column 1080
    // and row 1920 are already outside.
    EXPECT_TRUE(map().inView(map().toGeo(0, 0))) << "the top left pixel";
    EXPECT_FALSE(map().inView(map().toGeo(1080, 500))) << "right of the last column";
    EXPECT_FALSE(map().inView(map().toGeo(500, 1920))) << "below the last row";
}

// At zoom 15 Barcelona is at tile position 16581.39, 12238.72. A 256 pixel view reaches half a
// tile each way, touching columns 16580 and 16581 and rows 12238 and 12239. At zoom 15.5 the same
// tiles are drawn about 362 pixels wide, so one column and two rows are enough. At the pole the
// rows above 0 are left out: five rows of two columns remain.
TEST_F(MapViewTest, RedrawListsTheTilesCoveringTheViewRowByRow) {
    const struct {
        const char* what;
        GeoPoint center;
        double zoom;
        int width;
        int height;
        std::size_t count;
        // In the view wider than the world the left edge falls on column -4, which wraps to 4, so
        // the list starts there.
        const char* first;
    } cases[] = {
        {"a tile's size across four tiles", kBarcelona, 15, 256, 256, 4, "t/15/16580/12238"},
        {"the same view at a fractional zoom", kBarcelona, 15.5, 256, 256, 2, "t/15/16581/12238"},
        {"rows cut at the pole", {0, 85}, 3, 256, 2048, 10, "t/3/3/0"},
        {"a view wider than the world", {0, 0}, 3, 4096, 256, 16, "t/3/4/3"},
        {"a view of no pixels", kBarcelona, 15, 0, 256, 0, ""},
    };
    map().tileTemplate = "t/{zoom}/{x}/{y}";
    for (const auto& c : cases) {
        show(c.center, c.zoom, c.width, c.height);
        map().redraw();
        EXPECT_EQ(map().tileUrls().size(), c.count) << c.what;
        EXPECT_EQ(map().tileUrls().empty() ? "" : map().tileUrls().front(), c.first) << c.what;
    }
    // The redraw of the view without pixels counts as well, while changing the centre, size or
    // template adds nothing.
    EXPECT_EQ(map().redrawCount(), std::size(cases));

    // The centre lies on the antimeridian, with one tile to each side: 7, the last column at zoom
    // 3, then 0.
    show({180, 0}, 3, 512, 256);
    map().redraw();
    EXPECT_EQ(map().tileUrls(), (std::vector<std::string>{"t/3/7/3", "t/3/0/3", "t/3/7/4", "t/3/0/4"}))
        << "columns wrap around the antimeridian";

    show({0, 0}, 3, 4096, 256);
    map().redraw();
    // The tiles come row by row and zoom 3 has eight columns, so the first eight entries are the
    // first row. A set would shrink if a column were repeated.
    const std::set<std::string> firstRow(map().tileUrls().begin(), map().tileUrls().begin() + 8);
    EXPECT_EQ(firstRow.size(), 8u) << "each column once in a view wider than the world";
}

TEST_F(MapViewTest, TheTileTemplateIsReadAtEachRedraw) {
    // Zoom 15.9 uses the tiles of zoom 15: the fraction is cut off, not rounded. The view is small
    // enough to lie within one tile.
    show(kBarcelona, 15.9, 200, 100);
    map().redraw();
    map().tileTemplate = "https://tiles.example.org/maps/vt?pb=!1i{zoom}!2i{x}!3i{y}!4i256";
    // The new template is already set, but the list still holds what the last redraw made with the
    // default one.
    EXPECT_EQ(map().tileUrls().front(), "https://127.0.0.1/tiles/15/16581/12238.png");
    map().redraw();
    EXPECT_EQ(map().tileUrls().front(), "https://tiles.example.org/maps/vt?pb=!1i15!2i16581!3i12238!4i256");
}

TEST_F(MapViewTest, MarkersStayPutWhileOthersComeAndGo) {
    Marker& first = map().addMarker(kBarcelona, nullptr, "first");
    // A hundred additions make the list grow many times over. References given out by addMarker
    // must stay valid all the same, which is why the list holds pointers to the markers.
    for (int i = 0; i < 100; ++i) map().addMarker({i * 0.01, 0}, nullptr, "m" + std::to_string(i));
    EXPECT_EQ(first.label, "first");
    EXPECT_EQ(&first, map().markers().front().get());

    Marker& last = *map().markers().back();
    // Index 1 is "m0", just behind the first marker. Of the 101 markers, 100 remain.
    EXPECT_TRUE(map().removeMarker(*map().markers()[1]));
    EXPECT_EQ(last.label, "m99");
    EXPECT_EQ(map().markers().size(), 100u);

    // Removal goes by the object itself. One that was not added to this map is refused with false,
    // and the list stays as it is.
    Marker stranger;
    EXPECT_FALSE(map().removeMarker(stranger));
    const Polyline& line = map().addPolyline({kBarcelona, {2.17, 41.39}}, {1, 0, 0, 1}, 3);
    Polyline strangeLine;
    EXPECT_FALSE(map().removePolyline(strangeLine));
    EXPECT_TRUE(map().removePolyline(line));
    EXPECT_TRUE(map().polylines().empty());
}

// When labels are equal, the marker added first gets the tap, and one tap runs one marker's
// tooltip.
TEST_F(MapViewTest, ATapRunsTheFirstLabelledMarkersTooltipOnce) {
    Marker& twin = map().addMarker(kBarcelona, nullptr, "Sagrada");
    Marker& other = map().addMarker(kBarcelona, nullptr, "Sagrada");
    std::vector<const Marker*> tapped;
    for (Marker* marker : {&twin, &other})
        marker->onTooltip.bind([&tapped](Marker& m) { tapped.push_back(&m); });

    EXPECT_TRUE(map().tapMarker("Sagrada"));
    EXPECT_TRUE(map().tapMarker("Sagrada"));
    EXPECT_EQ(tapped, (std::vector<const Marker*>{&twin, &twin}));

    map().removeMarker(twin);
    EXPECT_TRUE(map().tapMarker("Sagrada"));
    EXPECT_EQ(tapped.back(), &other) << "the removed marker is not tapped";
    // Labels must match exactly: neither a different case nor a trailing space finds the marker.
    EXPECT_FALSE(map().tapMarker("sagrada"));
    EXPECT_FALSE(map().tapMarker("Sagrada "));
    EXPECT_EQ(tapped.size(), 3u);
}

TEST_F(MapViewTest, AMarkerRemovedByItsOwnTooltipLivesUntilTheTapEnds) {
    Marker& marker = map().addMarker(kBarcelona, nullptr, "Park");
    std::string heardLast;
    // The first handler removes the marker while its tooltip is still being run, and the second
    // then reads the label. The marker may therefore be freed only when the tap is over.
    marker.onTooltip.bind([this](Marker& m) { map().removeMarker(m); });
    marker.onTooltip.bind([&heardLast](Marker& m) { heardLast = m.label; });
    EXPECT_TRUE(map().tapMarker("Park"));
    EXPECT_EQ(heardLast, "Park");
    EXPECT_TRUE(map().markers().empty());
    EXPECT_FALSE(map().tapMarker("Park"));
}

TEST_F(MapViewTest, AClickOnTheViewGivesThePointShownThere) {
    show(kBarcelona, 16.25, 1080, 1920);
    std::vector<GeoPoint> clicks;
    map().onMapClick.bind([&clicks](GeoPoint point) { clicks.push_back(point); });
    const GeoPoint target{2.1701, 41.3850};
    // The target goes to view pixels and back through click(), so this also checks that toView and
    // the click agree at a fractional zoom.
    const auto [x, y] = map().toView(target);
    map().click(x, y);
    map().click(540, 960);
    // Column -1 and row 1920 are each just outside the view and must report nothing.
    map().click(-1, 960);
    map().click(540, 1920);
    ASSERT_EQ(clicks.size(), 2u) << "clicks off the view are none";
    EXPECT_NEAR(clicks[0].lng, target.lng, 1e-9);
    EXPECT_NEAR(clicks[0].lat, target.lat, 1e-9);
    EXPECT_NEAR(clicks[1].lng, kBarcelona.lng, 1e-9);
    EXPECT_NEAR(clicks[1].lat, kBarcelona.lat, 1e-9);
}

TEST_F(MapViewTest, DescribesTheViewThenEachMarkerAndPolyline) {
    // Before the first redraw the text says "not drawn" instead of giving a number of tiles.
    EXPECT_EQ(map().describeState(),
              "map at lat 0.000000 lon 0.000000 zoom 15.00 tiles from \"127.0.0.1\": not drawn");
    map().tileTemplate = "https://tiles.example.org:8443/maps/vt?pb=!1i{zoom}!2i{x}!3i{y}";
    // The zoom is printed with two decimals, 15.375 as 15.38. Of the template only the host and
    // port are shown.
    show(kBarcelona, 15.375, 256, 256);
    map().redraw();
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "player";
    // The longitude 2.1686004 is printed with six decimals, as 2.168600, and the quotes in the
    // label are escaped. The markers and the line are added after the redraw and still appear, so
    // the text reads them as they are now.
    Marker& user = map().addMarker({2.1686004, 41.3874}, texture, "usuario \"yo\"");
    user.scale = 1.5f;
    user.rotation = 0.25f;
    map().addMarker({-0.5, -10.25}, nullptr, "");
    map().addPolyline({kBarcelona, {2.17, 41.39}, {2.18, 41.4}}, {1, 0, 0.5f, 1}, 3);

    EXPECT_EQ(map().describeState(),
              "map at lat 41.387400 lon 2.168600 zoom 15.38 tiles from \"tiles.example.org:8443\": "
              "2 tiles, first \"https://tiles.example.org:8443/maps/vt?pb=!1i15!2i16581!3i12238\"\n"
              "marker \"usuario \\\"yo\\\"\" at lat 41.387400 lon 2.168600 texture \"player\" scale 1.5 "
              "rotation 0.25 turn\n"
              "marker \"\" at lat -10.250000 lon -0.500000 texture none scale 1 rotation 0 turn\n"
              "polyline of 3 points colour (1, 0, 0.5, 1) width 3");
}

}  // namespace
}  // namespace map
