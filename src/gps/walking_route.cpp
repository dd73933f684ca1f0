/*
 * Requests a walking route from the user to a destination and shows it on the AR guide.
 * calcularRutaMapbox stores the destination and calls loadRoute, which replaces a running request
 * with a new one; the reply reaches routeLoaded, which builds the path or shows a failure. The
 * line type in s selects which of the two path renderers draws it.
 */
#include "gps/contenido_gps.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/text/numbers.h"

namespace gps {

// Takes the longitude first, whereas GeoLocation and centrarPosicion take the latitude first; both
// are doubles, so a swap would compile.
void ContenidoGPS::calcularRutaMapbox(double longitud, double latitud, const std::string& nombre) {
    if (MapboxRoute) {
        MapboxRoute->settings.destination = ar::RouteGuide::Destination{nombre, latitud, longitud};
        MapboxRoute->settings.loadAtStart = true;
    }
    // Has to be stored before loadRoute, which does nothing without a destination.
    destinoMapbox = ar::GeoLocation{latitud, longitud, 0};
    loadRoute();
    engine().log().info("LATITUD Y LONGITUD DEL PUNTO:" + text::formatDouble(longitud) + "/" +
                        text::formatDouble(latitud));
    centrarPosicion(latitud, longitud);
}

// Only the latest destination's reply is built on the guide, which never leads to a point the user has
// left behind.
void ContenidoGPS::loadRoute() {
    if (!destinoMapbox) return;
    if (stopRoutine(walkingRequest_))
        engine().log().info("Se descarta la respuesta de la ruta a pie anterior");
    walkingRequest_ = startRoutine(requestWalkingRoute(*destinoMapbox));
}

// The destination is passed by value, so the paused routine keeps its own copy when destinoMapbox
// changes.
engine::Routine ContenidoGPS::requestWalkingRoute(ar::GeoLocation destination) {
    const ar::WalkingDirectionsClient client(services::of(*this).http(), settings.walkingDirections,
                                             MapboxToken, "en-US");
    const ar::RouteLoadResult result = co_await ar::loadRoute(
        client, scene(), {ar::RouteEnd::Kind::UserLocation, {}}, {ar::RouteEnd::Kind::Location, destination});
    routeLoaded(result);
}

void ContenidoGPS::routeLoaded(const ar::RouteLoadResult& result) {
    std::string message;
    if (result.error) {
        message = *result.error;
    } else {
        if (ar::PathRenderer* renderer = currentPathRenderer()) {
            renderer->setEnabled(true);
            if (MapboxRoute2) MapboxRoute2->setPathRenderer(renderer);
        }
        // The renderer is handed over before the route is built. A missing guide and a failed
        // build both end in the message below.
        if (MapboxRoute2 && MapboxRoute2->buildRoute(result.reply)) {
            engine().log().info(
                "EL CAMINO ES : EL USUARIO: " + std::string(ar::kindName(ar::RouteEnd::Kind::UserLocation)) +
                " /EL DESTINO: " + text::formatDouble(destinoMapbox->latitude) + "/" +
                text::formatDouble(destinoMapbox->longitude));
            return;
        }
        message = "No hay camino para el usuario";
    }
    loading().showFailure(message);
}

ar::PathRenderer* ContenidoGPS::rendererOf(LineType type) const {
    return type == LineType::Route ? RoutePathRenderer : NextTargetPathRenderer;
}

ar::PathRenderer* ContenidoGPS::currentPathRenderer() const {
    return rendererOf(s.LineType);
}

// The old renderer is switched off before s.LineType changes, because currentPathRenderer looks it
// up by that field; in the other order the old line would stay on.
void ContenidoGPS::setPathRendererType(LineType value) {
    if (value == s.LineType) return;
    if (ar::PathRenderer* current = currentPathRenderer()) current->setEnabled(false);
    s.LineType = value;
    ar::PathRenderer* renderer = currentPathRenderer();
    if (renderer) renderer->setEnabled(true);
    if (MapboxRoute2) MapboxRoute2->setPathRenderer(renderer);
}

}  // namespace gps
