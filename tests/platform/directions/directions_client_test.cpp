// The directions client against the loopback server: the query the service receives, the URL the log
// shows, the replies read into routes, and one call awaited by a routine in engine frames.

#include "platform/directions/directions_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/routine.h"
#include "platform/net/http_client.h"
#include "support/loopback_server.h"

namespace {

using directions::DirectionsCall;
using directions::DirectionsRequest;
using directions::DirectionsResult;
using directions::DirectionsSettings;
using directions::LatLng;
using directions::TravelMode;
using testsupport::Reply;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kPath = "/directions/json";
// Decodes to 38.5,-120.2, then 40.7,-120.95, then 43.252,-126.453; the decoded path is checked
// against these points.
constexpr const char* kExamplePath = "_p~iF~ps|U_ulLnnqC_mqNvxq`@";
// Holds characters that separate or encode query fields. Sent raw, the ampersand would end the key
// early and the plus could be read as a space.
constexpr const char* kKey = "k3y|with,&=+ signs";
// With a 2 ms sleep in each round, a wait gives up after at least 10 s.
constexpr int kMaxRounds = 5000;

Reply json(std::string body) {
    return Reply{.body = std::move(body), .contentType = "application/json"};
}

// Two legs, of 1200 m and 300 s and of 800 m and 200 s. The line breaks inside the raw strings
// fall between JSON tokens, where white space is allowed.
std::string okReply() {
    return std::string(R"({"status": "OK", "routes": [{"overview_polyline": {"points": ")") + kExamplePath +
           R"("}, "legs": [{"distance": {"text": "1.2 km", "value": 1200}, "duration": {"text": "5 mins",
           "value": 300}}, {"distance": {"text": "0.8 km", "value": 800}, "duration": {"text": "3 mins",
           "value": 200}}]}]})";
}

// The ends are the first and last points of the example path, so request and reply describe the
// same trip.
DirectionsRequest request(TravelMode mode, std::vector<LatLng> waypoints = {}) {
    return {{38.5, -120.2}, {43.252, -126.453}, mode, std::move(waypoints), kKey};
}

// Nine waypoints, of which the service is sent the first eight.
std::vector<LatLng> nineWaypoints() {
    std::vector<LatLng> points;
    // Gives 40.1,-4.25 for the first point and 40.9,-12.25 for the ninth. No two are alike, so it
    // is plain which one is left out.
    for (int i = 1; i <= 9; ++i) points.push_back({40.0 + i / 10.0, -3.25 - i});
    return points;
}

class DirectionsClientTest : public ::testing::Test {
  protected:
    // The fields of the query the server received for one call.
    Fields fieldsSent(const DirectionsRequest& sent) {
        // Forgets requests from earlier calls, as a test may come here several times and exactly
        // one request is expected below.
        server_.clear();
        server_.reply(kPath, json(R"({"status": "ZERO_RESULTS", "routes": []})"));
        // Constructing the call is what sends it; there is no separate start. It has to live until
        // done() is true, since the wait below asks it.
        const DirectionsCall call(http_, settings(), sent);
        pumpUntil([&call] { return call.done(); });
        const auto requests = server_.requestsTo(kPath);
        EXPECT_EQ(requests.size(), 1u);
        // A failed ASSERT inside pumpUntil returns only from that function, so this point can be
        // reached without any request to index.
        if (requests.empty()) return {};
        EXPECT_EQ(requests[0].method, "GET");
        return requests[0].fields;
    }

