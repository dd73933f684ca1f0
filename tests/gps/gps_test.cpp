/*
 * Drives the GPS screen in a test application, with scripted server replies and reported
 * positions, and checks what the screen then holds: content lists, hotspots, map, dropdowns and
 * log. Replies are set before open(), since opening the screen sends its first requests; fix()
 * then reports a user position and chooseRoute() picks a route. Replies land while the application
 * runs until idle, so checks come after that. Some results sit in static state such as
 * shell::Main::contenidosHotspot, which outlives a scene. Only the test of coordinate text works
 * without a screen.
 */
#include "gps_fixture.h"

namespace gps::testing {
namespace {

TEST_F(GpsTest, TheStartDownloadsContentsAndRoutesAndAsksForTheModelAccount) {
    open();
    // Sent in this order; they may arrive in any.
    auto sent = commandsSent();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"obtenerCredencialesSketchfab", "obtenerGPSContenidos",
                                              "obtenerRutas"}));
    // These are asserted, not just expected, because the lines below index into the hotspots and
    // would read past the end of a shorter list.
    ASSERT_EQ(shell::Main::contenidosHotspot.size(), 2u);
    ASSERT_EQ(hotspots().size(), 2u);
    EXPECT_EQ(hotspots()[0]->name(), "Sagrada Familia");
    // A hotspot exists as soon as its contents arrive but stays switched off until a mode or a
    // route switches it on.
    EXPECT_FALSE(hotspots()[0]->activeSelf());
    EXPECT_EQ(gps().DropdownRutas->options(),
              (std::vector<std::string>{"Seleccionar ruta", "Ruta modernista", "Del Gòtic"}));
    EXPECT_FALSE(gps().LoadingPanel->activeSelf());
    EXPECT_EQ(gps().redPoi->name, "redMarker");
    EXPECT_EQ(gps().googleMapsConPoi.substr(0, 8), "https://");
    EXPECT_NE(
        gps().googleMapsConPoi.find("!2zcC52Om9uLHMudDoxfHAudjpvbixzLnQ6NXxwLnY6b24scy50OjJ8cC52Om9u!4e0"),
        std::string::npos);
    // The start must leave neither credential in the log, whichever requests it writes there.
    EXPECT_FALSE(app_->log().contains(ContenidoGPS::settings.walkingDirectionsToken));
    EXPECT_FALSE(app_->log().contains(ContenidoGPS::settings.directionsKey));
}

TEST_F(GpsTest, WithoutALocationServiceTheScreenSaysSoAndStops) {
    open(false);
    EXPECT_TRUE(commandsSent().empty());
    // The loading panel doubles as the message panel: it stays open with the text, while the
    // spinner gives way to a close icon.
    EXPECT_TRUE(gps().LoadingPanel->activeSelf());
    EXPECT_TRUE(panel().label->text().starts_with("Location Service not found.\n"));
    EXPECT_FALSE(panel().spinner->enabled());
    EXPECT_TRUE(panel().closeIcon->enabled());
    EXPECT_TRUE(app_->log().contains("Location Service not found."));
    // A position reported after the screen has stopped must have no effect, so neither a marker
    // nor a hotspot may appear.
    fix(41.40, 2.17);
    EXPECT_EQ(gps().playerMarker, nullptr);
    EXPECT_TRUE(hotspots().empty());
    EXPECT_TRUE(gps().DropdownRutas->options().empty());
}

TEST_F(GpsTest, ThePlacesToggleSwitchesTheTileTemplateAndRedraws) {
    open();
    for (const bool on : {true, false, true}) {
        // The count is taken afresh in each pass, so one switch of the toggle must cause exactly
        // one redraw, whatever was drawn before.
        const std::size_t redraws = mapView().redrawCount();
        gps().googleMapsPoiToggle->setIsOn(on);
        EXPECT_EQ(mapView().tileTemplate, on ? gps().googleMapsConPoi : gps().googleMapsSinPoi);
        EXPECT_EQ(mapView().redrawCount(), redraws + 1);
    }
}

