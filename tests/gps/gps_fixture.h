/*
 * Runs the GPS screen against a loopback server whose replies a test can choose, and builds the
 * JSON for those replies. A test sets the replies, opens the screen, then reports positions or
 * chooses a route and reads back the hotspots, the panel or the commands posted. The reply members
 * are shared by the server's handlers and the test, so both sides take mutex_ around them.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gps/contenido_gps.h"
#include "gps/scene.h"
#include "platform/ar/hotspots.h"
#include "platform/location/location_source.h"
#include "platform/map/map_view.h"
#include "shell/loading_panel.h"
#include "shell/main.h"
#include "shell/scene.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace gps::testing {

// Two POIs of the demo city, about 1.4 km apart.
inline constexpr const char* kTwoPlaces =
    R"([{"name":"Sagrada Familia","descripcion":"d","url":"http://x/a.mp3","tipo_contenido":"audio","latitud":"41.4036","longitud":"2.1744"},)"
    R"({"name":"Sagrada Familia","descripcion":"d","url":"Texto","tipo_contenido":"texto","latitud":"41.4036","longitud":"2.1744"},)"
    R"({"name":"La Pedrera","descripcion":"d","url":"http://x/p.pdf","tipo_contenido":"pdf","latitud":"41.3954","longitud":"2.1619"}])";

// The two routes differ in both transport and optimizar, and the second name holds a non-ASCII
// letter.
inline constexpr const char* kRoutes =
    R"([{"id":1,"nombre":"Ruta modernista","optimizar":false,"transporte":"WALKING","creador":"c"},)"
    R"({"id":2,"nombre":"Del Gòtic","optimizar":true,"transporte":"DRIVING","creador":"c"}])";

// Texts are pasted in without escaping, so a quote or backslash in them would break the JSON.
// std::to_string writes the order with six decimals: 1 becomes 1.000000.
inline std::string point(int id, double order, const std::string& latLng, const std::string& name,
                         bool shown = true) {
    return R"({"id":)" + std::to_string(id) + R"(,"ordenRuta":)" + std::to_string(order) + R"(,"latLng":")" +
           latLng + R"(","nombrePunto":")" + name + R"(","incluirPuntoRuta":)" + (shown ? "true" : "false") +
           "}";
}

// The coordinates go out as JSON strings, not numbers, so a test can also pass text that is no
// number. Nothing is escaped here either.
inline std::string row(const std::string& name, const std::string& tipo, const std::string& url,
                       const std::string& lat = "41.40", const std::string& lng = "2.17") {
    return R"({"name":")" + name + R"(","descripcion":"","url":")" + url + R"(","tipo_contenido":")" + tipo +
           R"(","latitud":")" + lat + R"(","longitud":")" + lng + R"("})";
}

// The comma goes before each item but the first, so an empty list gives "[]".
inline std::string array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

// Three points of the demo city as route points: Sagrada Familia (1), La Pedrera (2), Casa Batlló (3).
inline std::string threePoints(bool firstShown = true) {
    // The ids 11 to 13 differ from the orders 1 to 3, so mixing up the two would show. With
    // firstShown false the first point stays in the reply and only its incluirPuntoRuta changes.
    return array({point(11, 1, "41.4036,2.1744", "Sagrada Familia", firstShown),
                  point(12, 2, "41.3954,2.1619", "La Pedrera"),
                  point(13, 3, "41.3916,2.1649", "Casa Batlló")});
}

// An encoded overview path of three points, as a directions reply holds it.
inline constexpr const char* kExamplePath = "_p~iF~ps|U_ulLnnqC_mqNvxq`@";

// The GPS screen on a loopback server that answers the GPS contents, the routes and each route's points
// by the command field of the post.
class GpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handlers read the members when a request arrives, so a reply changed after open()
        // serves the next request.
        server_.on("/RidezSQL.php", [this](const testsupport::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            // The command is the name of the first posted field, not its value; a post without
            // fields falls through to "no existe".
            const std::string command = request.fields.empty() ? "" : request.fields[0].first;
            if (command == "obtenerOrdenRuta2") {
                const std::string id = request.fields.size() > 1 ? request.fields[1].second : "";
                // The id is the second field's value. An id that no test has set gets a default
                // Reply, which operator[] inserts into the map, so even this lookup writes and
                // needs the lock.
                return routePoints_[id];
            }
            if (command == "obtenerGPSContenidos") return contents_;
            if (command == "obtenerRutas") return routes_;
            return testsupport::Reply{.body = "no existe"};
        });
        server_.on("/directions/json", [this](const testsupport::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            return directions_;
        });
        server_.on("/walking/directions/v5/mapbox/walking/", [this](const testsupport::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            return walking_;
        });
    }
    // This member is static and outlives the screen, so its hotspots would otherwise leak into the
    // next test.
    void TearDown() override { shell::Main::contenidosHotspot.clear(); }

    void setContents(testsupport::Reply reply) {
        std::lock_guard lock(mutex_);
        contents_ = std::move(reply);
    }
    void setRoutePoints(const std::string& id, testsupport::Reply reply) {
        std::lock_guard lock(mutex_);
        routePoints_[id] = std::move(reply);
    }
    void setDirections(testsupport::Reply reply) {
        std::lock_guard lock(mutex_);
        directions_ = std::move(reply);
    }
    void setWalking(testsupport::Reply reply) {
        std::lock_guard lock(mutex_);
        walking_ = std::move(reply);
    }

    void open(bool withLocationService = true) { openWith({}, withLocationService); }
    // The screen with the settings as `adjust` leaves them.
    void openWith(const std::function<void(app::AppSettings&)>& adjust, bool withLocationService = true) {
        app_ = std::make_unique<testsupport::AppHarness>(server_, adjust);
        if (!withLocationService) {
            // The variant scene must be registered before it is loaded below. It builds the usual
            // scene, then destroys the map's object and at once points the host at a bare MapView,
            // since the old pointer no longer has an object behind it.
            app_->engine().registerScene("GPSWithoutLocation", [](engine::Scene& scene) {
                buildGpsScene(scene);
                auto& host = *scene.root().componentsInChildren<ContenidoGPS>().front();
                host.mapView->object().destroy();
                host.mapView = &scene.addObject("MapWithoutLocation").addComponent<map::MapView>();
            });
        }
        app_->load(withLocationService ? shell::kGpsScene : "GPSWithoutLocation");
        app_->frame();
        // A failed ASSERT returns from this function only; the calling test goes on.
        ASSERT_TRUE(app_->runUntilIdle());
    }

    // Looked up on every call, so it follows the current app_ after the screen is opened again.
    ContenidoGPS& gps() { return *app_->object("ContenidoGPS").component<ContenidoGPS>(); }
    map::MapView& mapView() { return *gps().mapView; }
    shell::LoadingPanelParts panel() { return shell::LoadingPanelParts::find(*gps().LoadingPanel); }
    // The pointers are borrowed from the parent's children and hold only as long as those objects
    // exist.
    std::vector<engine::Object*> hotspots() {
        std::vector<engine::Object*> objects;
        for (const auto& child : gps().parentGPSObjects->children()) objects.push_back(child.get());
        return objects;
    }
    // Latitude comes first here. One frame lets the screen take in the position; requests it may
    // start are not waited for.
    void fix(double latitude, double longitude) {
        app_->services().location().report({latitude, longitude, 0});
        app_->frame();
    }
    std::vector<std::string> commandsSent() {
        std::vector<std::string> commands;
        for (const auto& request : server_.requestsTo("/RidezSQL.php"))
            if (!request.fields.empty()) commands.push_back(request.fields[0].first);
        return commands;
    }
    // Takes a position in the dropdown, not a route id, and waits until the work started by the
    // change has ended.
    void chooseRoute(int option) {
        gps().DropdownRutas->setValue(option);
        ASSERT_TRUE(app_->runUntilIdle());
    }

    // Members are destroyed in reverse order: the app goes first, then the server, and only then
    // the replies and the mutex that the server's handlers use. Keep server_ and app_ last.
    std::mutex mutex_;
    testsupport::Reply contents_{.body = kTwoPlaces};
    testsupport::Reply routes_{.body = kRoutes};
    std::map<std::string, testsupport::Reply> routePoints_;
    testsupport::Reply directions_;  // the directions and walking-directions services' replies
    testsupport::Reply walking_;
    testsupport::LoopbackServer server_;
    std::unique_ptr<testsupport::AppHarness> app_;
};

}  // namespace gps::testing