    // Returns nothing because ASSERT_TRUE needs a void function. The condition is asked once more
    // after the loop, which tells a finished call from one that ran out of rounds.
    void pumpUntil(const std::function<bool()>& finished) {
        for (int i = 0; i < kMaxRounds && !finished(); ++i) {
            http_.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(finished());
    }

    // Built on demand because the server's base address is only known at run time.
    DirectionsSettings settings() const { return {server_.base() + kPath}; }

    testsupport::LoopbackServer server_;
    net::CurlHttpClient http_{net::HttpSettings{}};
};

struct QueryCase {
    const char* label;
    DirectionsRequest request;
    Fields fields;
};

TEST_F(DirectionsClientTest, ServiceReceivesTheRequestsFieldsInOrder) {
    // The first eight points of nineWaypoints; the ninth, 40.9,-12.25, must be missing. The
    // optimize prefix is part of the value and is not counted as a waypoint.
    const std::string eight =
        "optimize:true|40.1,-4.25|40.2,-5.25|40.3,-6.25|40.4,-7.25|40.5,-8.25|40.6,-9.25|40.7,-10.25"
        "|40.8,-11.25";
    // Without waypoints the field is left out altogether, not sent empty. The tiny latitude in the
    // second case must be written as 0.000001, not in exponent form.
    const std::vector<QueryCase> cases = {
        {"walking, no waypoints",
         request(TravelMode::Walking),
         {{"origin", "38.5,-120.2"}, {"destination", "43.252,-126.453"}, {"mode", "walking"}, {"key", kKey}}},
        {"driving, one waypoint",
         request(TravelMode::Driving, {{0.000001, 179.999999}}),
         {{"origin", "38.5,-120.2"},
          {"destination", "43.252,-126.453"},
          {"mode", "driving"},
          {"waypoints", "optimize:true|0.000001,179.999999"},
          {"key", kKey}}},
        {"nine waypoints sent as eight",
         request(TravelMode::Walking, nineWaypoints()),
         {{"origin", "38.5,-120.2"},
          {"destination", "43.252,-126.453"},
          {"mode", "walking"},
          {"waypoints", eight},
          {"key", kKey}}},
    };
    for (const QueryCase& c : cases) EXPECT_EQ(fieldsSent(c.request), c.fields) << c.label;
}

TEST_F(DirectionsClientTest, EveryValueIsPercentEncoded) {
    // Only builds the text; nothing is sent. Comma, colon and bar inside values are escaped too,
    // and the key's space becomes %20 rather than a plus.
    const std::string url =
        directions::requestUrl({"https://maps.example/json"}, request(TravelMode::Driving, {{1.5, 2.5}}));

    EXPECT_EQ(url,
              "https://maps.example/json?origin=38.5%2C-120.2&destination=43.252%2C-126.453&mode=driving"
              "&waypoints=optimize%3Atrue%7C1.5%2C2.5&key=k3y%7Cwith%2C%26%3D%2B%20signs");
}

struct EscapeCase {
    const char* label;
    std::string key;
    std::string sent;  // the key's value as the URL holds it
};

TEST_F(DirectionsClientTest, OnlyUnreservedBytesGoAsTheyAre) {
    // Escaping works on bytes, not characters: the euro sign is three bytes and so gives three
    // escapes. The control case passes its length of 4, because the text begins with a zero byte
    // and would otherwise be taken as empty.
    const std::vector<EscapeCase> cases = {
        {"unreserved", "AZaz09-._~", "AZaz09-._~"},
        {"reserved and percent", ":/?#[]@!$'()*;%", "%3A%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%3B%25"},
        {"UTF-8 text", "clé €", "cl%C3%A9%20%E2%82%AC"},
        {"control and high bytes", std::string("\x00\x1f\x7f\xff", 4), "%00%1F%7F%FF"},
        {"empty", "", ""},
    };
    for (const EscapeCase& c : cases) {
        DirectionsRequest sent = request(TravelMode::Walking);
        sent.key = c.key;
        const std::string url = directions::requestUrl(settings(), sent);
        // Checking the end of the URL is enough because the key is the last field; an empty key
        // still leaves its name and equals sign.
        EXPECT_TRUE(url.ends_with("&mode=walking&key=" + c.sent)) << c.label << ": " << url;
    }
}

TEST_F(DirectionsClientTest, BaseUrlWithAQueryOfItsOwnKeepsIt) {
    // The base already has a question mark, so the first added field must follow an ampersand
    // instead of starting a second query.
    const std::string url =
        directions::requestUrl({"https://maps.example/json?language=es"}, request(TravelMode::Walking));

    EXPECT_TRUE(url.starts_with("https://maps.example/json?language=es&origin=38.5%2C-120.2&")) << url;
}

TEST_F(DirectionsClientTest, LoggedUrlMasksOnlyTheKey) {
    const DirectionsRequest sent = request(TravelMode::Walking, nineWaypoints());
    const std::string url = directions::requestUrl(settings(), sent);
    const std::string logged = directions::loggedUrl(settings(), sent);

    const std::string keyPart = "&key=k3y%7Cwith%2C%26%3D%2B%20signs";
    // Makes sure the key really is the tail, as the next check cuts off exactly that many
    // characters and puts the mask in their place.
    ASSERT_TRUE(url.ends_with(keyPart)) << url;
    EXPECT_EQ(logged, url.substr(0, url.size() - keyPart.size()) + "&key=***");
    EXPECT_EQ(logged.find("k3y"), std::string::npos);

    // The call is never pumped here; it is made only to ask which URL it would log.
    const DirectionsCall call(http_, settings(), sent);
    EXPECT_EQ(call.loggedUrl(), logged) << "a call logs the URL it sends, masked";
}

struct ReplyCase {
    const char* label;
    std::string reply;
    std::optional<std::size_t> routes;  // none: the reply gives no result
};

TEST(ReadDirectionsTest, OnlyReadableRepliesGiveAResult) {
    const std::vector<ReplyCase> cases = {
        {"OK", okReply(), 1},
        {"OK with two routes",
         R"({"status": "OK", "routes": [{"overview_polyline": {"points": "??"}, "legs": []},
             {"overview_polyline": {"points": "_p~iF~ps|U"}}]})",
         2},
        {"ZERO_RESULTS", R"({"status": "ZERO_RESULTS", "routes": [], "geocoded_waypoints": [{}, {}]})", 0},
        {"REQUEST_DENIED",
         R"({"status": "REQUEST_DENIED", "error_message": "The key is invalid.", "routes": []})",
         std::nullopt},
        {"no status", R"({"routes": []})", std::nullopt},
        {"malformed", R"({"status": "OK", "routes": [{"overview_polyline": )", std::nullopt},
        {"error page", "<html><body>502 Bad Gateway</body></html>", std::nullopt},
        {"top-level array", R"([{"status": "OK"}])", std::nullopt},
        {"route without overview", R"({"status": "OK", "routes": [{"legs": []}]})", std::nullopt},
        {"overview without points", R"({"status": "OK", "routes": [{"overview_polyline": {}}]})",
         std::nullopt},
        {"overview cut short",
         R"({"status": "OK", "routes": [{"overview_polyline": {"points": "_p~iF~ps|"}}]})", std::nullopt},
    };
    for (const ReplyCase& c : cases) {
        const auto result = directions::readDirections(c.reply);

        ASSERT_EQ(result.has_value(), c.routes.has_value()) << c.label;
        // Compares optionals, so a reply without a result and one with zero routes stay distinct.
        EXPECT_EQ(result ? std::optional(result->routes.size()) : std::nullopt, c.routes) << c.label;
    }
}

