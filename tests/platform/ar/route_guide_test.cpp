// The walking-directions client and the AR route guide against the loopback server: the request's form,
// the reply read into routes, each way a load fails, the guide built from a reply, its path renderers, and
// the AR session's restarts.

#include "platform/ar/route_guide.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/ar/hotspots.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/net/http_client.h"
#include "support/loopback_server.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testsupport::Reply;

// The plus, slash and equals signs would change meaning in a raw query string, so the request test
// only gets the same text back if the token is escaped when sent. The part the log checks look for
// is letters and digits, which escaping leaves alone, so they would find it in escaped form too.
constexpr const char* kToken = "pk.s3cr3t+t0k/en=";
// The service puts longitude first, so this is kUser and then kMuseum with each pair swapped. It
// has to follow those two constants: kUser's 41.3851, 2.1734 becomes 2.1734,41.3851, and the
// server's replies and recorded requests are looked up by this path.
constexpr const char* kUserToMuseum = "/walking/2.1734,41.3851;2.17,41.39";

// Fields run latitude, longitude, altitude, the reverse of the order in the URL and in GeoJSON.
const ar::GeoLocation kUser{41.3851, 2.1734, 0};
const ar::GeoLocation kMuseum{41.39, 2.17, 0};

Reply json(int status, std::string body) {
    return Reply{.status = status, .body = std::move(body), .contentType = "application/json"};
}

// Three points from the user to the museum, in two legs.
const char* const kThreePointRoute = R"({"code": "Ok", "routes": [{
    "geometry": {"type": "LineString", "coordinates": [[2.1734, 41.3851], [2.1712, 41.3876], [2.17, 41.39]]},
    "legs": [{"distance": 310.5, "duration": 240}, {"distance": 190, "duration": 150.5}],
    "distance": 500.5, "duration": 390.5, "weight": 390.5}], "waypoints": [], "uuid": "x1"})";

// Runs one route load as a routine of its own and keeps the outcome.
class Loader : public engine::Component {
  public:
    // Empty while a load is running. The frame loops poll it to see the end, so it has to be
    // emptied before the same loader is used again.
    std::optional<ar::RouteLoadResult> result;

    // The task from loadRoute does not report back by itself; wrapping it in keep lets the scene's
    // frames drive it and leaves the outcome in result.
    void load(const ar::WalkingDirectionsClient& client, ar::RouteEnd start, ar::RouteEnd end) {
        startRoutine(keep(ar::loadRoute(client, scene(), start, end)));
    }

  private:
    // Takes the task by value so that the coroutine's own frame owns it. The argument made in load
    // is a temporary that is gone once startRoutine returns, long before a reply can arrive.
    engine::Routine keep(engine::Task<ar::RouteLoadResult> load) { result = co_await std::move(load); }
};

class RouteGuideTest : public ::testing::Test {
  protected:
    // Bounds a load that never ends: 3000 frames of 1/30 s are 100 s of engine time, and with the
    // 1 ms sleep after each they take at least 3 s of real time.
    static constexpr int kMaxFrames = 3000;

    // The pump ties HTTP progress to engine frames, so ticking the engine is enough to finish a
    // request. The scene has to be registered before it is loaded, and loaded before scene() is
    // used to hold the loader.
    RouteGuideTest() {
        engine_.log().addSink(log_);
        engine_.addPump([this] { http_.pump(); });
        engine_.registerScene("AR", [](engine::Scene&) {});
        engine_.loadSceneNow("AR");
        loader_ = &scene().addObject("Loader").addComponent<Loader>();
    }

    // Dereferences the active scene without a check, which holds because the constructor has
    // loaded one before the first call.
    engine::Scene& scene() { return *engine_.activeScene(); }

    // Feeds the scene's location provider, where a load that starts at UserLocation finds its
    // start. A test that skips this call gets the unknown location error instead.
    void standAt(const ar::GeoLocation& where) {
        ar::LocationProvider::of(scene()).locate({where.latitude, where.longitude, where.altitude});
    }

