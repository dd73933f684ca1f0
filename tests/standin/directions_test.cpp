// The directions and walking-directions services over the demo routes, in their public JSON forms.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "route_geometry.h"
#include "standin_fixture.h"

namespace standin::testing {
namespace {

using nlohmann::json;

// The key and the token must equal those that the server accepts; the refusal tests send other
// values or none.
constexpr const char* kKey = "brivanta-demo-directions-key";
constexpr const char* kToken =
    "pk.YnJpdmFudGEtZGVtby13YWxraW5nLWRpcmVjdGlvbnMtdG9rZW4tZm9yLXRo.c3RhbmQtaW4tc2VydmVyLT";
constexpr const char* kWalkingPath = "/walking/directions/v5/mapbox/walking/";
// One step of the encoded polyline form, which keeps five decimals. It serves as the tolerance, in
// degrees, for points that went through that form.
constexpr double kEncodedDegrees = 1e-5;

struct Point {
    double lat = 0;
    double lng = 0;
};

// The directions service takes latitude first. std::to_string writes six decimals, so a position
// moves by at most 5e-7 degrees on its way into a query.
std::string latLng(Point p) {
    return std::to_string(p.lat) + "," + std::to_string(p.lng);
}

// The walking service takes longitude first, the reverse of latLng; mixing up the two would send a
// point to another part of the world.
std::string lngLat(Point p) {
    return std::to_string(p.lng) + "," + std::to_string(p.lat);
}

// The demo data hold coordinates as text, hence the conversion. An unknown name marks the test as
// failed but does not stop it, and the caller goes on with the point 0,0.
Point poiPosition(const std::string& name) {
    for (const json& poi : demoJson("pois.json")) {
        if (poi.at("name") == name) {
            return {std::stod(poi.at("latitud").get<std::string>()),
                    std::stod(poi.at("longitud").get<std::string>())};
        }
    }
    ADD_FAILURE() << "no POI " << name;
    return {};
}

// The routed points of demo route 1 (whole orders), in order: origin, waypoints, destination.
std::vector<Point> demoRouteStops() {
    const json routes = demoJson("routes.json");
    std::vector<std::pair<double, std::string>> points;
    for (const json& point : routes.at(0).at("puntos")) {
        const double order = point.at("ordenRuta");
        // Keeps whole orders only: a point with order 2 is a stop, one with order 2.5 is not.
        if (order == std::floor(order)) {
            points.emplace_back(order, point.at("poi"));
        }
    }
    // The file need not list the points in order. Pairs compare by their first member, so this
    // sorts by order.
    std::sort(points.begin(), points.end());
    std::vector<Point> stops;
    for (const auto& [order, poi] : points) {
        stops.push_back(poiPosition(poi));
    }
    return stops;
}

// The encoded polyline form read back, independently of the server's encoder.
std::vector<Point> decodePolyline(const std::string& encoded) {
    std::vector<long> values;
    long value = 0;
    int shift = 0;
    for (const char c : encoded) {
        // Each character carries six bits after 63 is taken off: five bits of data, lowest group
        // first, and 0x20 as the sign that more follow. In "_p~iF" the groups are 0, 17, 31, 10
        // and 7, which add up to 7700000. Halved, that is 3850000 steps, or 38.5 degrees.
        const long chunk = c - 63;
        value |= (chunk & 0x1f) << shift;
        shift += 5;
        if (chunk < 0x20) {
            // The lowest bit holds the sign. An odd number such as 24039999 is halved to 12019999
            // and inverted to -12020000, which is -120.2 degrees.
            values.push_back((value & 1) != 0 ? ~(value >> 1) : value >> 1);
            value = 0;
            shift = 0;
        }
    }
    // A shift other than zero means that the last character announced another one that never came.
    EXPECT_EQ(shift, 0) << "cut short: " << encoded;
    // Values come in pairs of latitude and longitude, so an odd number means that half a point is
    // missing.
    EXPECT_EQ(values.size() % 2, 0u) << encoded;
    std::vector<Point> path;
    long lat = 0;
    long lng = 0;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        // After the first point the form stores differences, so the sums must run on from point to
        // point. A latitude of 38.5 followed by a difference of 220000 steps gives 40.7.
        lat += values[i];
        lng += values[i + 1];
        path.push_back({lat * 1e-5, lng * 1e-5});
    }
    return path;
}

// The tolerance is in degrees and applies to each axis; 1e-5 degrees of latitude is about 1.1 m.
void expectNear(Point actual, Point expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.lat, expected.lat, tolerance) << what;
    EXPECT_NEAR(actual.lng, expected.lng, tolerance) << what;
}