TEST(ReadDirectionsTest, RouteHoldsItsDecodedPathAndEachLeg) {
    const auto result = directions::readDirections(okReply());

    ASSERT_TRUE(result);
    ASSERT_EQ(result->routes.size(), 1u);
    const directions::Route& route = result->routes[0];
    // Exact comparison of the decoded points, in path order from origin to destination.
    const std::vector<LatLng> path = {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    EXPECT_EQ(route.overviewPath, path);
    ASSERT_EQ(route.legs.size(), 2u);
    EXPECT_EQ(route.legs[0].distanceMetres, 1200);
    EXPECT_EQ(route.legs[0].durationSeconds, 300);
    EXPECT_EQ(route.legs[1].distanceMetres, 800);
    EXPECT_EQ(route.legs[1].durationSeconds, 200);
}

// The legs text goes between the array brackets as it is: an empty string makes an empty array,
// and several legs need their commas supplied by the caller.
std::string replyWithLegs(const std::string& legs) {
    return std::string(R"({"status": "OK", "routes": [{"overview_polyline": {"points": ")") + kExamplePath +
           R"("}, "legs": [)" + legs + "]}]}";
}

// Takes numbers as text so that values at the very top of the 64-bit range reach the JSON digit
// for digit.
std::string leg(const std::string& metres, const std::string& seconds) {
    return R"({"distance": {"value": )" + metres + R"(}, "duration": {"value": )" + seconds + "}}";
}

