/*
 * Follows a chosen route from the draw button to its results: markers and hotspots, the line from
 * the directions reply, the opened point with its contents, and the walking route on the AR guide.
 * Scripted replies stand behind each request, and some are delayed so that an old one lands after
 * a newer action and has to be dropped. openWithRoute() must come before draw(), which works on
 * the points of the chosen route. The current point is the static ContenidoGPS::posicion, counted
 * from 0, while the label shows it counted from 1. Next, previous, marker taps and hotspot firings
 * all move that one position.
 */
#include "gps/minimap.h"
#include "gps_fixture.h"
#include "platform/ar/route_guide.h"
#include "platform/text/strings.h"

namespace gps::testing {
namespace {

// The two legs add up to 1200 + 300 = 1500 m and 900 + 240 = 1140 s. The rounded texts beside the
// values would give other sums, so a result taken from them would show. Any status but OK comes
// with an empty list of routes.
std::string directionsReply(const std::string& status = "OK") {
    if (status != "OK") return R"({"status":")" + status + R"(","routes":[]})";
    return R"({"status":"OK","routes":[{"overview_polyline":{"points":")" + std::string(kExamplePath) +
           R"("},"legs":[{"distance":{"text":"1 km","value":1200},"duration":{"text":"15 min","value":900}},)"
           R"({"distance":{"text":"0.3 km","value":300},"duration":{"text":"4 min","value":240}}]}]})";
}

// Positions here are longitude first, the reverse of the latitude-first text in the route points.
constexpr const char* kWalkingRoute =
    R"({"code":"Ok","routes":[{"geometry":{"type":"LineString","coordinates":[[2.1744,41.4036],[2.17,41.395],[2.17,41.39]]},)"
    R"("legs":[{"distance":1500,"duration":1100,"steps":[],"summary":""}],"distance":1500,"duration":1100,)"
    R"("weight":1100,"weight_name":"pedestrian"}],"waypoints":[]})";

// Sets up three hotspots, one audio, one text and one PDF, so the list that gets filled tells
// which point was opened.
class RouteTest : public GpsTest {
  protected:
    // The base set-up runs first, so that the replies given here are the ones that stay.
    void SetUp() override {
        GpsTest::SetUp();
        setContents({.body = array({row("Sagrada Familia", "audio", "http://x/s.mp3", "41.4036", "2.1744"),
                                    row("La Pedrera", "texto", "Piedra", "41.3954", "2.1619"),
                                    row("Casa Batlló", "pdf", "http://x/c.pdf", "41.3916", "2.1649")})});
        setDirections({.body = directionsReply()});
        setWalking({.body = kWalkingRoute});
    }
    // Opens the screen with the user at the Sagrada Familia and the route's points chosen.
    void openWithRoute(const std::string& points, const std::string& transporte = "WALKING") {
        // Only the first route takes the given transport; the second is a fixed walking route for
        // tests that switch. Both must be set before open(), which asks for the routes.
        routes_ = {
            .body =
                R"([{"id":1,"nombre":"Ruta","optimizar":false,"transporte":")" + transporte +
                R"(","creador":"c"},{"id":2,"nombre":"Corta","optimizar":false,"transporte":"WALKING","creador":"c"}])"};
        setRoutePoints("1", {.body = points});
        open();
        fix(41.4036, 2.1744);
        chooseRoute(1);
    }
    void draw() {
        app_->tap("Canvas/botonDibujarRuta");
        // A failed assertion here leaves only draw(), not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(app_->runUntilIdle());
    }
    std::vector<std::string> textures(const std::vector<map::Marker*>& markers) {
        std::vector<std::string> names;
        // A marker without a texture is reported as "none", so a null texture can be compared in
        // place like any other name.
        for (const map::Marker* marker : markers)
            names.push_back(marker->texture ? marker->texture->name : "none");
        return names;
    }
    bool shown(engine::Object* object) { return object->activeSelf(); }
    // Which hotspots are switched on, in their order.
    std::vector<bool> switchedOn() {
        std::vector<bool> on;
        for (engine::Object* hotspot : hotspots()) on.push_back(hotspot->activeSelf());
        return on;
    }
    std::string label() { return gps().poiNameSelected->text(); }
};