Point fromLatLngObject(const json& location) {
    return {location.at("lat"), location.at("lng")};
}

// Coordinate arrays put longitude first, as GeoJSON does, so the latitude is at index 1.
Point fromLngLatArray(const json& coordinate) {
    return {coordinate.at(1), coordinate.at(0)};
}

// Compares the encoder with a fixed text instead of using decodePolyline, so a mistake shared by
// both directions could not hide. A path without points gives an empty text.
TEST(PolylineEncoderTest, EncodesThePublicExamplePath) {
    EXPECT_EQ(encodePolyline({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}),
              "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_EQ(encodePolyline({}), "");
}

class DirectionsTest : public StandinTest {
  protected:
    // Expects HTTP status 200 even for refused requests, because this service reports its outcome
    // in the "status" member of the body. Without a reply the test is marked as failed and the
    // result is a JSON null.
    json directions(const httplib::Params& query) {
        const auto result = client_->Get("/directions/json", query, httplib::Headers{});
        if (!result) {
            ADD_FAILURE() << "no reply";
            return {};
        }
        EXPECT_EQ(result->status, 200) << result->body;
        return json::parse(result->body);
    }

    httplib::Params trip(Point origin, Point destination, const std::string& mode = "walking") {
        return {
            {"origin", latLng(origin)}, {"destination", latLng(destination)}, {"mode", mode}, {"key", kKey}};
    }

    // Unlike the directions service, this one also answers with HTTP error codes, so the caller
    // states which status it expects. The coordinates are part of the path, not of the query.
    json walking(const std::string& coordinates, const httplib::Params& query, int status) {
        const auto result = client_->Get(kWalkingPath + coordinates, query, httplib::Headers{});
        if (!result) {
            ADD_FAILURE() << "no reply";
            return {};
        }
        EXPECT_EQ(result->status, status) << coordinates << ": " << result->body;
        return json::parse(result->body);
    }

    // Asks for the geometry as GeoJSON; a query without "geometries" gets an encoded polyline
    // instead.
    httplib::Params walkQuery(const std::string& token = kToken) {
        return {{"access_token", token}, {"language", "es"}, {"geometries", "geojson"}};
    }
};

TEST_F(DirectionsTest, DemoRouteIsAnsweredThroughItsWaypointsInTheOrderGiven) {
    const std::vector<Point> stops = demoRouteStops();
    ASSERT_EQ(stops.size(), 3u);
    httplib::Params query = trip(stops.front(), stops.back());
    // The prefix "optimize:true" is an option and not a place, so the server must skip it when it
    // reads the waypoints.
    query.emplace("waypoints", "optimize:true|" + latLng(stops[1]));

    const json reply = directions(query);

    ASSERT_EQ(reply.at("status"), "OK") << reply.dump();
    ASSERT_EQ(reply.at("routes").size(), 1u);
    const json& route = reply.at("routes").at(0);
    const std::vector<Point> path = decodePolyline(route.at("overview_polyline").at("points"));
    // Three stops must give exactly three path points and, further down, two legs, one between
    // each pair of neighbours.
    ASSERT_EQ(path.size(), stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        expectNear(path[i], stops[i], kEncodedDegrees, "path point " + std::to_string(i));
    }
    const json& legs = route.at("legs");
    ASSERT_EQ(legs.size(), 2u);
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const std::string what = "leg " + std::to_string(i);
        // Leg ends are plain JSON numbers that never pass through the polyline form, so they are
        // held to a far smaller tolerance than the path points.
        expectNear(fromLatLngObject(legs[i].at("start_location")), stops[i], 1e-9, what);
        expectNear(fromLatLngObject(legs[i].at("end_location")), stops[i + 1], 1e-9, what);
        EXPECT_FALSE(legs[i].at("distance").at("text").get<std::string>().empty()) << what;
        EXPECT_FALSE(legs[i].at("duration").at("text").get<std::string>().empty()) << what;
    }
    // Sagrada Familia to La Pedrera is about 1.4 km as the crow flies.
    EXPECT_NEAR(legs[0].at("distance").at("value").get<double>(), 1400, 100);
}

