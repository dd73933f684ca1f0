// The GPS screen's replies from outside cost in proportion to what the screen keeps of them: directions
// and walking replies are API replies under the API cap, the records read from any reply stop at the
// element bound, and legs whose sum cannot be a distance or a time draw no line.

#include <functional>
#include <string>
#include <vector>

#include "gps_fixture.h"
#include "platform/ar/route_guide.h"

namespace gps::testing {
namespace {

constexpr std::size_t kApiCap = std::size_t{4} << 20;

std::string directionsWithLegs(const std::string& legs, const std::string& padding = "") {
    return R"({"status":"OK","copyrights":")" + padding + R"(","routes":[{"overview_polyline":{"points":")" +
           std::string(kExamplePath) + R"("},"legs":[)" + legs + "]}]}";
}

std::string leg(const std::string& metres, const std::string& seconds = "60") {
    return R"({"distance":{"value":)" + metres + R"(},"duration":{"value":)" + seconds + "}}";
}

std::string walkingRoute(std::size_t positions, const std::string& padding = "") {
    std::string coordinates;
    for (std::size_t i = 0; i < positions; ++i)
        coordinates += (i ? ",[2.17," : "[2.17,") + std::to_string(41.39 + i * 1e-5) + "]";
    return R"({"code":"Ok","uuid":")" + padding + R"(","routes":[{"geometry":{"coordinates":[)" +
           coordinates +
           R"(]},"legs":[{"distance":1500,"duration":1100}],"distance":1500,"duration":1100}]})";
}

class ReplyBoundsTest : public GpsTest {
  protected:
    void SetUp() override {
        GpsTest::SetUp();
        setDirections({.body = directionsWithLegs(leg("1200"))});
        setWalking({.body = walkingRoute(3)});
    }
    // The screen with the user at the Sagrada Familia and route 1 chosen.
    void openWithRoute(const std::function<void(app::AppSettings&)>& adjust = {}) {
        setRoutePoints("1", {.body = threePoints()});
        openWith(adjust);
        fix(41.4036, 2.1744);
        chooseRoute(1);
    }
    void draw() {
        app_->log().clear();
        app_->tap("Canvas/botonDibujarRuta");
        ASSERT_TRUE(app_->runUntilIdle());
    }
    std::vector<std::string> linesWith(const std::string& fragment) {
        std::vector<std::string> lines;
        for (const auto& entry : app_->log().entries())
            if (entry.text.find(fragment) != std::string::npos) lines.push_back(entry.text);
        return lines;
    }
    const std::optional<ar::WalkingRoute>& walkingRouteShown() { return gps().MapboxRoute2->route(); }
};

struct LegsCase {
    const char* label;
    std::string legs;
    const char* distanceLine;  // null: no line is drawn and no distance logged
};

TEST_F(ReplyBoundsTest, LegsWhoseSumCannotBeADistanceOrATimeDrawNoLine) {
    openWithRoute();
    const std::string highest = "9223372036854775807";
    const std::vector<LegsCase> cases = {
        {"sound legs", leg("1200") + "," + leg("300"), "Distance: 1500 meters, or 1.50 km"},
        {"distances past the range", leg(highest) + "," + leg("1"), nullptr},
        {"durations past the range", leg("1", highest) + "," + leg("1", "1"), nullptr},
        {"a negative distance", leg("1200") + "," + leg("-5"), nullptr},
        {"a negative duration", leg("1200", "-60"), nullptr},
    };
    for (const LegsCase& c : cases) {
        SCOPED_TRACE(c.label);
        setDirections({.body = directionsWithLegs(c.legs)});
        draw();
        EXPECT_EQ(mapView().polylines().size(), c.distanceLine ? 1u : 0u);
        EXPECT_EQ(linesWith("Distance: "),
                  c.distanceLine ? std::vector<std::string>{c.distanceLine} : std::vector<std::string>{});
    }
}

// Under the download cap but over the API cap: the request fails, and the reply logged is clipped.
TEST_F(ReplyBoundsTest, ADirectionsReplyOverTheApiCapDrawsNoLine) {
    openWithRoute([](app::AppSettings& settings) { settings.apiReplyLimitBytes = 100000; });
    setDirections({.body = directionsWithLegs(leg("1200"), std::string(150000, 'c'))});
    draw();

    EXPECT_TRUE(mapView().polylines().empty());
    EXPECT_FALSE(linesWith("The reply is larger than 100000 bytes").empty());
    EXPECT_TRUE(linesWith("Distance: ").empty());
}

TEST_F(ReplyBoundsTest, ADirectionsReplyPastTheElementBoundDrawsNoLine) {
    openWithRoute([](app::AppSettings& settings) { settings.replyElementLimit = 4; });
    setDirections(
        {.body = directionsWithLegs(leg("1") + "," + leg("2") + "," + leg("3"))});  // a route and its legs
    draw();
    EXPECT_EQ(mapView().polylines().size(), 1u);

    setDirections({.body = directionsWithLegs(leg("1") + "," + leg("2") + "," + leg("3") + "," + leg("4"))});
    draw();
    EXPECT_TRUE(mapView().polylines().empty());
    EXPECT_TRUE(linesWith("Distance: ").empty());
}