struct LegsCase {
    const char* label;
    std::string legs;
    std::optional<std::pair<std::int64_t, std::int64_t>> sums;  // none: the reply gives no result
};

// The sums are the route's; a leg that could not be a distance or a time, or sums past the range, make the
// reply malformed.
TEST(ReadDirectionsTest, LegSumsAreTheRoutesAndOnlyWhenTheyAreSound) {
    // The largest signed 64-bit value. It is accepted as a single leg, but adding a second leg of
    // 1 would overflow, so that reply must be rejected rather than wrap to a negative sum.
    const std::string highest = "9223372036854775807";
    const std::vector<LegsCase> cases = {
        {"two legs", leg("1200", "300") + ", " + leg("800", "200"), std::pair{2000, 500}},
        {"no legs", "", std::pair{0, 0}},
        {"one leg at the top of the range", leg(highest, highest), std::pair{INT64_MAX, INT64_MAX}},
        {"distances past the range", leg(highest, "1") + ", " + leg("1", "1"), std::nullopt},
        {"durations past the range", leg("1", highest) + ", " + leg("1", "1"), std::nullopt},
        {"negative distance", leg("1200", "300") + ", " + leg("-1", "200"), std::nullopt},
        {"negative duration", leg("1200", "-300"), std::nullopt},
    };
    for (const LegsCase& c : cases) {
        const auto result = directions::readDirections(replyWithLegs(c.legs));

        ASSERT_EQ(result.has_value(), c.sums.has_value()) << c.label;
        // Rejected replies have no sums to compare; the line above has already confirmed that this
        // was expected.
        if (!result) continue;
        ASSERT_EQ(result->routes.size(), 1u) << c.label;
        EXPECT_EQ(result->routes[0].distanceMetres, c.sums->first) << c.label;
        EXPECT_EQ(result->routes[0].durationSeconds, c.sums->second) << c.label;
    }
}

// Routes and legs count as array elements; a reply with more than the bound is not read at all.
TEST(ReadDirectionsTest, AReplyPastTheElementBoundGivesNoResult) {
    std::string legs = leg("1", "1");
    for (int i = 1; i < 5; ++i) legs += ", " + leg("1", "1");
    const std::string reply = replyWithLegs(legs);  // one route, five legs: six elements

    // The bound is inclusive: one route and five legs are six elements, which pass at 6 and fail
    // at 5.
    EXPECT_TRUE(directions::readDirections(reply, 6));
    EXPECT_FALSE(directions::readDirections(reply, 5));
}

// A component whose routine sends one call and waits for it in engine frames.
class DirectionsUser : public engine::Component {
  public:
    // Settings and request are moved into the routine, which outlives this call. The client is
    // only borrowed, as the pointer shows, and must stay alive until the answer is in.
    void ask(net::HttpClient& http, DirectionsSettings settings, DirectionsRequest request) {
        startRoutine(fetch(&http, std::move(settings), std::move(request)));
    }

    // Tells the frame loop that the other three fields belong to the finished call, so it is read
    // first.
    bool answered = false;
    bool failed = false;
    std::string response;
    std::optional<DirectionsResult> result;

  private:
    engine::Routine fetch(net::HttpClient* http, DirectionsSettings settings, DirectionsRequest request) {
        // A local of the coroutine, so it stays alive in the coroutine's frame while the routine
        // is suspended on it.
        const DirectionsCall call(*http, settings, request);
        co_await call;
        failed = call.failed();
        response = call.response();
        // Read even after a failure: the response is then empty, which is not readable JSON, so
        // any result from an earlier call is replaced by none.
        result = directions::readDirections(response);
        // Set last, so whoever sees it finds the other fields complete.
        answered = true;
    }
};

