/*
 * Drives hotspots through an engine, a scene and the services' location source, as a walking
 * player would. A reported fix reaches the hotspots, which compare their distance with two radii
 * and move between waiting, fired and spent; listeners write the names of those that fired into a
 * list the tests count. Services must be installed and a scene loaded before a hotspot is made.
 * Further tests cover the exact edge of a radius, checking order, changes made by listeners during
 * a fix, the per-scene provider and the distance formula itself.
 */
#include "platform/ar/hotspots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/services/services.h"

namespace ar {
namespace {

constexpr double kFrame = 1.0 / 30.0;
// Sagrada Familia; a degree of latitude there is about 111,061 m.
constexpr double kLatitude = 41.4036;
constexpr double kLongitude = 2.1744;
constexpr double kMetresPerDegreeNorth = 111061.0;

// Ten metres become about 0.00009 degrees. The conversion is approximate, so the walks stay at
// least half a metre away from a radius; the exact edge has its own test on the equator.
location::Fix metresNorth(double metres) {
    return {kLatitude + metres / kMetresPerDegreeNorth, kLongitude, 0};
}

// The 5 m gap between the radii keeps a position wavering around 10 m from firing again and again:
// leaving counts only beyond 15 m.
HotspotSettings settings(bool deactivateOnLeave = true, bool reactivate = true) {
    return {.activationRadius = 10,
            .deactivationRadius = 15,
            .deactivateOnLeave = deactivateOnLeave,
            .reactivate = reactivate};
}

class HotspotTest : public ::testing::Test {
  protected:
    HotspotTest() {
        services::install(engine_, std::make_unique<services::Services>());
        engine_.registerScene("Walk", [](engine::Scene& scene) { scene.addObject("Stage"); });
        engine_.loadSceneNow("Walk");
    }
    // Looked up on each call, because a test may load the scene again and a stored reference would
    // then point to the old one.
    engine::Scene& scene() { return *engine_.activeScene(); }
    // A hotspot at the place that writes its name into `fired_` when it fires.
    Hotspot& hotspot(const std::string& name, HotspotSettings with = settings()) {
        engine::Object& object = createHotspot(scene(), {kLatitude, kLongitude, 0, true, name}, with, name);
        Hotspot& made = *object.component<Hotspot>();
        // Records the object's name, so tests that count by name need a different name for each
        // hotspot.
        made.onActivated.bind([this](Hotspot& fired) { fired_.push_back(fired.object().name()); });
        return made;
    }
    // Each fix reaches the hotspots through the services' location source, one frame apart.
    void walkTo(double metres) {
        // Hotspots fire during this call, not in the tick: the ordering test reads its list right
        // after a report without ticking.
        services::of(engine_).location().report(metresNorth(metres));
        engine_.tick(kFrame);
    }
    long fired(const std::string& name) { return std::count(fired_.begin(), fired_.end(), name); }