// The duration in seconds is the distance divided by a fixed speed: 1400 m take 1000 s on foot and
// 140 s by car. The tolerance of one second leaves room for rounding.
TEST_F(DirectionsTest, LegDurationFollowsTheModeOfTravel) {
    const std::vector<Point> stops = demoRouteStops();
    struct Case {
        std::string mode;
        double metresPerSecond;
    };
    for (const Case& c : {Case{"walking", 1.4}, Case{"driving", 10}}) {
        const json reply = directions(trip(stops.front(), stops.back(), c.mode));
        ASSERT_EQ(reply.at("status"), "OK") << c.mode << ": " << reply.dump();
        const json& leg = reply.at("routes").at(0).at("legs").at(0);
        const double metres = leg.at("distance").at("value");
        EXPECT_GT(metres, 1000) << c.mode;
        EXPECT_NEAR(leg.at("duration").at("value").get<double>(), metres / c.metresPerSecond, 1) << c.mode;
    }
}

TEST_F(DirectionsTest, PlacesOffTheDemoRoutesHaveNoRoute) {
    const std::vector<Point> stops = demoRouteStops();
    const Point madrid{40.4168, -3.7038};
    // Lies about 7 m from the route point and must still count as being on it, while besideOrigin,
    // about 33 m to the north, must not. The server's tolerance has to fall between the two.
    const Point nearOrigin{stops.front().lat + 5e-5, stops.front().lng - 5e-5};
    const Point besideOrigin{stops.front().lat + 3e-4, stops.front().lng};
    struct Case {
        const char* label;
        Point origin;
        Point destination;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"within the tolerance of a route point", nearOrigin, stops.back(), "OK"},
        {"destination far away", stops.front(), madrid, "ZERO_RESULTS"},
        {"origin beside a route point", besideOrigin, stops.back(), "ZERO_RESULTS"},
        {"neither on a route", madrid, besideOrigin, "ZERO_RESULTS"},
    };
    for (const Case& c : cases) {
        const json reply = directions(trip(c.origin, c.destination));
        EXPECT_EQ(reply.at("status"), c.status) << c.label << ": " << reply.dump();
        if (c.status != "OK") {
            // Compares the whole reply, so that an extra member, such as an error message, would
            // also fail.
            EXPECT_EQ(reply, json({{"status", c.status}, {"routes", json::array()}})) << c.label;
        }
    }
}