class DirectionsCallTest : public DirectionsClientTest {
  protected:
    // Here the engine's frames pump HTTP, in place of the direct pumping in pumpUntil, so the
    // routine and its request advance together.
    DirectionsCallTest() {
        engine_.addPump([this] { http_.pump(); });
        engine_.registerScene("Directions", [](engine::Scene&) {});
        engine_.loadSceneNow("Directions");
        user_ = &engine_.activeScene()->addObject("User").addComponent<DirectionsUser>();
    }

    void runUntilAnswered(DirectionsSettings settings) {
        // The same component serves several calls in one test; a flag left over from the last one
        // would end the loop before the new reply came.
        user_->answered = false;
        user_->ask(http_, std::move(settings), request(TravelMode::Walking));
        for (int i = 0; i < kMaxRounds && !user_->answered; ++i) {
            engine_.tick(1.0 / 30.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(user_->answered);
    }

    engine::Engine engine_;
    DirectionsUser* user_ = nullptr;
};

TEST_F(DirectionsCallTest, RoutineAwaitsTheReplyAndReadsItsRoute) {
    // The 50 ms delay outlasts many of the 2 ms rounds, so the routine has to stay suspended over
    // several frames instead of finding its reply ready.
    server_.reply(
        kPath,
        Reply{.body = okReply(), .contentType = "application/json", .delay = std::chrono::milliseconds(50)});
    runUntilAnswered(settings());

    EXPECT_FALSE(user_->failed);
    EXPECT_EQ(user_->response, okReply());
    ASSERT_TRUE(user_->result);
    ASSERT_EQ(user_->result->routes.size(), 1u);
    EXPECT_EQ(user_->result->routes[0].overviewPath.size(), 3u);
}

struct FailedCallCase {
    const char* label;
    Reply reply;
};

// A body cut short keeps what arrived in the request; the call still shows none of it.
TEST_F(DirectionsCallTest, FailedRequestGivesAnEmptyResponseAndNoResult) {
    // Both bodies start as a readable reply, so an empty response shows that the failure itself
    // hides the text, not that there was nothing to read.
    const std::vector<FailedCallCase> cases = {
        {"error status", Reply{.status = 500, .body = okReply()}},
        {"reply cut short", Reply{.body = okReply(), .truncated = true}},
    };
    for (const FailedCallCase& c : cases) {
        server_.reply(kPath, c.reply);
        runUntilAnswered(settings());

        EXPECT_TRUE(user_->failed) << c.label;
        EXPECT_EQ(user_->response, "") << c.label;
        EXPECT_FALSE(user_->result) << c.label;
    }
}

// The reply is an API reply: over the API cap it fails, though a download of its size would be taken.
TEST(DirectionsCallCapTest, AReplyOverTheApiCapFails) {
    testsupport::LoopbackServer server;
    const std::string reply = okReply();
    server.reply(kPath, json(reply));
    net::HttpSettings capped;
    // One byte less than the reply needs, while the download limit is twice its size. Only the API
    // limit can therefore cause the failure, and the error must name that limit.
    capped.apiReplyLimitBytes = reply.size() - 1;
    capped.downloadLimitBytes = reply.size() * 2;
    net::CurlHttpClient http(capped);

    // Uses a client of its own because the limits are fixed when the client is built. The call is
    // pumped directly, with no engine or routine.
    const DirectionsCall call(http, {server.base() + kPath}, request(TravelMode::Driving));
    for (int i = 0; i < kMaxRounds && !call.done(); ++i) {
        http.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    ASSERT_TRUE(call.done());
    EXPECT_TRUE(call.failed());
    EXPECT_EQ(call.error(), "The reply is larger than " + std::to_string(reply.size() - 1) + " bytes");
    EXPECT_EQ(call.response(), "");
}

}  // namespace