TEST_F(GpsTest, TheFirstFixMakesAndCentresTheUserMarkerAndLaterFixesMoveIt) {
    open();
    EXPECT_EQ(gps().playerMarker, nullptr);
    fix(41.40, 2.17);
    ASSERT_NE(gps().playerMarker, nullptr);
    EXPECT_EQ(gps().playerMarker->label, "usuario");
    EXPECT_FLOAT_EQ(gps().playerMarker->scale, 1.5f);
    EXPECT_NEAR(mapView().center().lat, 41.40, 1e-5);
    EXPECT_NEAR(mapView().center().lng, 2.17, 1e-5);
    // The centre is kept to compare exactly after the second fix: only the first fix may move the
    // map, otherwise a user who has panned it would be pulled back at every step.
    const map::GeoPoint centre = mapView().center();
    fix(41.41, 2.18);
    EXPECT_NEAR(gps().playerMarker->position.lat, 41.41, 1e-4);
    EXPECT_EQ(mapView().center(), centre);
    // Each comparison adds 0 or 1. A total of 1 shows that the second fix moved the existing
    // marker and did not add another.
    std::size_t users = 0;
    for (const auto& marker : mapView().markers()) users += marker->label == "usuario";
    EXPECT_EQ(users, 1u);

    app_->services().location().reportHeading(90);
    // Marker rotation is in turns, not degrees: 90 / 360 = 0.25.
    EXPECT_FLOAT_EQ(gps().playerMarker->rotation, 0.25f);
}

// The list of contents is static, so changing scene does not empty it by itself. If the second
// visit appended to the first one's two groups, the size would be 4.
TEST_F(GpsTest, ASecondVisitStartsFromEmptyContents) {
    open();
    app_->load(shell::kMenuScene);
    app_->frame();
    app_->load(shell::kGpsScene);
    app_->frame();
    ASSERT_TRUE(app_->runUntilIdle());
    EXPECT_EQ(shell::Main::contenidosHotspot.size(), 2u);
}

// One reply body and what must come of it. The number of hotspots is lower than the number of
// groups when a group has no valid position.
struct GroupingCase {
    const char* name;
    std::string body;
    std::vector<std::string> groups;  // names in order
    std::size_t hotspots;
};