TEST_F(DirectionsTest, RequestsWithoutTheDemoKeyOrWithBadPlacesAreRefused) {
    const std::vector<Point> stops = demoRouteStops();
    // Starts from a valid trip and changes one field. Params can hold a name more than once, so
    // the old value is erased first, or both would be sent. An empty value means that the field is
    // left out altogether.
    const auto withField = [&](const std::string& name, const std::string& value) {
        httplib::Params query = trip(stops.front(), stops.back());
        query.erase(name);
        if (!value.empty()) {
            query.emplace(name, value);
        }
        return query;
    };
    struct Case {
        const char* label;
        httplib::Params query;
        std::string status;
        std::string message;
    };
    // The wrong key is the right one with a character added, so a comparison of the beginning
    // alone would not pass. An origin of "41.4036" has no longitude, and a latitude of 91 lies
    // beyond the pole. A missing destination and an invalid one get different messages, whereas a
    // missing key reads like a wrong one.
    const std::vector<Case> cases = {
        {"wrong key", withField("key", "brivanta-demo-directions-key2"), "REQUEST_DENIED",
         "The provided API key is invalid."},
        {"no key", withField("key", ""), "REQUEST_DENIED", "The provided API key is invalid."},
        {"origin not a place", withField("origin", "41.4036"), "INVALID_REQUEST",
         "Invalid request. Invalid 'origin' parameter."},
        {"no destination", withField("destination", ""), "INVALID_REQUEST",
         "Invalid request. Missing the 'destination' parameter."},
        {"latitude out of range", withField("destination", "91,2.1744"), "INVALID_REQUEST",
         "Invalid request. Invalid 'destination' parameter."},
        {"bad waypoint", withField("waypoints", "optimize:true|41.3954,x"), "INVALID_REQUEST",
         "Invalid request. Invalid 'waypoints' parameter."},
        {"unknown mode", withField("mode", "flying"), "INVALID_REQUEST",
         "Invalid request. Invalid 'mode' parameter."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directions(c.query),
                  json({{"status", c.status}, {"error_message", c.message}, {"routes", json::array()}}))
            << c.label;
    }
}

TEST_F(DirectionsTest, ShortWalkIsAStraightLineFromStartToEnd) {
    const Point start = poiPosition("Sagrada Familia");
    const Point end = poiPosition("Casa Batlló");

    const json reply = walking(lngLat(start) + ";" + lngLat(end), walkQuery(), 200);

    ASSERT_EQ(reply.at("code"), "Ok") << reply.dump();
    ASSERT_EQ(reply.at("routes").size(), 1u);
    const json& route = reply.at("routes").at(0);
    EXPECT_EQ(route.at("geometry").at("type"), "LineString");
    const json& line = route.at("geometry").at("coordinates");
    // At least one point between start and end is needed, or the loop below would check nothing.
    ASSERT_GE(line.size(), 3u);
    expectNear(fromLngLatArray(line.front()), start, 1e-6, "first point");
    expectNear(fromLngLatArray(line.back()), end, 1e-6, "last point");
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        const Point p = fromLngLatArray(line[i]);
        // The share of the way covered, measured by latitude: 0 at the start, 0.5 halfway and 1 at
        // the end. The longitude must have covered the same share, which makes the line straight.
        // The two places must differ in latitude, as the difference is the divisor.
        const double along = (p.lat - start.lat) / (end.lat - start.lat);
        EXPECT_GT(along, 0) << "point " << i;
        EXPECT_LT(along, 1) << "point " << i;
        EXPECT_NEAR(p.lng, start.lng + along * (end.lng - start.lng), 1e-6) << "point " << i;
    }
    const double metres = route.at("distance");
    EXPECT_NEAR(metres, 1500, 150);  // about 1.5 km as the crow flies
    // Walking speed is 1.4 m/s here as well, so 1500 m take about 1071 s.
    EXPECT_NEAR(route.at("duration").get<double>(), metres / 1.4, 0.2);
    EXPECT_EQ(route.at("weight_name"), "pedestrian");
    ASSERT_EQ(route.at("legs").size(), 1u);
    // With two coordinates there is a single leg, which must account for the whole distance.
    EXPECT_NEAR(route.at("legs").at(0).at("distance").get<double>(), metres, 0.1);
    ASSERT_EQ(reply.at("waypoints").size(), 2u);
    expectNear(fromLngLatArray(reply.at("waypoints").at(1).at("location")), end, 1e-6, "end waypoint");
}

TEST_F(DirectionsTest, WalkGeometryIsAnEncodedPolylineWhenNoFormIsAsked) {
    const Point start = poiPosition("Sagrada Familia");
    const Point end = poiPosition("Casa Batlló");

    const json reply =
        walking(lngLat(start) + ";" + lngLat(end), {{"access_token", kToken}, {"language", "es"}}, 200);

    ASSERT_EQ(reply.at("code"), "Ok") << reply.dump();
    // Without a "geometries" field the geometry is a plain string and not an object, which is why
    // it can go straight to the decoder.
    const std::vector<Point> path = decodePolyline(reply.at("routes").at(0).at("geometry"));
    ASSERT_GE(path.size(), 2u);
    expectNear(path.front(), start, kEncodedDegrees, "first point");
    expectNear(path.back(), end, kEncodedDegrees, "last point");
}