TEST_F(RouteTest, DrawingARouteWithWaypointsPutsItsMarkersHotspotsLineAndFirstPoint) {
    openWithRoute(threePoints());
    draw();
    // Each point gets two markers: a red one that reacts to taps and a numbered one that does not.
    // With a handler on both, one tap could open the point twice.
    EXPECT_EQ(textures(gps().placesMarker),
              (std::vector<std::string>{"redMarker", "redMarker", "redMarker"}));
    EXPECT_EQ(textures(gps().rutaMarker), (std::vector<std::string>{"poi1", "poi2", "poi3"}));
    for (const map::Marker* marker : gps().placesMarker) {
        EXPECT_FLOAT_EQ(marker->scale, 1.5f);
        EXPECT_EQ(marker->onTooltip.addedCount(), 1u);
    }
    EXPECT_EQ(gps().rutaMarker[0]->onTooltip.addedCount(), 0u);
    for (engine::Object* hotspot : hotspots()) EXPECT_TRUE(hotspot->activeSelf()) << hotspot->name();
    EXPECT_EQ(ContenidoGPS::totalElementosRuta, 3);
    // Drawing goes to the first point, so there is no previous button, and opens that point's
    // contents and destination.
    EXPECT_EQ(ContenidoGPS::posicion, 0);
    EXPECT_EQ(label(), "1 Sagrada Familia");
    EXPECT_FALSE(shown(gps().botonRutaAnterior));
    EXPECT_TRUE(shown(gps().botonRutaSiguiente));
    ASSERT_TRUE(gps().destinoMapbox.has_value());
    EXPECT_NEAR(gps().destinoMapbox->latitude, 41.4036, 1e-4);
    EXPECT_EQ(gps().MapboxRoute->settings.destination->label, "Sagrada Familia");
    EXPECT_EQ(gps().audios, (std::vector<std::string>{"http://x/s.mp3"}));

    const auto request = server_.requestsTo("/directions/json");
    ASSERT_EQ(request.size(), 1u);
    // The fields go into a map so that they can be looked up by name, whatever order they were
    // sent in.
    const std::map<std::string, std::string> fields(request[0].fields.begin(), request[0].fields.end());
    EXPECT_EQ(fields.at("mode"), "walking");
    // The key has to travel with the request, yet must not appear in the log.
    EXPECT_EQ(fields.at("key"), ContenidoGPS::settings.directionsKey);
    EXPECT_FALSE(app_->log().contains(ContenidoGPS::settings.directionsKey));
    ASSERT_EQ(mapView().polylines().size(), 1u);
    const map::Polyline& line = *mapView().polylines()[0];
    EXPECT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.color, (ui::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(line.width, 3);
    // The encoded example path's points, latitude first.
    const std::vector<std::pair<double, double>> path{{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    for (std::size_t i = 0; i < path.size() && i < line.points.size(); ++i) {
        EXPECT_NEAR(line.points[i].lat, path[i].first, 1e-9) << i;
        EXPECT_NEAR(line.points[i].lng, path[i].second, 1e-9) << i;
    }
    // The sums of both legs: 1500 / 1000 = 1.50 km, 1140 / 60 = 19.0 minutes, and 19 / 60 rounds
    // to 0.3 hours.
    EXPECT_TRUE(app_->log().contains("Distance: 1500 meters, or 1.50 km"));
    EXPECT_TRUE(app_->log().contains("Duration: 1140 sec, or 19.0 min, or 0.3 hours"));
    EXPECT_EQ(ar::sessionCounts(*app_->engine().activeScene()).placementRestarts, 1);

    // Drawing again replaces the earlier markers and line. With nothing cleared there would be 13
    // markers: the user and four for each of the three points.
    draw();
    EXPECT_EQ(gps().placesMarker.size(), 3u);
    EXPECT_EQ(mapView().markers().size(), 7u);  // the user and two per point
    EXPECT_EQ(mapView().polylines().size(), 1u);
}

// With the first point not shown, the name, the contents and the position come from the second
// one, while the destination's coordinates remain those of the first. Numbered markers are made
// for shown points only, and they keep their own numbers, so the row starts at poi2.
TEST_F(RouteTest, AFirstPointNotShownGivesTheNextShownPointsName) {
    openWithRoute(threePoints(false));
    draw();
    EXPECT_EQ(textures(gps().rutaMarker), (std::vector<std::string>{"poi2", "poi3"}));
    EXPECT_EQ(gps().MapboxRoute->settings.destination->label, "La Pedrera");
    EXPECT_NEAR(gps().destinoMapbox->latitude, 41.4036, 1e-4);
    EXPECT_EQ(gps().textos, (std::vector<std::string>{"Piedra"}));
    EXPECT_EQ(ContenidoGPS::posicion, 1);
    ASSERT_EQ(hotspots()[0]->name(), "Sagrada Familia");
    EXPECT_TRUE(hotspots()[0]->activeSelf()) << "a point not shown still gets its hotspot";
}

// Order 2.5 is cut to 2 for the texture. It counts as neither origin, destination nor waypoint,
// but the point still gets both its markers.
TEST_F(RouteTest, AFractionalOrderGetsTheTextureOfItsWholePart) {
    openWithRoute(array({point(11, 1, "41.4036,2.1744", "Sagrada Familia"),
                         point(12, 2.5, "41.3954,2.1619", "La Pedrera"),
                         point(13, 3, "41.3916,2.1649", "Casa Batlló")}));
    draw();
    EXPECT_EQ(textures(gps().rutaMarker), (std::vector<std::string>{"poi1", "poi2", "poi3"}));
    EXPECT_EQ(textures(gps().placesMarker).size(), 3u);
}

TEST_F(RouteTest, AnOrderPastThePackagedNumbersGetsNoTexture) {
    openWithRoute(array({point(11, 1, "41.4036,2.1744", "Sagrada Familia"),
                         point(12, 99, "41.3954,2.1619", "La Pedrera"),
                         point(13, 100, "41.3916,2.1649", "Casa Batlló")}));
    draw();
    // 99 is the last number with a texture. Order 100 still gets its marker, only without a
    // picture.
    EXPECT_EQ(textures(gps().rutaMarker), (std::vector<std::string>{"poi1", "poi99", "none"}));
}

TEST(PackagedTextureTest, EachNumberedTextureIsTheOneOfItsName) {
    for (const long number : {1L, 7L, 42L, 99L}) {
        const std::string name = "poi" + std::to_string(number);
        const engine::TexturePtr texture = packagedNumberTexture(number);
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->name, name);
        // This compares pointers, not names: both lookups must hand out the same texture object
        // and not build a second one.
        EXPECT_EQ(texture, packagedTexture(name)) << name << " is made once";
    }
    for (const long number : {-1L, 0L, 100L, 1000000L}) EXPECT_FALSE(packagedNumberTexture(number)) << number;
    // A name must be "poi" followed by a number from 1 to 99 in its plain form: a leading zero, a
    // trailing letter or a capital P finds nothing.
    for (const char* name : {"poi", "poi0", "poi07", "poi100", "poi1x", "Poi1"})
        EXPECT_FALSE(packagedTexture(name)) << name;
    EXPECT_EQ(packagedTexture("redMarker"), packagedTexture("redMarker"));
}

TEST_F(RouteTest, OfTwoHotspotsOfOneTrimmedNameARouteSwitchesOnOnlyTheFirst) {
    setContents({.body = array({row("Sagrada Familia", "audio", "http://x/s.mp3", "41.4036", "2.1744"),
                                row("La Pedrera", "texto", "Piedra", "41.3954", "2.1619"),
                                row(" Sagrada Familia ", "audio", "http://x/t.mp3", "41.4040", "2.1750"),
                                row(" Casa Batlló ", "pdf", "http://x/c.pdf", "41.3916", "2.1649")})});
    openWithRoute(threePoints());
    ASSERT_EQ(hotspots().size(), 4u);
    ASSERT_EQ(hotspots()[2]->name(), "Sagrada Familia");
    ASSERT_EQ(hotspots()[3]->name(), "Casa Batlló");
    // Entries 0 and 2 have the same name once blanks are trimmed, and only the earlier one belongs
    // to the route. Casa Batlló is found although its row has blanks around the name.
    const std::vector<bool> firstOfEachName{true, true, false, true};
    gps().activacionAR->setValue(0);
    EXPECT_EQ(switchedOn(), firstOfEachName) << "mode 0";
    gps().activacionAR->setValue(2);
    EXPECT_EQ(switchedOn(), std::vector<bool>(4, true)) << "mode 2";
    // All hotspots are switched off first, so those found on afterwards were switched on by the
    // drawing.
    gps().activacionAR->setValue(1);
    draw();
    EXPECT_EQ(switchedOn(), firstOfEachName) << "drawing";
}

TEST_F(RouteTest, DrawingAnotherRouteSwitchesOffTheHotspotsOfTheFirstUnlessAllAreOn) {
    openWithRoute(threePoints());
    draw();
    // The second route names only the third hotspot, so the other two must go off when it is
    // drawn.
    setRoutePoints("2", {.body = array({point(21, 1, "41.3916,2.1649", "Casa Batlló")})});
    chooseRoute(2);
    draw();
    EXPECT_EQ(switchedOn(), (std::vector<bool>{false, false, true}));
    // In mode 2 all hotspots belong on, and drawing must not cut them down to those of the route.
    gps().activacionAR->setValue(2);
    draw();
    EXPECT_EQ(switchedOn(), (std::vector<bool>{true, true, true}));
}

TEST_F(RouteTest, TheRemovePointsButtonTakesTheRedMarkersOffTheMap) {
    openWithRoute(threePoints());
    // Mode 2 has every hotspot on, so the button must switch off more than the route's own choice.
    gps().activacionAR->setValue(2);
    draw();
    app_->tap("Canvas/ButtonEliminarPuntos");
    EXPECT_TRUE(gps().placesMarker.empty());
    std::vector<std::string> onMap;
    // The user's marker is left out of the count, since it is not part of the route.
    for (const auto& marker : mapView().markers())
        if (marker->label != "usuario") onMap.push_back(marker->texture ? marker->texture->name : "none");
    // The button takes away the red markers alone: the numbered ones and the line stay.
    EXPECT_EQ(onMap, (std::vector<std::string>{"poi1", "poi2", "poi3"}));
    EXPECT_EQ(mapView().polylines().size(), 1u);
    for (engine::Object* hotspot : hotspots()) EXPECT_FALSE(hotspot->activeSelf()) << hotspot->name();
}

// Orders 1 and 2 make an origin and a destination with no waypoint between them. In that case the
// markers, the position and the label are set as usual, but no destination is fixed and no
// contents are opened.
TEST_F(RouteTest, ARouteOfTwoPointsOpensNothing) {
    openWithRoute(array(
        {point(11, 1, "41.4036,2.1744", "Sagrada Familia"), point(12, 2, "41.3954,2.1619", "La Pedrera")}));
    draw();
    EXPECT_FALSE(gps().destinoMapbox.has_value());
    EXPECT_TRUE(gps().audios.empty());
    EXPECT_EQ(ContenidoGPS::posicion, 0);
    EXPECT_EQ(label(), "1 Sagrada Familia");
    EXPECT_EQ(gps().placesMarker.size(), 2u);
}

TEST_F(RouteTest, DrawingCentresTheMapBetweenOriginAndDestination) {
    openWithRoute(array(
        {point(11, 1, "41.4036,2.1744", "Sagrada Familia"), point(12, 2, "41.3954,2.1619", "La Pedrera")}));
    // GeoPoint takes longitude first, so this is 10 east and 50 north. At zoom 18 the route would
    // not fit in view, which makes both the move and the zooming out visible.
    mapView().setCenter({10, 50}, 18);  // the user has panned the map far away
    draw();
    // Route points hold single-precision numbers.
    EXPECT_NEAR(mapView().center().lng, (2.1744 + 2.1619) / 2, 1e-5);
    // The middle of the two ends: latitude 41.3995 and longitude 2.16815.
    EXPECT_NEAR(mapView().center().lat, (41.4036 + 41.3954) / 2, 1e-5);
    EXPECT_LT(mapView().zoom(), 18);
    EXPECT_TRUE(mapView().inView({2.1744, 41.4036}));
}

TEST_F(RouteTest, WithADrawnRouteAtItsFirstPointTheMinimapButtonKeepsThePointsLabel) {
    openWithRoute(array(
        {point(11, 1, "41.4036,2.1744", "Sagrada Familia"), point(12, 2, "41.3954,2.1619", "La Pedrera")}));
    draw();
    // Position 0 is also the value when no route is drawn. The button must not take it as a sign
    // that there is nothing to show, or the label of the first point would vanish.
    ASSERT_EQ(ContenidoGPS::posicion, 0);
    app_->tap("Canvas/ButtonMinimap");
    EXPECT_TRUE(gps().poiNameSelected->object().activeSelf());
    EXPECT_EQ(label(), "1 Sagrada Familia");
    EXPECT_FALSE(shown(gps().botonRutaAnterior));
    EXPECT_TRUE(shown(gps().botonRutaSiguiente));
}

TEST_F(RouteTest, AHotspotsTrimmedNameFindsARoutePointNamedWithABlank) {
    // The second route point has a blank at its end while its hotspot's name is trimmed. An exact
    // comparison would not find the point when the hotspot fires.
    openWithRoute(array({point(11, 1, "41.4036,2.1744", "Sagrada Familia"),
                         point(12, 2, "41.3954,2.1619", "La Pedrera "),
                         point(13, 3, "41.3916,2.1649", "Casa Batlló")}));
    gps().radioActivacionSlider->setValue(10);
    gps().activacionAR->setValue(2);
    fix(41.3954, 2.1619);
    ASSERT_TRUE(app_->log().contains("se ha detectado el punto con el nombre: La Pedrera"));
    EXPECT_EQ(gps().textos, (std::vector<std::string>{"Piedra"}));
    // The firing hotspot moves the route to its own point, the second of three, so both buttons
    // are shown.
    EXPECT_EQ(ContenidoGPS::posicion, 1);
    EXPECT_EQ(label(), "2 La Pedrera");
    EXPECT_TRUE(shown(gps().botonRutaAnterior));
    EXPECT_TRUE(shown(gps().botonRutaSiguiente));
}

TEST_F(RouteTest, NoChosenRouteSaysSo) {
    open();
    draw();
    EXPECT_TRUE(gps().LoadingPanel->activeSelf());
    EXPECT_EQ(panel().label->text(), "Selecciona la ruta a calcular");
    EXPECT_FALSE(panel().spinner->enabled());
    EXPECT_FALSE(shown(gps().routeOptions));
    // The message takes the place of the request: nothing may be sent without a route.
    EXPECT_TRUE(server_.requestsTo("/directions/json").empty());
}

TEST_F(RouteTest, NineWaypointsAreSentAsEightAndTheModeFollowsTheRoute) {
    std::vector<std::string> points{point(1, 1, "41.40,2.17", "A")};
    // Orders 2 to 10 give nine waypoints between the origin A and the destination Z, one more than
    // is sent.
    for (int i = 2; i <= 10; ++i) points.push_back(point(i, i, "41.39,2.16", "W" + std::to_string(i)));
    points.push_back(point(11, 11, "41.38,2.15", "Z"));
    // Only the exact word WALKING gives walking. Any other word, even in lower case, falls back to
    // driving.
    for (const auto& [transporte, mode] : std::vector<std::pair<std::string, std::string>>{
             {"WALKING", "walking"}, {"walking", "driving"}, {"BICYCLING", "driving"}}) {
        SCOPED_TRACE(transporte);
        openWithRoute(array(points), transporte);
        // Forgets the requests of earlier passes, so that the single request checked below is the
        // one of this drawing.
        server_.clear();
        draw();
        const auto request = server_.requestsTo("/directions/json");
        ASSERT_EQ(request.size(), 1u);
        const std::map<std::string, std::string> fields(request[0].fields.begin(), request[0].fields.end());
        EXPECT_EQ(fields.at("mode"), mode);
        const auto pieces = text::split(fields.at("waypoints"), '|');
        // Eight waypoints and the leading optimize entry make nine pieces; sending all nine
        // waypoints would make ten.
        ASSERT_EQ(pieces.size(), 9u);
        EXPECT_EQ(pieces[0], "optimize:true");
    }
}

TEST_F(RouteTest, NoRouteOrAFailedRequestDrawsNoLine) {
    // Three ways to get no line: a proper reply without routes, a server error, and a body that is
    // not JSON.
    for (const testsupport::Reply& reply :
         {testsupport::Reply{.body = directionsReply("ZERO_RESULTS")},
          testsupport::Reply{.status = 500, .body = "down"}, testsupport::Reply{.body = "{not json"}}) {
        setDirections(reply);
        openWithRoute(threePoints());
        draw();
        EXPECT_TRUE(mapView().polylines().empty());
        // The markers come from the route points and not from the directions, so they are drawn
        // even when the request fails.
        EXPECT_EQ(gps().placesMarker.size(), 3u);
    }
}

TEST_F(RouteTest, EachPressTakesTheEarlierLineAway) {
    openWithRoute(threePoints());
    draw();
    ASSERT_EQ(mapView().polylines().size(), 1u);
    // The second drawing brings no line of its own, so an empty map shows that the press itself
    // removed the first one.
    setDirections({.body = directionsReply("ZERO_RESULTS")});
    draw();
    EXPECT_TRUE(mapView().polylines().empty());

    // The reply is still on its way when the prompt is chosen and the button pressed again. That
    // press draws nothing, but it still makes the pending reply out of date, and the reply is
    // dropped when it lands.
    setDirections({.body = directionsReply(), .delay = std::chrono::milliseconds(300)});
    app_->tap("Canvas/botonDibujarRuta");
    gps().DropdownRutas->setValue(0);
    app_->frame();
    draw();
    EXPECT_TRUE(mapView().polylines().empty());
    EXPECT_EQ(panel().label->text(), "Selecciona la ruta a calcular");
    EXPECT_TRUE(app_->log().contains("Se descarta la respuesta de las indicaciones de un dibujo anterior"));
}

TEST_F(RouteTest, OnlyTheLastDrawingsLineIsDrawn) {
    openWithRoute(threePoints());
    setDirections({.body = directionsReply(), .delay = std::chrono::milliseconds(300)});
    app_->tap("Canvas/botonDibujarRuta");
    app_->frame();
    // The second reply holds a path of one point and the first a path of three, so the number of
    // points tells which line was drawn.
    setDirections(
        {.body = R"({"status":"OK","routes":[{"overview_polyline":{"points":"_p~iF~ps|U"},"legs":[]}]})"});
    draw();
    ASSERT_EQ(mapView().polylines().size(), 1u);
    EXPECT_EQ(mapView().polylines()[0]->points.size(), 1u);
    EXPECT_TRUE(app_->log().contains("Se descarta la respuesta de las indicaciones de un dibujo anterior"));
}

TEST_F(RouteTest, NextAndPreviousStepThroughThePointsWithinTheRoute) {
    openWithRoute(array({point(11, 1, "41.4036,2.1744", "Sagrada Familia"),
                         point(12, 2, "41.3954,2.1619", "La Pedrera", false),
                         point(13, 3, "41.3916,2.1649", "Casa Batlló")}));
    draw();
    // Button 1 goes forward and 2 goes back; the other fields are the position and the visible
    // buttons expected after the press.
    struct Step {
        int button;
        std::int32_t position;
        bool previous;
        bool next;
    };
    // Steps stop at the ends: the last press, back from position 0, leaves the position at 0.
    // Previous is hidden at the first point and next at the last, here position 2.
    for (const auto& [button, position, previous, next] : std::vector<Step>{{1, 1, true, true},
                                                                            {1, 2, true, false},
                                                                            {2, 1, true, true},
                                                                            {2, 0, false, true},
                                                                            {2, 0, false, true}}) {
        SCOPED_TRACE(std::to_string(button) + " to " + std::to_string(position));
        // The presses build on each other, so the order of the cases matters.
        gps().obtenerRuta(button);
        EXPECT_EQ(ContenidoGPS::posicion, position);
        EXPECT_EQ(shown(gps().botonRutaAnterior), previous);
        EXPECT_EQ(shown(gps().botonRutaSiguiente), next);
        EXPECT_EQ(label(),
                  std::to_string(position + 1) + " " + gps().puntosRutaSeleccionados[position].nombrePunto);
    }
    // La Pedrera is not shown: reaching it centres the map on it with no walking route.
    gps().obtenerRuta(1);
    EXPECT_EQ(mapView().zoom(), 14);
    EXPECT_NEAR(mapView().center().lat, 41.3954, 1e-4);
    // The destination is still the one set when the route was drawn, which shows that no new
    // walking route was started.
    EXPECT_EQ(gps().MapboxRoute->settings.destination->label, "Sagrada Familia");

    // A shorter route leaves the position past its end: neither button reads a point there.
    ContenidoGPS::posicion = 5;
    // Route 2 has a single point, so position 5 has none behind it. Choosing a route does not
    // reset the position, so both buttons must check the range before they read a point.
    setRoutePoints("2", {.body = array({point(21, 1, "41.40,2.17", "Sagrada Familia")})});
    chooseRoute(2);
    gps().obtenerRuta(2);
    EXPECT_EQ(ContenidoGPS::posicion, 5);
    EXPECT_FALSE(shown(gps().botonRutaAnterior));
    gps().obtenerRuta(1);
    EXPECT_EQ(ContenidoGPS::posicion, 5);
}

TEST_F(RouteTest, TappingARedMarkerOpensItsPointOnce) {
    openWithRoute(threePoints());
    draw();
    // Drawing has already written to the log, so only entries after this mark are counted for the
    // tap.
    const std::size_t before = app_->log().entries().size();
    ASSERT_TRUE(mapView().tapMarker("Casa Batlló"));
    std::size_t opened = 0;
    const auto entries = app_->log().entries();
    for (std::size_t i = before; i < entries.size(); ++i)
        opened += entries[i].text == "obtener contenidos de:Casa Batlló";
    // One entry means that the tap ran one handler, although the point has two markers on the map.
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(ContenidoGPS::posicion, 2);
    EXPECT_EQ(label(), "3 Casa Batlló");
    EXPECT_EQ(gps().pdfs, (std::vector<std::string>{"http://x/c.pdf"}));
    EXPECT_EQ(gps().MapboxRoute->settings.destination->label, "Casa Batlló");
}

TEST_F(RouteTest, TheMinimapButtonFadesTheMinimapAndHidesWhatHasNothingToShow) {
    open();
    Map& minimap = *app_->object("Canvas/Minimap").component<Map>();
    // These are switched on by hand with no route drawn, so the button has something to hide.
    gps().routeOptions->setActive(true);
    gps().poiNameSelected->object().setActive(true);
    gps().botonRutaAnterior->setActive(true);
    app_->tap("Canvas/ButtonMinimap");
    EXPECT_FALSE(minimap.mapaActivo);
    EXPECT_FLOAT_EQ(minimap.Minimap->color.a, 0);
    EXPECT_FLOAT_EQ(minimap.minirenderer->color.a, 0);
    EXPECT_EQ(gps().routeOptions->component<ui::RawImage>()->color,
              (ui::Color{79 / 255.0f, 79 / 255.0f, 79 / 255.0f, 1}));
    EXPECT_FALSE(gps().botonRutaAnterior->activeSelf());
    EXPECT_FALSE(gps().poiNameSelected->object().activeSelf());
    app_->tap("Canvas/ButtonMinimap");
    EXPECT_TRUE(minimap.mapaActivo);
    EXPECT_FLOAT_EQ(minimap.minimask->color.a, 1);
    // The second press brings the minimap back, but not the name label, because there is still no
    // route point to name.
    EXPECT_FALSE(gps().poiNameSelected->object().activeSelf());
}

TEST_F(RouteTest, TheWalkingRouteIsBuiltOnTheGuideWithTheChosenRenderer) {
    open();
    fix(41.4036, 2.1744);
    // Longitude comes first in this call and latitude second. The destination is checked field by
    // field, so swapped arguments would fail.
    gps().calcularRutaMapbox(2.17, 41.39, "Destino");
    ASSERT_TRUE(app_->runUntilIdle());
    EXPECT_NEAR(gps().destinoMapbox->latitude, 41.39, 1e-9);
    EXPECT_NEAR(gps().destinoMapbox->longitude, 2.17, 1e-9);
    EXPECT_EQ(mapView().zoom(), 14);
    EXPECT_NEAR(mapView().center().lat, 41.39, 1e-6);
    ASSERT_TRUE(gps().MapboxRoute2->route().has_value());
    EXPECT_EQ(gps().MapboxRoute2->pathRenderer(), gps().NextTargetPathRenderer);
    EXPECT_TRUE(gps().NextTargetPathRenderer->enabled());
    EXPECT_TRUE(app_->log().contains("EL CAMINO ES : EL USUARIO: "));
    EXPECT_FALSE(app_->log().contains(gps().MapboxToken));

    // Changing the type applies to the route already built: the old renderer goes off and the
    // guide gets the new one, with no further request.
    gps().setPathRendererType(LineType::Route);
    EXPECT_FALSE(gps().NextTargetPathRenderer->enabled());
    EXPECT_TRUE(gps().RoutePathRenderer->enabled());
    EXPECT_EQ(gps().MapboxRoute2->pathRenderer(), gps().RoutePathRenderer);

    // A reply without a route must also take away the one built before, or the guide would keep
    // leading to the earlier destination.
    setWalking({.body = R"({"code":"NoRoute","message":"No route found","routes":[]})"});
    gps().calcularRutaMapbox(2.17, 41.39, "Destino");
    ASSERT_TRUE(app_->runUntilIdle());
    EXPECT_EQ(panel().label->text(), "No hay camino para el usuario");
    EXPECT_FALSE(gps().MapboxRoute2->route().has_value());

    setWalking({.status = 401, .body = R"({"message":"Not Authorized - Invalid Token"})"});
    gps().calcularRutaMapbox(2.17, 41.39, "Destino");
    ASSERT_TRUE(app_->runUntilIdle());
    // For a refused request, the panel shows the message from the reply body, and the spinner
    // stops.
    EXPECT_EQ(panel().label->text(), "Not Authorized - Invalid Token");
    EXPECT_FALSE(panel().spinner->enabled());
}

TEST_F(RouteTest, OnlyTheLatestWalkingRouteIsBuilt) {
    open();
    fix(41.4036, 2.1744);
    // The first request would give a good route, but late; the second one answers at once that
    // there is none. If the late reply were used, a route would be present at the end.
    setWalking({.body = kWalkingRoute, .delay = std::chrono::milliseconds(300)});
    gps().calcularRutaMapbox(2.17, 41.39, "Primero");
    app_->frame();
    setWalking({.body = R"({"code":"NoRoute","message":"No route found","routes":[]})"});
    gps().calcularRutaMapbox(2.16, 41.38, "Segundo");
    ASSERT_TRUE(app_->runUntilIdle());
    EXPECT_FALSE(gps().MapboxRoute2->route().has_value());
    // The destination follows the latest call as well, so label and route cannot come from
    // different requests.
    EXPECT_EQ(gps().MapboxRoute->settings.destination->label, "Segundo");
    EXPECT_TRUE(app_->log().contains("Se descarta la respuesta de la ruta a pie anterior"));
}

}  // namespace
}  // namespace gps::testing