TEST_F(ReplyBoundsTest, AWalkingReplyOverTheApiCapIsAFailureAndBuildsNoRoute) {
    openWithRoute([](app::AppSettings& settings) { settings.apiReplyLimitBytes = 100000; });
    setWalking({.body = walkingRoute(3, std::string(150000, 'w'))});
    draw();

    EXPECT_FALSE(walkingRouteShown());
    EXPECT_EQ(panel().label->text(), "The reply is larger than 100000 bytes");
}

TEST_F(ReplyBoundsTest, AWalkingReplyPastTheElementBoundCannotBeRead) {
    // Each position is an element, and so is each of its two numbers.
    openWithRoute([](app::AppSettings& settings) { settings.replyElementLimit = 100; });
    setWalking({.body = walkingRoute(40)});
    draw();
    EXPECT_FALSE(walkingRouteShown());
    EXPECT_EQ(panel().label->text(),
              "The walking route reply cannot be read: it holds more than 100 array elements");

    setWalking({.body = walkingRoute(30)});
    draw();
    ASSERT_TRUE(walkingRouteShown());
    EXPECT_EQ(walkingRouteShown()->geometry.size(), 30u);
}

// Rows of distinct places past the bound make no hotspots, and one log line says how many were left out.
TEST_F(ReplyBoundsTest, GpsRowsPastTheElementBoundMakeNoHotspots) {
    std::vector<std::string> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(row("Lugar " + std::to_string(i), "audio", "http://x/" + std::to_string(i) + ".mp3",
                           std::to_string(41.0 + i * 0.001), "2.17"));
    setContents({.body = array(rows)});
    openWith([](app::AppSettings& settings) { settings.replyElementLimit = 50; });

    EXPECT_EQ(hotspots().size(), 50u);
    EXPECT_EQ(shell::Main::contenidosHotspot.size(), 50u);
    EXPECT_EQ(shell::Main::contenidosHotspot.back().name, "Lugar 49");
    EXPECT_EQ(
        linesWith("Se dejan fuera"),
        (std::vector<std::string>{"Se dejan fuera 150 elementos de la respuesta, que tiene más de 50"}));
    const auto replies = linesWith("RESPUESTA:");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].ends_with(" bytes left out)")) << replies[0].substr(0, 80);
}

// Two million tiny rows under the API cap: the default bound keeps ten thousand, which share one (empty)
// place.
TEST_F(ReplyBoundsTest, AFloodOfTinyGpsRowsIsBoundedByDefault) {
    std::string flood = "[0";
    while (flood.size() + 3 < kApiCap) flood += ",0";
    flood += "]";
    const std::size_t elements = (flood.size() - 1) / 2;
    setContents({.body = flood});
    openWith({});

    EXPECT_EQ(linesWith("Se dejan fuera"),
              (std::vector<std::string>{"Se dejan fuera " + std::to_string(elements - 10000) +
                                        " elementos de la respuesta, que tiene más de 10000"}));
    EXPECT_EQ(shell::Main::contenidosHotspot.size(), 1u);
    EXPECT_TRUE(hotspots().empty());
}

TEST_F(ReplyBoundsTest, RoutesAndRoutePointsPastTheBoundAreLeftOut) {
    setRoutePoints("1", {.body = threePoints()});
    openWith([](app::AppSettings& settings) { settings.replyElementLimit = 1; });
    EXPECT_EQ(gps().rutas.rutas.size(), 1u);
    EXPECT_EQ(gps().DropdownRutas->options().size(), 2u);

    chooseRoute(1);
    ASSERT_EQ(gps().puntosRutaSeleccionados.size(), 1u);
    EXPECT_EQ(gps().puntosRutaSeleccionados[0].nombrePunto, "Sagrada Familia");
    // The GPS contents' three rows, the two routes and the three points each keep one.
    EXPECT_EQ(linesWith(" de la respuesta, que tiene más de "),
              (std::vector<std::string>{"Se dejan fuera 2 elementos de la respuesta, que tiene más de 1",
                                        "Se deja fuera 1 elemento de la respuesta, que tiene más de 1",
                                        "Se dejan fuera 2 elementos de la respuesta, que tiene más de 1"}));
}

// The fix that fires a hotspot is where the map is centred, though the AR layer hears it before the map's
// location service.
TEST_F(ReplyBoundsTest, AHotspotThatFiresCentresTheMapOnTheNewFix) {
    open();
    gps().radioActivacionSlider->setValue(10);
    gps().activacionAR->setValue(2);
    // About 0.000009 degrees of latitude a metre: from 700 m north of the Sagrada Familia to 5 m from it.
    fix(41.4036 + 700 * 0.000009, 2.1744);
    const double nearLatitude = 41.4036 + 5 * 0.000009;
    fix(nearLatitude, 2.1744);

    ASSERT_TRUE(app_->log().contains("se ha detectado el punto con el nombre: Sagrada Familia"));
    EXPECT_NEAR(gps().playerMarker->position.lat, nearLatitude, 1e-5);
    EXPECT_NEAR(mapView().center().lat, nearLatitude, 1e-5);
    EXPECT_NEAR(mapView().center().lng, 2.1744, 1e-5);
}

}  // namespace
}  // namespace gps::testing