    engine::Engine engine_;
    std::vector<std::string> fired_;
};

// In the first case 9.5 m fires; 12 and 14.5 m are outside the activation radius but within 15, so
// returning to 8 m adds nothing. At 16 m the hotspot has left and is armed again, and 9 m gives
// the second firing. In the second case the same departure, at 20 m, ends in Spent, and even 0 m
// no longer fires it.
TEST_F(HotspotTest, FiresOnApproachAndAgainOnlyAsTheSettingsSay) {
    using State = Hotspot::State;
    const struct {
        const char* name;
        bool deactivateOnLeave, reactivate;
        std::vector<double> walk;  // metres from the hotspot; radii 10 and 15
        std::vector<int> fires;    // after each step
        State last;
    } cases[] = {
        {"once on approach, not again inside the deactivation radius, again after leaving",
         true,
         true,
         {40, 9.5, 3, 12, 14.5, 8, 16, 30, 9},
         {0, 1, 1, 1, 1, 1, 1, 1, 2},
         State::Fired},
        {"leaving without reactivate spends it",
         true,
         false,
         {40, 5, 20, 5, 0},
         {0, 1, 1, 1, 1},
         State::Spent},
        {"without deactivate on leave it fires once", false, false, {5, 40, 5}, {1, 1, 1}, State::Fired},
        {"reactivate alone does not rearm it", false, true, {5, 40, 5}, {1, 1, 1}, State::Fired},
        {"never near", true, true, {100, 10.5, 50}, {0, 0, 0}, State::Waiting},
    };
    for (const auto& c : cases) {
        Hotspot& spot = hotspot(c.name, settings(c.deactivateOnLeave, c.reactivate));
        for (std::size_t i = 0; i < c.walk.size(); ++i) {
            walkTo(c.walk[i]);
            // The counts are running totals, since the list is not cleared between steps or cases.
            EXPECT_EQ(fired(c.name), c.fires[i]) << c.name << ", step " << i << " at " << c.walk[i] << " m";
        }
        EXPECT_EQ(spot.state(), c.last) << c.name;
        // The old hotspot goes and the player is moved far off, so the next case does not begin
        // beside the place.
        spot.object().destroy();
        walkTo(1000);
    }
}

// On the equator this longitude, east of 0, lies 10 m from (0, 0) to the last bit.
constexpr double kTenMetresEast = 8.9831528411952148e-05;

TEST_F(HotspotTest, AFixOnTheActivationRadiusFires) {
    // The cases below depend on this being exact, so the test stops here if it is not. Ten is also
    // exact as a float, which makes "on the radius" a true equality.
    ASSERT_EQ(distanceMetres(0, 0, 0, kTenMetresEast), 10.0);
    const struct {
        const char* name;
        float radius;
        double longitude;  // of the fix, on the equator
        bool fires;
    } cases[] = {
        {"exactly on the radius", 10, kTenMetresEast, true},
        {"just beyond a radius a hair shorter", std::nextafter(10.0f, 0.0f), kTenMetresEast, false},
        {"radius 0 on the point itself", 0, 0, true},
        {"radius 0 anywhere else", 0, kTenMetresEast, false},
    };
    for (const auto& c : cases) {
        HotspotSettings with = settings();
        with.activationRadius = c.radius;
        with.deactivationRadius = c.radius + 5;
        // Built directly rather than with the fixture's helper, which would place it at the church
        // and not at (0, 0).
        engine::Object& object = createHotspot(scene(), {0, 0, 0, true, c.name}, with, c.name);
        object.component<Hotspot>()->onActivated.bind(
            [this](Hotspot& fired) { fired_.push_back(fired.object().name()); });
        services::of(engine_).location().report({0, c.longitude, 0});
        engine_.tick(kFrame);
        EXPECT_EQ(fired(c.name), c.fires ? 1 : 0) << c.name;
        object.destroy();
        engine_.tick(kFrame);
    }
}

// While off, a hotspot misses both arrivals and departures. The trip to 40 m and back would have
// armed and fired it again had it been on; instead it is still Fired, and the count stays at 1.
TEST_F(HotspotTest, ASwitchedOffHotspotIsNotLookedAtAndKeepsItsState) {
    Hotspot& spot = hotspot("Spot");
    walkTo(30);
    spot.object().setActive(false);
    walkTo(5);
    EXPECT_EQ(fired("Spot"), 0);
    EXPECT_EQ(spot.state(), Hotspot::State::Waiting);
    spot.object().setActive(true);
    walkTo(5);
    EXPECT_EQ(fired("Spot"), 1) << "switched on within the radius: the next fix fires it";

    spot.object().setActive(false);
    walkTo(40);
    walkTo(5);
    spot.object().setActive(true);
    walkTo(5);
    EXPECT_EQ(fired("Spot"), 1) << "it left and came back while off: still fired, so no new firing";

    engine::Object& group = scene().addObject("Group");
    spot.object().setParent(group);
    group.setActive(false);
    walkTo(40);
    walkTo(5);
    EXPECT_EQ(spot.state(), Hotspot::State::Fired) << "a switched-off parent switches it off too";
    EXPECT_EQ(fired("Spot"), 1);
}

TEST_F(HotspotTest, ListenersMaySwitchMakeAndDestroyHotspotsDuringAFix) {
    Hotspot& first = hotspot("First");
    Hotspot& second = hotspot("Second");
    Hotspot& third = hotspot("Third");
    // Runs beside the recording listener bound by the fixture, which is why "First" still gets
    // into the list. The captured reference to the third hotspot dies with it, so this listener
    // must not run twice: the walk stays at 5 m, where First remains fired.
    first.onActivated.bind([&](Hotspot&) {
        second.object().setActive(false);
        third.object().destroy();
        hotspot("Made");
    });
    walkTo(5);
    EXPECT_EQ(fired_, std::vector<std::string>{"First"})
        << "the later two were switched off and destroyed first";
    EXPECT_EQ(scene().find("Third"), nullptr);
    walkTo(5);
    EXPECT_EQ(fired_, (std::vector<std::string>{"First", "Made"}))
        << "a hotspot made during a fix hears the next";
    second.object().setActive(true);
    walkTo(5);
    EXPECT_EQ(fired_, (std::vector<std::string>{"First", "Made", "Second"}));
}

TEST(HotspotOrder, HotspotsAreCheckedInTheOrderTheyWereMadeWhateverTheTree) {
    engine::Engine engine;
    services::install(engine, std::make_unique<services::Services>());
    // Shared ownership, because the scene builder and the listeners hold the list as well as the
    // test.
    auto fired = std::make_shared<std::vector<std::string>>();
    // Built with the scene: they wake in tree order ("Later" first), after the build.
    engine.registerScene("Walk", [fired](engine::Scene& scene) {
        for (const char* name : {"Sooner", "Later"})
            createHotspot(scene, {kLatitude, kLongitude, 0, true, name}, settings(), name)
                .component<Hotspot>()
                ->onActivated.bind([fired](Hotspot& spot) { fired->push_back(spot.object().name()); });
        // Moving "Sooner" under a group added last leaves "Later" as the root's first child. Tree
        // order and creation order now differ, which the ASSERT below confirms before the result
        // is trusted.
        scene.find("Sooner")->setParent(scene.addObject("Group"));
    });
    engine.loadSceneNow("Walk");
    ASSERT_EQ(engine.activeScene()->root().child(0).name(), "Later");
    services::of(engine).location().report(metresNorth(1));
    EXPECT_EQ(*fired, (std::vector<std::string>{"Sooner", "Later"}));
}

TEST_F(HotspotTest, TheProviderIsMadeOnDemandOncePerScene) {
    const auto providers = [this] {
        return std::count_if(scene().root().children().begin(), scene().root().children().end(),
                             [](const auto& child) { return child->name() == "ARLocationProvider"; });
    };
    EXPECT_EQ(providers(), 0);
    hotspot("One");
    hotspot("Two");
    EXPECT_EQ(providers(), 1);
    LocationProvider& provider = LocationProvider::of(scene());
    EXPECT_EQ(&provider, scene().find("ARLocationProvider")->component<LocationProvider>());
    const std::string hotspots =
        "\n\"One\" hotspot on waiting radius 10/15 m\n\"Two\" hotspot on waiting radius 10/15 m";
    EXPECT_EQ(provider.describeState(), "location provider no fix" + hotspots);
    // Switched off before the first fix, so the description must show it still waiting while "One"
    // has fired.
    scene().find("Two")->setActive(false);
    walkTo(0);
    EXPECT_EQ(provider.describeState(),
              "location provider 41.4036 2.1744\n\"One\" hotspot on fired radius 10/15 m"
              "\n\"Two\" hotspot off waiting radius 10/15 m");

    // Loading again drops the test's hotspots and the provider with them, as the scene's builder
    // makes neither. The references taken above must not be used from here on.
    engine_.loadSceneNow("Walk");
    EXPECT_EQ(providers(), 0);
    // Asking for the provider creates it. It starts without a fix although the same services have
    // already reported one.
    EXPECT_FALSE(LocationProvider::of(scene()).current().has_value()) << "a new scene, a new provider";
    EXPECT_EQ(providers(), 1);
}

TEST_F(HotspotTest, DescribesItsSwitchStateAndRadii) {
    Hotspot& spot = hotspot("Spot");
    EXPECT_EQ(spot.describeState(), "hotspot on waiting radius 10/15 m");
    // Changed after creation through the returned reference, which shows that the settings are
    // read live, not fixed when the hotspot is made.
    spot.settings().activationRadius = 12.5f;
    spot.settings().deactivationRadius = 17.5f;
    walkTo(1);
    spot.object().setActive(false);
    EXPECT_EQ(spot.describeState(), "hotspot off fired radius 12.5/17.5 m");
    spot.settings().reactivate = false;
    spot.object().setActive(true);
    // 100 m is beyond the new 17.5 m radius, and reactivate was turned off after the firing, so
    // this departure spends the hotspot.
    walkTo(100);
    EXPECT_EQ(spot.describeState(), "hotspot on spent radius 12.5/17.5 m");
}

// Against the meridian and parallel arcs of the WGS84 ellipsoid: 0.001 degree near 41.39 N.
TEST(DistanceMetres, IsTheGeodesicOnTheWgs84Ellipsoid) {
    const struct {
        double latitude1, longitude1, latitude2, longitude2, metres;
    } cases[] = {
        {41.390, 2.17, 41.391, 2.17, 111.0615},
        {41.390, 2.170, 41.390, 2.171, 83.6373},
        {41.4036, 2.1744, 41.4036, 2.1744, 0},
    };
    for (const auto& c : cases) {
        // The 0.1 m tolerance still tells the ellipsoid from a sphere: a mean radius of 6371 km
        // gives about 111.195 m for the first case, 0.13 m too long. The swapped call checks that
        // direction does not matter.
        EXPECT_NEAR(distanceMetres(c.latitude1, c.longitude1, c.latitude2, c.longitude2), c.metres, 0.1);
        EXPECT_NEAR(distanceMetres(c.latitude2, c.longitude2, c.latitude1, c.longitude1), c.metres, 0.1);
    }
}

}  // namespace
}  // namespace ar
