/*
 * Checks the service that passes location fixes and compass headings on to a map. Each test feeds
 * the location source by hand, and the service on the "Map" object turns what it hears into
 * notifications, which the fixture records as strings in one list, so their order can be compared
 * as well as their content. The source belongs to the engine-wide services and outlives any scene,
 * which is why the end of a subscription is tested too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/location/location_source.h"
#include "platform/map/map_view.h"
#include "platform/services/services.h"

namespace map {
namespace {

// "Map" with a map view and its location service; "Bare" with a map view alone.
class LocationServiceTest : public ::testing::Test {
  protected:
    // install needs the engine, so engine_ must stay declared before services_: members are
    // constructed in the order of their declaration.
    LocationServiceTest() : services_(services::install(engine_, std::make_unique<services::Services>())) {
        engine_.registerScene("Map", [](engine::Scene& scene) {
            engine::Object& map = scene.addObject("Map");
            map.addComponent<MapView>();
            map.addComponent<LocationService>();
        });
        engine_.registerScene("Bare",
                              [](engine::Scene& scene) { scene.addObject("Map").addComponent<MapView>(); });
        engine_.loadSceneNow("Map");
    }
    // Looked up afresh at each call, so it follows a change of scene. A reference kept from an
    // earlier call does not.
    MapView& map() { return *engine_.activeScene()->find("Map")->component<MapView>(); }
    // Dereferences the lookup, so it may be used only while the map has a service, not in "Bare".
    LocationService& service() { return *locationServiceOf(map()); }
    location::LocationSource& source() { return services_.location(); }
    // Records the service's notifications in order.
    void listen() {
        service().onLocationInited.bind([this] { heard_.push_back("inited"); });
        service().onLocationChanged.bind([this](Vector2 p) {
            // x is the longitude and y the latitude. They come as floats, so 41.3874 is recorded
            // as 41.387402.
            heard_.push_back("changed " + std::to_string(p.x) + " " + std::to_string(p.y));
        });
        service().onCompassChanged.bind(
            [this](float f) { heard_.push_back("compass " + std::to_string(f)); });
    }

    engine::Engine engine_;
    services::Services& services_;
    std::vector<std::string> heard_;
};

TEST_F(LocationServiceTest, InitialisedComesOnceJustBeforeTheFirstChange) {
    listen();
    EXPECT_EQ(service().describeState(), "location service waiting");
    source().report({.latitude = 41.3874, .longitude = 2.1686});
    source().report({.latitude = 41.39, .longitude = 2.17});
    EXPECT_EQ(heard_, (std::vector<std::string>{"inited", "changed 2.168600 41.387402",
                                                "changed 2.170000 41.389999"}));
    EXPECT_TRUE(service().initialised());
    // The exact comparison would fail if the position were kept as the floats of the notification,
    // where 41.39 becomes 41.389999.
    EXPECT_EQ(service().position(), (GeoPoint{2.17, 41.39})) << "kept in double precision";
    EXPECT_EQ(service().describeState(), "location service at lat 41.390000 lon 2.170000");
}

TEST_F(LocationServiceTest, TheHeadingArrivesAsAFractionOfATurn) {
    listen();
    // Degrees are divided by 360 and wrapped into one turn: -90 is 270 degrees, hence 0.75, and
    // 720 is two whole turns, hence 0.
    for (double degrees : {90.0, -90.0, 720.0}) source().reportHeading(degrees);
    EXPECT_EQ(heard_, (std::vector<std::string>{"compass 0.250000", "compass 0.750000", "compass 0.000000"}));
    EXPECT_FALSE(service().initialised()) << "a heading is no fix";
}

TEST_F(LocationServiceTest, ItsSubscriptionsEndWithIt) {
    listen();
    engine_.activeScene()->find("Map")->destroy();
    // One frame runs after destroy(), and the checks describe the state after that frame.
    engine_.tick(1.0 / 30);
    source().report({.latitude = 41.3874, .longitude = 2.1686});
    source().reportHeading(90);
    EXPECT_TRUE(heard_.empty());
    // The counts show that the subscriptions are gone from the source itself, not just that
    // nothing was recorded.
    EXPECT_EQ(source().onLocation.addedCount(), 0u);
    EXPECT_EQ(source().onHeading.addedCount(), 0u);

    engine_.loadSceneNow("Map");
    EXPECT_EQ(source().onLocation.addedCount(), 1u) << "a new scene's service subscribes afresh";
}

TEST_F(LocationServiceTest, AMapWithoutAServiceHasNone) {
    EXPECT_EQ(locationServiceOf(map()), &service());
    // The service is compared before this load, since service() cannot be called in the new scene.
    engine_.loadSceneNow("Bare");
    EXPECT_EQ(locationServiceOf(map()), nullptr);
}

}  // namespace
}  // namespace map