    // Loads a route from the user to the museum and runs frames until the load ends.
    ar::RouteLoadResult loadFromUser() {
        // Without the reset, a second call in the same test would see the earlier outcome, skip
        // the loop and return the old result.
        loader_->result.reset();
        loader_->load(client_, {ar::RouteEnd::Kind::UserLocation, {}},
                      {ar::RouteEnd::Kind::Location, kMuseum});
        // The tick advances the engine and pumps HTTP; the sleep gives the loopback server real
        // time to answer, since frames alone would run out in an instant.
        for (int i = 0; i < kMaxFrames && !loader_->result; ++i) {
            engine_.tick(1.0 / 30.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // An EXPECT, because the fatal ASSERT form cannot be used in a function that returns a
        // value. The fallback below then gives callers an outcome with an error set, so nothing
        // reads an empty optional.
        EXPECT_TRUE(loader_->result) << "the load never ended";
        return loader_->result.value_or(ar::RouteLoadResult{"no outcome", {}});
    }

    // A reply with the three-point route, loaded from the user's place.
    ar::RouteReply threePointReply() {
        // Both the scripted reply and the user's place must be set before the load starts. They
        // stay in force afterwards, so a caller may replace only the reply and load again.
        server_.reply(kUserToMuseum, json(200, kThreePointRoute));
        standAt(kUser);
        return loadFromUser().reply;
    }

    // Joins every entry into one text, so a single substring check covers the whole log rather
    // than one message.
    std::string logText() const {
        std::string all;
        for (const auto& entry : log_->entries()) all += entry.text + "\n";
        return all;
    }

    engine::Engine engine_;
    std::shared_ptr<engine::MemorySink> log_ = std::make_shared<engine::MemorySink>();
    testsupport::LoopbackServer server_;
    net::CurlHttpClient http_{net::HttpSettings{}};
    // The initialiser uses http_ and asks server_ for its base address. Members are built in
    // declaration order, so both must stay declared above this one.
    ar::WalkingDirectionsClient client_{http_, {server_.base() + "/walking"}, kToken, "en-US"};
    Loader* loader_ = nullptr;
};

TEST_F(RouteGuideTest, RequestGoesFromTheUserToTheEndAsLongitudeLatitudeWithTokenLanguageAndGeometries) {
    server_.reply(kUserToMuseum, json(200, kThreePointRoute));
    standAt(kUser);
    // Runs the whole path from the routine through the client to the server and back, so what is
    // checked next is what was received, not what was meant to be sent.
    const auto result = loadFromUser();

    EXPECT_EQ(result.error, std::nullopt);
    const auto sent = server_.requestsTo(kUserToMuseum);
    // Fatal on purpose: the lines below index the first request, which must exist.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // A vector of pairs, so the order of the fields is checked as well as their values. The token
    // is compared in its plain form, which shows that escaping and decoding cancel out.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"access_token", kToken}, {"language", "en-US"}, {"geometries", "geojson"}};
    EXPECT_EQ(sent[0].fields, fields);
    // The log must not hold the token even though the request just sent did.
    EXPECT_THAT(logText(), Not(HasSubstr("s3cr3t")));
}

TEST_F(RouteGuideTest, LoggedUrlShowsTheTokenMasked) {
    // Southern and western values make a swap or a lost sign visible: latitude -33.5 and longitude
    // -70.25 have to come out as -70.25,-33.5. No load is run, so the URL is built from the
    // arguments and the client's settings alone.
    const ar::GeoLocation west{-33.5, -70.25, 0};
    EXPECT_EQ(client_.loggedUrl(west, kMuseum), server_.base() +
                                                    "/walking/-70.25,-33.5;2.17,41.39?access_token=***"
                                                    "&language=en-US&geometries=geojson");
}

TEST_F(RouteGuideTest, ReplyGivesTheLineStringAsLatitudeLongitudeAndTheLegs) {
    // The middle position of the reply is [2.1712, 41.3876], longitude first; reading it must swap
    // the pair, giving latitude 41.3876 and longitude 2.1712.
    const ar::RouteReply reply = threePointReply();

    EXPECT_EQ(reply.code, "Ok");
    ASSERT_EQ(reply.routes.size(), 1u);
    const ar::WalkingRoute& route = reply.routes[0];
    ASSERT_EQ(route.geometry.size(), 3u);
    EXPECT_DOUBLE_EQ(route.geometry[1].latitude, 41.3876);
    EXPECT_DOUBLE_EQ(route.geometry[1].longitude, 2.1712);
    EXPECT_DOUBLE_EQ(route.geometry[2].latitude, 41.39);
    EXPECT_DOUBLE_EQ(route.geometry[2].longitude, 2.17);
    ASSERT_EQ(route.legs.size(), 2u);
    EXPECT_DOUBLE_EQ(route.legs[0].distanceMetres, 310.5);
    EXPECT_DOUBLE_EQ(route.legs[1].durationSeconds, 150.5);
    // The reply states these totals itself, and they agree with its legs: 310.5 + 190 is 500.5
    // metres and 240 + 150.5 is 390.5 seconds.
    EXPECT_DOUBLE_EQ(route.distanceMetres, 500.5);
    EXPECT_DOUBLE_EQ(route.durationSeconds, 390.5);
}

TEST_F(RouteGuideTest, GuideShowsItsDestinationRendererAndTheBuiltRoutesPoints) {
    auto& guideObject = scene().addObject("MapboxRoute2");
    auto& guide = guideObject.addComponent<ar::RouteGuide>();
    // Sharing an object does not connect the two: the state checked next still says "renderer
    // none" until setPathRenderer is called.
    auto& renderer = guideObject.addComponent<ar::PathRenderer>(ar::PathRenderer::Kind::NextTarget);
    EXPECT_EQ(guide.describeState(), "route guide to none, renderer none, no route");

    // The state text prints these coordinates with six decimals, so 2.17 is expected as 2.170000
    // there.
    guide.settings.destination = ar::RouteGuide::Destination{"Museu", 41.39, 2.17};
    guide.setPathRenderer(&renderer);
    EXPECT_TRUE(guide.buildRoute(threePointReply()));

    // Fatal, because the next line reads through the optional route.
    ASSERT_TRUE(guide.route());
    EXPECT_EQ(guide.route()->geometry.size(), 3u);
    EXPECT_EQ(guide.describeState(),
              "route guide to Museu 41.390000 2.170000, renderer NextTarget, 3 points");
}

TEST_F(RouteGuideTest, NoRouteIsNoErrorAndClearsTheRouteShown) {
    auto& guide = scene().addObject("MapboxRoute2").addComponent<ar::RouteGuide>();
    // A route has to be held first, or the later check that it was cleared would pass on a guide
    // that never had one.
    ASSERT_TRUE(guide.buildRoute(threePointReply()));

    // Takes the place of the three-point reply on the same path. The user's location is still
    // known from the first load, so it is not set again.
    server_.reply(
        kUserToMuseum,
        json(200, R"({"code": "NoRoute", "message": "No route found", "routes": [], "waypoints": []})"));
    const auto result = loadFromUser();

    // The HTTP request succeeded, so "NoRoute" arrives as the reply's code and not as an error.
    // The caller learns that there is nothing to show from buildRoute returning false, which also
    // drops the earlier route.
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.reply.code, "NoRoute");
    EXPECT_TRUE(result.reply.routes.empty());
    EXPECT_FALSE(guide.buildRoute(result.reply));
    EXPECT_FALSE(guide.route());
    EXPECT_THAT(guide.describeState(), HasSubstr("no route"));
}

TEST_F(RouteGuideTest, FailedRepliesGiveTheServicesMessageOrTheRequestsErrorOrSayTheReplyIsUnreadable) {
    // The expected errors follow an order: a message in the JSON body wins, a failed status
    // without one falls back to the request's error, and a 200 whose body does not have the needed
    // shape is reported as unreadable. Plain strings match exactly; the unreadable cases match
    // only the prefix, as the rest is detail.
    const struct {
        const char* name;
        Reply reply;
        ::testing::Matcher<std::string> error;
    } cases[] = {
        {"refused with a message", json(401, R"({"message": "Not Authorized - Invalid Token"})"),
         "Not Authorized - Invalid Token"},
        {"error page without JSON", Reply{.status = 503, .body = "<html>busy</html>"},
         "The requested URL returned error: 503"},
        {"error without a message", json(422, R"({"code": "InvalidInput"})"),
         "The requested URL returned error: 422"},
        {"truncated JSON", json(200, R"({"code": "Ok", "routes": [{"geometry": )"),
         StartsWith("The walking route reply cannot be read: ")},
        {"not an object", json(200, R"(["Ok"])"), StartsWith("The walking route reply cannot be read: ")},
        {"a position without its latitude",
         json(200, R"({"code": "Ok", "routes": [{"geometry": {"coordinates": [[2.17, 41.39], [2.18]]}}]})"),
         StartsWith("The walking route reply cannot be read: ")},
    };
    // Set once, since the provider keeps the location over all the loads in the loop.
    standAt(kUser);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.reply(kUserToMuseum, c.reply);
        const auto result = loadFromUser();
        // Leaves the test if no error came, as the next line dereferences it.
        ASSERT_TRUE(result.error);
        EXPECT_THAT(*result.error, c.error);
        EXPECT_TRUE(result.reply.routes.empty());
    }
}