// Moving along a meridian makes the distances easy to check: 0.04 degrees of latitude are about
// 4.4 km and 0.05 degrees about 5.6 km, one on each side of the limit. A walk that is too long is
// still answered with HTTP status 200, and the code in the body tells the difference.
TEST_F(DirectionsTest, WalkBeyondFiveKilometresHasNoRoute) {
    const Point start{41.39, 2.17};
    struct Case {
        const char* label;
        Point end;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"4.4 km north", {41.43, 2.17}, "Ok"},
        {"5.6 km north", {41.44, 2.17}, "NoRoute"},
        {"another city", {40.4168, -3.7038}, "NoRoute"},
    };
    for (const Case& c : cases) {
        const json reply = walking(lngLat(start) + ";" + lngLat(c.end), walkQuery(), 200);
        EXPECT_EQ(reply.at("code"), c.code) << c.label << ": " << reply.dump();
        if (c.code == "NoRoute") {
            EXPECT_EQ(reply,
                      json({{"code", "NoRoute"}, {"message", "No route found"}, {"routes", json::array()}}))
                << c.label;
        }
    }
}

// A missing or wrong token gives 401 and bad coordinates give 422. In "2.17,91" the longitude
// comes first, so 91 is the latitude that is out of range. The message quotes the faulty
// coordinate alone, not the whole list.
TEST_F(DirectionsTest, WalkWithoutTheDemoTokenOrWithBadCoordinatesIsRefused) {
    const std::string coordinates = "2.17,41.39;2.1744,41.4036";
    struct Case {
        const char* label;
        std::string coordinates;
        httplib::Params query;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"wrong token", coordinates, walkQuery("pk.other"), 401, "Not Authorized - Invalid Token"},
        {"no token", coordinates, {{"geometries", "geojson"}}, 401, "Not Authorized - Invalid Token"},
        {"not a number", "2.17,abc;2.1744,41.4036", walkQuery(), 422, "Coordinate is invalid: 2.17,abc"},
        {"latitude out of range", "2.17,91;2.1744,41.4036", walkQuery(), 422,
         "Coordinate is invalid: 2.17,91"},
        {"one coordinate", "2.17,41.39", walkQuery(), 422, "A route needs 2 to 25 coordinates."},
    };
    for (const Case& c : cases) {
        const json reply = walking(c.coordinates, c.query, c.status);
        EXPECT_EQ(reply.at("message"), c.message) << c.label;
        EXPECT_FALSE(reply.contains("routes")) << c.label;
    }
}

TEST(DirectionsLogTest, RequestLogHoldsNeitherKeyNorToken) {
    LoggingStandin server;
    httplib::Client client("127.0.0.1", server.port());
    const std::vector<Point> stops = demoRouteStops();
    const httplib::Params query = {{"origin", latLng(stops.front())},
                                   {"destination", latLng(stops.back())},
                                   {"mode", "walking"},
                                   {"key", kKey}};
    ASSERT_TRUE(client.Get("/directions/json", query, httplib::Headers{}));
    // Waits until the first request is in the log before sending the second, so that the order of
    // the lines is certain.
    ASSERT_TRUE(server.waitForLines(1));
    const std::string walk = std::string(kWalkingPath) + "2.17,41.39;2.1744,41.4036";
    ASSERT_TRUE(client.Get(walk, {{"access_token", kToken}, {"geometries", "geojson"}}, httplib::Headers{}));
    const std::vector<std::string> lines = server.stopAndTakeLines();
    ASSERT_EQ(lines.size(), 2u);
    // A line holds the method, the path and the status without the query, which is where both the
    // key and the token travel. The walking coordinates do appear, since they belong to the path.
    EXPECT_EQ(lines[0], "GET /directions/json 200");
    EXPECT_EQ(lines[1], "GET " + walk + " 200");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace standin::testing