// A row joins the group before it only when name, latitude text and longitude text all match.
// Coordinates are compared as text, so 40.1 and 40.10 make two groups, and a name that returns
// after another one starts a new group, as in A B A. A group whose position is no number, or is
// out of range like latitude 91, stays in the list but gets no hotspot: the last case gives four
// groups and two hotspots.
TEST_F(GpsTest, RowsAreGroupedByAdjacentPlace) {
    const std::vector<GroupingCase> cases{
        {"A B A",
         array({row("A", "audio", "1"), row("B", "imagen", "2"), row("A", "pdf", "3")}),
         {"A", "B", "A"},
         3},
        {"other coordinate text",
         array({row("A", "audio", "1", "40.1"), row("A", "audio", "2", "40.10")}),
         {"A", "A"},
         2},
        {"same latitude, other longitude",
         array({row("A", "audio", "1", "40.1", "2.1"), row("A", "audio", "2", "40.1", "2.2")}),
         {"A", "A"},
         2},
        {"unknown and capitalised words", array({row("C", "Audio", "1"), row("C", "mapa", "2")}), {"C"}, 1},
        {"blank body", " \n\t", {}, 0},
        {"malformed body", "<html>", {}, 0},
        {"bad row in the middle",
         array({row("A", "audio", "1"), row("Bad", "audio", "2", "x"), row("Far", "audio", "3", "91"),
                row("D", "audio", "4")}),
         {"A", "Bad", "Far", "D"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body has to be in place before open(), which asks for the contents.
        setContents({.body = c.body});
        open();
        std::vector<std::string> names;
        for (const auto& group : shell::Main::contenidosHotspot) names.push_back(group.name);
        EXPECT_EQ(names, c.groups);
        EXPECT_EQ(hotspots().size(), c.hotspots);
    }
    EXPECT_TRUE(app_->log().contains("El punto \"Bad\" no tiene una posición válida"));
}

// Rows a1 and a2 lie in separate groups, with B between them, and are gathered in reply order. The
// name must match exactly, blanks included, so the text item of " A " stays out. The type word is
// case-sensitive, so "Audio" adds nothing.
TEST_F(GpsTest, ContentsOfAllGroupsOfANameOpenInThePlayer) {
    setContents({.body = array({row("A", "audio", "a1"), row("B", "audio", "b1"), row("A", "audio", "a2"),
                                row("A", "Audio", "ignored"), row(" A ", "texto", "spaced"),
                                row("C", "mapa", "x")})});
    open();
    gps().obtenerContenidosGPS("A");
    EXPECT_EQ(gps().audios, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(gps().contents);
    EXPECT_TRUE(gps().textos.empty());
    EXPECT_FALSE(gps().GPSContentPanel->activeSelf());
    gps().obtenerContenidosGPS("C");
    EXPECT_FALSE(gps().contents);  // its group holds no item of a known type
    // After this call the audios found for A must be gone: a search without a result empties the
    // lists and does not leave the earlier ones standing.
    gps().obtenerContenidosGPS("none");
    EXPECT_FALSE(gps().contents);
    EXPECT_TRUE(gps().audios.empty());
}

TEST_F(GpsTest, EachTypeWordPutsItsItemInItsOwnList) {
    using Lists = player::ItemLists;
    // Pointers to members let one loop check all seven lists; they apply to the screen because it
    // derives from player::ItemLists.
    const std::vector<std::pair<std::string, std::vector<std::string> Lists::*>> types{
        {"audio", &Lists::audios},   {"imagen", &Lists::imagenes}, {"video", &Lists::videos},
        {"modelo", &Lists::modelos}, {"web", &Lists::webs},        {"texto", &Lists::textos},
        {"pdf", &Lists::pdfs}};
    std::vector<std::string> rows;
    for (const auto& [word, list] : types) rows.push_back(row("A", word, "item-" + word));
    setContents({.body = array(rows)});
    open();
    gps().obtenerContenidosGPS("A");
    // Each list is compared whole, so an item that landed in a second list as well would fail
    // there.
    for (const auto& [word, list] : types)
        EXPECT_EQ(gps().*list, std::vector<std::string>{"item-" + word}) << word;
}

// Entry i of orders belongs to point p(i), so the expected points tell which order number was
// picked for each role.
struct WaypointCase {
    const char* name;
    std::vector<float> orders;
    Punto origin;
    Punto destino;
    std::vector<Punto> waypoints;
};

// A point of order 1 is the origin, and of several the last one wins. Among the other whole orders
// the largest gives the destination and the rest become waypoints. Fractional orders take no part.
// With 3 1 4 2, the origin is p(1), the destination p(2), and the waypoints are p(0) and p(3):
// they keep list order and are not sorted by number.
TEST_F(GpsTest, OrderNumbersGiveOriginDestinationAndWaypoints) {
    open();
    // Point i stands at longitude i and latitude 10 + i.
    const auto p = [](int i) { return Punto{static_cast<float>(i), 10.0f + static_cast<float>(i)}; };
    // No p(i) has a negative longitude, so this value still being there afterwards proves that the
    // field was left alone.
    const Punto earlier{-1, -1};
    const std::vector<WaypointCase> cases{
        {"3 1 4 2", {3, 1, 4, 2}, p(1), p(2), {p(0), p(3)}},
        {"2.5 is only listed", {1, 2.5f, 3}, p(0), p(2), {}},
        {"3.5 is not the largest order", {1, 2, 3.5f}, p(0), p(1), {}},
        {"two of order 1", {1, 1, 2}, p(1), p(2), {}},
        {"none of order 1", {2, 3}, earlier, p(1), {p(0)}},
        {"only order 1", {1}, p(0), earlier, {}},
        {"0 and negative", {0, -1, 1, 2}, p(2), p(3), {p(0), p(1)}},
        {"no positive whole order", {0, -2}, earlier, p(0), {p(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RutaSeleccionada> route;
        for (std::size_t i = 0; i < c.orders.size(); ++i) {
            const Punto at = p(static_cast<int>(i));
            route.push_back({static_cast<int>(i), c.orders[i], at.x, at.y, "p" + std::to_string(i), true});
        }
        // The screen is shared by all cases. Without this reset, a case that expects an unchanged
        // origin or destination would see the previous case's result.
        gps().origin = earlier;
        gps().destino = earlier;
        gps().waypoints.clear();
        gps().crearWaypoints(route);
        EXPECT_EQ(gps().origin, c.origin);
        EXPECT_EQ(gps().destino, c.destino);
        EXPECT_EQ(gps().waypoints, c.waypoints);
    }
}

TEST(LatLngTest, TwoFiniteNumbersInRangeLatitudeFirst) {
    struct Case {
        std::string text;
        // No value means that the text must be refused.
        std::optional<std::pair<float, float>> read;  // latitude, longitude
    };
    // Blanks around a number, exponents, a plus sign and a third number are accepted. Refused are
    // a lone number, text that is not wholly a number, as in "5;3", values beyond 90 or 180
    // degrees, and nan or inf.
    for (const auto& [text, read] : std::vector<Case>{
             {"40.5,-3.25", std::pair{40.5f, -3.25f}},
             {" 40.5 , -3.25 ", std::pair{40.5f, -3.25f}},
             {"40.5,-3.25,7", std::pair{40.5f, -3.25f}},
             {"4.05e1,+1", std::pair{40.5f, 1.0f}},
             {"40.5", std::nullopt},
             {"", std::nullopt},
             {"40,5;3", std::nullopt},
             {"91,0", std::nullopt},
             {"0,181", std::nullopt},
             {"nan,1", std::nullopt},
             {"1,inf", std::nullopt},
             {"40.5,abc", std::nullopt},
         }) {
        const auto got = readLatLng(text);
        // Asserted, so that read is known to hold a value when the lines below use it.
        ASSERT_EQ(got.has_value(), read.has_value()) << text;
        if (got) {
            EXPECT_FLOAT_EQ(got->latitude, read->first) << text;
            EXPECT_FLOAT_EQ(got->longitude, read->second) << text;
        }
    }
}

TEST_F(GpsTest, ARouteChoiceReadsItsPointsAndABadPointIsLeftOut) {
    setRoutePoints("1", {.body = array({point(11, 1, "41.40,2.17", "Sagrada Familia"),
                                        point(12, 2, "not,a point", "Nowhere"),
                                        point(13, 3, "41.39,2.16", "La Pedrera")})});
    open();
    chooseRoute(1);
    ASSERT_EQ(gps().puntosRutaSeleccionados.size(), 2u);
    // The reply text is latitude first, but the stored point is crossed: lat holds the longitude
    // and lng the latitude. Punto follows the same order, with longitude as x. Code that reads
    // these fields must keep to this.
    EXPECT_FLOAT_EQ(gps().puntosRutaSeleccionados[0].lat, 2.17f);
    EXPECT_FLOAT_EQ(gps().puntosRutaSeleccionados[0].lng, 41.40f);
    EXPECT_EQ(gps().transporte, "WALKING");
    EXPECT_EQ(gps().origin, (Punto{2.17f, 41.40f}));
    EXPECT_EQ(gps().destino, (Punto{2.16f, 41.39f}));
    EXPECT_TRUE(app_->log().contains("El punto \"Nowhere\" no tiene una posición válida"));

    // Entry 0 is the prompt, not a route. Choosing it leaves the points of the earlier route in
    // place.
    chooseRoute(0);
    EXPECT_EQ(gps().puntosRutaSeleccionados.size(), 2u);
}

// Route 1 answers 300 ms late, so its reply arrives after that of route 2. Accepting replies in
// order of arrival would leave "Uno" as the point.
TEST_F(GpsTest, OnlyTheLatestRouteChoiceFillsThePoints) {
    setRoutePoints(
        "1", {.body = array({point(11, 1, "41.40,2.17", "Uno")}), .delay = std::chrono::milliseconds(300)});
    setRoutePoints("2", {.body = array({point(21, 1, "41.30,2.10", "Dos")})});
    open();
    gps().DropdownRutas->setValue(1);
    // The frame lets the first choice take effect before the second one overtakes it.
    app_->frame();
    gps().DropdownRutas->setValue(2);
    ASSERT_TRUE(app_->runUntilIdle());
    ASSERT_EQ(gps().puntosRutaSeleccionados.size(), 1u);
    EXPECT_EQ(gps().puntosRutaSeleccionados[0].nombrePunto, "Dos");
    EXPECT_EQ(gps().transporte, "DRIVING");
    EXPECT_TRUE(app_->log().contains("Se descarta la respuesta de la ruta anterior: Ruta modernista"));
}

TEST_F(GpsTest, TheHotspotModeSwitchesHotspotsAndTheSlider) {
    setRoutePoints("1", {.body = array({point(11, 1, "41.40,2.17", " Sagrada Familia ")})});
    open();
    chooseRoute(1);
    struct Case {
        int mode;
        std::vector<bool> on;
        bool slider;
    };
    ui::Dropdown& mode = *gps().activacionAR;
    // Mode 2 switches on all hotspots, 1 none, and 0 those named by the chosen route, compared
    // without outer blanks. Only mode 1 hides the slider. The unknown mode 7 comes straight after
    // 0 and must show the same picture.
    for (const auto& [value, on, slider] : std::vector<Case>{{2, {true, true}, true},
                                                             {1, {false, false}, false},
                                                             {0, {true, false}, true},
                                                             {7, {true, false}, true},
                                                             {2, {true, true}, true}}) {
        SCOPED_TRACE(value);
        // Adds filler options until the value has an entry of its own: with three options, value 7
        // needs 7 + 1 - 3 = 5 more.
        mode.addOptions(
            value >= static_cast<int>(mode.options().size())
                ? std::vector<std::string>(static_cast<std::size_t>(value) + 1 - mode.options().size(), "x")
                : std::vector<std::string>{});
        mode.setValue(value);
        EXPECT_EQ((std::vector<bool>{hotspots()[0]->activeSelf(), hotspots()[1]->activeSelf()}), on);
        EXPECT_EQ(gps().radioActivacionSlider->object().activeSelf(), slider);
    }
    // The last case left both hotspots on, so finding them off is the work of this call.
    gps().eliminaPuntosARGPS();
    EXPECT_FALSE(hotspots()[0]->activeSelf());
    EXPECT_FALSE(hotspots()[1]->activeSelf());
}

TEST_F(GpsTest, TheRadiusSliderSetsEveryHotspotsRadii) {
    open();
    // The slider value is cut to whole metres and the deactivation radius lies 5 m further out:
    // 12.7 gives 12 and 17.
    for (const auto& [value, activation, deactivation] :
         std::vector<std::tuple<float, float, float>>{{0, 0, 5}, {12.7f, 12, 17}, {30, 30, 35}}) {
        gps().radioActivacionSlider->setValue(value);
        EXPECT_EQ(gps().radioTextSelected->text(),
                  "Radio activacion " + std::to_string(static_cast<int>(activation)) + " m");
        for (engine::Object* object : hotspots()) {
            EXPECT_FLOAT_EQ(object->component<ar::Hotspot>()->settings().activationRadius, activation);
            EXPECT_FLOAT_EQ(object->component<ar::Hotspot>()->settings().deactivationRadius, deactivation);
        }
    }
}

TEST_F(GpsTest, AWalkFiresAHotspotOnApproachAndAgainOnlyAfterLeaving) {
    open();
    // A radius of 10 m for firing means 15 m for leaving, which the distances below are chosen
    // around.
    gps().radioActivacionSlider->setValue(10);
    gps().activacionAR->setValue(2);
    const auto firings = [this] {
        std::size_t count = 0;
        for (const auto& entry : app_->log().entries())
            count += entry.text == "se ha detectado el punto con el nombre: Sagrada Familia";
        return count;
    };
    // Metres north of the Sagrada Familia, about 0.000009 degrees of latitude a metre.
    const auto walkTo = [this](double metresNorth) { fix(41.4036 + metresNorth * 0.000009, 2.1744); };
    for (const double at : {100.0, 40.0, 8.0}) walkTo(at);
    EXPECT_EQ(firings(), 1u);
    EXPECT_TRUE(gps().LoadingPanel->activeSelf());
    EXPECT_EQ(panel().label->text(), "se ha detectado el punto con el nombre: Sagrada Familia");
    EXPECT_TRUE(gps().MenuOptions->activeSelf());
    EXPECT_FALSE(gps().audios.empty());

    // At 12 m the user is outside the firing radius but not yet past 15 m, so coming back to 9 m
    // does not fire again.
    for (const double at : {2.0, 12.0, 9.0}) walkTo(at);
    EXPECT_EQ(firings(), 1u);
    // 30 m is past the leaving radius, which arms the hotspot again, and 5 m fires it a second
    // time.
    for (const double at : {30.0, 5.0}) walkTo(at);
    EXPECT_EQ(firings(), 2u);

    // Mode 1 switches the hotspots off, so even a walk from outside right onto the point adds no
    // firing.
    gps().activacionAR->setValue(1);
    for (const double at : {60.0, 0.0}) walkTo(at);
    EXPECT_EQ(firings(), 2u);
}

}  // namespace
}  // namespace gps::testing