TEST_F(RouteGuideTest, TransportFailureGivesTheRequestsError) {
    standAt(kUser);
    // The client took its address when the fixture was built, so it still calls the port that has
    // just stopped answering.
    server_.stop();
    const auto result = loadFromUser();

    ASSERT_TRUE(result.error);
    EXPECT_FALSE(result.error->empty());
    // The wording of a connection failure is left open. It must only be present, differ from the
    // unreadable reply error, and keep the token out.
    EXPECT_THAT(*result.error, Not(HasSubstr("cannot be read")));
    EXPECT_THAT(*result.error, Not(HasSubstr("s3cr3t")));
}

TEST_F(RouteGuideTest, UnknownUserLocationIsAnErrorAndSendsNothing) {
    // No standAt call comes first, so the provider has nothing to give and the load must end
    // before it reaches the network.
    const auto result = loadFromUser();

    EXPECT_EQ(result.error, "The user's location is not known yet");
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(RouteGuideTest, TwoGivenLocationsNeedNoUserLocation) {
    server_.reply(kUserToMuseum, json(200, kThreePointRoute));
    // Starts the load directly because loadFromUser uses the user's location as its start. With
    // kUser given as a plain location the path is the same, and the fixture is new, so result is
    // already empty.
    loader_->load(client_, {ar::RouteEnd::Kind::Location, kUser}, {ar::RouteEnd::Kind::Location, kMuseum});
    for (int i = 0; i < kMaxFrames && !loader_->result; ++i) {
        engine_.tick(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ASSERT_TRUE(loader_->result);
    EXPECT_EQ(loader_->result->error, std::nullopt);
    EXPECT_EQ(server_.requestsTo(kUserToMuseum).size(), 1u);
}

TEST(RouteEndKind, NamesAreTheKindsOwn) {
    EXPECT_EQ(ar::kindName(ar::RouteEnd::Kind::UserLocation), "UserLocation");
    EXPECT_EQ(ar::kindName(ar::RouteEnd::Kind::Location), "Location");
}

TEST(PathRenderer, StateShowsItsKindAndWhetherItIsEnabled) {
    const struct {
        ar::PathRenderer::Kind kind;
        const char* on;
        const char* off;
    } cases[] = {
        {ar::PathRenderer::Kind::Route, "path renderer Route on", "path renderer Route off"},
        {ar::PathRenderer::Kind::NextTarget, "path renderer NextTarget on", "path renderer NextTarget off"},
    };
    for (const auto& c : cases) {
        // Stands alone without an object or scene, and begins enabled. Switching it off and on
        // again shows that its kind survives both changes.
        ar::PathRenderer renderer(c.kind);
        EXPECT_EQ(renderer.describeState(), c.on);
        renderer.setEnabled(false);
        EXPECT_EQ(renderer.describeState(), c.off);
        renderer.setEnabled(true);
        EXPECT_EQ(renderer.describeState(), c.on);
    }
}

TEST_F(RouteGuideTest, RestartAndResetAreCountedAndKeepTheHotspotsAndTheirStates) {
    EXPECT_EQ(ar::sessionCounts(scene()).placementRestarts, 0);
    // The user will stand exactly on this one, while the other is about 1.4 km away: 0.01 degrees
    // of latitude is about 1.1 km and 0.01 of longitude here about 0.8 km. One therefore fires and
    // the other keeps waiting, which covers both states.
    auto& near = ar::createHotspot(scene(), {41.39, 2.17, 0, true, "near"}, {}, "near");
    auto& far = ar::createHotspot(scene(), {41.40, 2.18, 0, true, "far"}, {}, "far");
    standAt(kMuseum);
    ASSERT_EQ(near.component<ar::Hotspot>()->state(), ar::Hotspot::State::Fired);
    // The full state texts are kept so that the comparison after the restarts also covers details
    // beyond the state value.
    const std::string nearBefore = near.component<ar::Hotspot>()->describeState();
    const std::string farBefore = far.component<ar::Hotspot>()->describeState();

    // Two restarts against one reset, so that counting one as the other would show in the totals.
    ar::restartPlacement(scene());
    ar::restartPlacement(scene());
    ar::resetSession(scene());
    // A frame is run so that changes applied on the next update would also show up below.
    engine_.tick(1.0 / 30.0);

    EXPECT_EQ(ar::sessionCounts(scene()).placementRestarts, 2);
    EXPECT_EQ(ar::sessionCounts(scene()).sessionResets, 1);
    // Compares addresses: the hotspots must be the same objects, not new ones created under the
    // same names.
    ASSERT_EQ(scene().find("near"), &near);
    ASSERT_EQ(scene().find("far"), &far);
    EXPECT_EQ(near.component<ar::Hotspot>()->state(), ar::Hotspot::State::Fired);
    EXPECT_EQ(far.component<ar::Hotspot>()->state(), ar::Hotspot::State::Waiting);
    EXPECT_EQ(near.component<ar::Hotspot>()->describeState(), nearBefore);
    EXPECT_EQ(far.component<ar::Hotspot>()->describeState(), farBefore);
}

}  // namespace
