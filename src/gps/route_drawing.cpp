#include <algorithm>
#include <cmath>

#include "gps/contenido_gps.h"
#include "platform/ar/hotspots.h"
#include "platform/ar/route_guide.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/numbers.h"
#include "shell/loading_panel.h"

namespace gps {
namespace {

constexpr int kAllHotspots = 2;
constexpr double kFitStartZoom = 18;
constexpr double kFitStep = 0.5;
constexpr float kMarkerScale = 1.5f;
// Orders beyond these give no numbered texture; inside them an order is safely a whole number.
constexpr float kLowestTextureOrder = -1e6f;
constexpr float kHighestTextureOrder = 1e6f;
const ui::Color kRouteLineColour{1, 0, 0, 1};
constexpr float kRouteLineWidth = 3;

directions::LatLng latLngOf(Punto point) {
    return {point.y, point.x};
}

engine::TexturePtr numberedTexture(float order) {
    if (!(order >= kLowestTextureOrder && order <= kHighestTextureOrder)) return nullptr;
    return packagedNumberTexture(static_cast<long>(std::trunc(order)));
}

}  // namespace

// The markers go from the last put on the map to the first, so that the map never moves the markers after
// the one it takes away.
void ContenidoGPS::removeRouteMarkers() {
    if (mapView)
        for (std::size_t i = std::max(placesMarker.size(), rutaMarker.size()); i-- > 0;) {
            if (i < rutaMarker.size()) mapView->removeMarker(*rutaMarker[i]);
            if (i < placesMarker.size()) mapView->removeMarker(*placesMarker[i]);
        }
    placesMarker.clear();
    rutaMarker.clear();
}

// Each press starts afresh: the earlier drawing's line goes, and its reply, if it is still on its way, is
// dropped, so the map never shows the line of a route other than the one drawn last.
void ContenidoGPS::dropEarlierLine() {
    if (stopRoutine(directionsRequest_))
        engine().log().info("Se descarta la respuesta de las indicaciones de un dibujo anterior");
    if (routeLine_ && mapView) mapView->removePolyline(*routeLine_);
    routeLine_ = nullptr;
}

void ContenidoGPS::dibujarRutaGoogle() {
    if (!playerMarker && locationService)
        locationService->onLocationInited.setListener(*this, [this] { createPlayerMarker(); });
    posicion = 0;
    totalElementosRuta = 0;
    removeRouteMarkers();
    // Of the many hotspots, most are off already and are passed over without a call.
    if (!activacionAR || activacionAR->value() != kAllHotspots)
        forEachHotspot([](engine::Object& object) {
            if (object.activeSelf()) object.setActive(false);
        });
    if (botonRutaAnterior) botonRutaAnterior->setActive(false);
    if (routeOptions) routeOptions->setActive(true);
    if (poiNameSelected) poiNameSelected->object().setActive(true);
    if (botonRutaSiguiente) botonRutaSiguiente->setActive(true);
    dropEarlierLine();
    const int chosen = DropdownRutas ? DropdownRutas->value() : 0;
    if (chosen < 1 || static_cast<std::size_t>(chosen) > rutas.rutas.size()) {
        posicion = 0;
        totalElementosRuta = 0;
        LoadingPanel->setActive(true);
        loading().find();
        loading().parts().showMessage("Selecciona la ruta a calcular");
        if (routeOptions) routeOptions->setActive(false);
        if (botonRutaAnterior) botonRutaAnterior->setActive(false);
        if (botonRutaSiguiente) botonRutaSiguiente->setActive(false);
        return;
    }
    fitZoom();
    if (!puntosRutaSeleccionados.empty() && poiNameSelected) {
        const RutaSeleccionada& first = puntosRutaSeleccionados.front();
        poiNameSelected->setText(routeOrderText(first.ordenRuta) + " " + first.nombrePunto);
    }
    std::string target;
    for (const RutaSeleccionada& point : puntosRutaSeleccionados) {
        ActivarDesactivarHotspot(point.nombrePunto);
        if (!point.incluirPuntoRuta) continue;
        if (target.empty() && isWholeOrder(point.ordenRuta) && !point.nombrePunto.empty())
            target = point.nombrePunto;
        putRouteMarkers(point);
    }
    requestRouteLine();
    ar::restartPlacement(scene());
    if (!waypoints.empty()) {
        engine().log().info("latitud primer punto: " + text::formatFloat(origin.x) +
                            " longitud primer punto: " + text::formatFloat(origin.y));
        calcularRutaMapbox(origin.x, origin.y, target);
        engine().log().info("nombre del primer punto>" + target);
        obtenerContenidosGPS(target);
    }
    totalElementosRuta = static_cast<std::int32_t>(puntosRutaSeleccionados.size());
    if (playerMarker)
        engine().log().info("posicion del usuario: " + text::formatDouble(playerMarker->position.lat) + ", " +
                            text::formatDouble(playerMarker->position.lng));
    ar::resetSession(scene());
}

// Asks the directions service for the line from the origin through the waypoints to the destination; the
// reply draws it.
void ContenidoGPS::requestRouteLine() {
    directions::DirectionsRequest request{
        latLngOf(origin),
        latLngOf(destino),
        transporte == "WALKING" ? directions::TravelMode::Walking : directions::TravelMode::Driving,
        {},
        googleAPIKey};
    // The service is sent only the first waypoints; the rest would be copied for nothing.
    const std::size_t sent = std::min(waypoints.size(), directions::kMaxWaypoints);
    request.waypoints.reserve(sent);
    for (std::size_t i = 0; i < sent; ++i) request.waypoints.push_back(latLngOf(waypoints[i]));
    directionsRequest_ = startRoutine(requestDirections(std::move(request)));
}

void ContenidoGPS::putRouteMarkers(const RutaSeleccionada& point) {
    if (!mapView) return;
    const map::GeoPoint at{point.lat, point.lng};
    map::Marker& red = mapView->addMarker(at, redPoi, point.nombrePunto);
    red.scale = kMarkerScale;
    red.onTooltip.setListener(*this, [this](map::Marker& marker) { OnDrawTooltip(marker); });
    placesMarker.push_back(&red);
    map::Marker& numbered = mapView->addMarker(at, numberedTexture(point.ordenRuta), point.nombrePunto);
    numbered.scale = kMarkerScale;
    rutaMarker.push_back(&numbered);
}

// Zooms out from street level around the middle of the route until its origin is in view, down to the
// map's lowest zoom.
void ContenidoGPS::fitZoom() {
    if (!mapView) return;
    const map::GeoPoint start{origin.x, origin.y};
    const map::GeoPoint middle{(origin.x + destino.x) / 2.0, (origin.y + destino.y) / 2.0};
    for (double zoom = kFitStartZoom; !mapView->inView(start) && zoom >= map::MapView::kMinZoom;
         zoom -= kFitStep)
        mapView->setCenter(middle, zoom);
}

engine::Routine ContenidoGPS::requestDirections(directions::DirectionsRequest request) {
    directions::DirectionsCall call(services::of(*this).http(), settings.directions, request);
    engine().log().info(call.loggedUrl());
    co_await call;
    if (call.failed()) engine().log().info(call.error());
    OnGoogleDirectionsComplete(call.response());
}

void ContenidoGPS::OnGoogleDirectionsComplete(const std::string& response) {
    engine().log().info(engine::clippedForLog(response));
    const auto result = directions::readDirections(response, settings.directions.replyElementLimit);
    if (!result || result->routes.empty() || !mapView) return;
    const directions::Route& route = result->routes.front();
    std::vector<map::GeoPoint> points;
    points.reserve(route.overviewPath.size());
    for (const directions::LatLng& point : route.overviewPath) points.push_back({point.lng, point.lat});
    if (routeLine_) mapView->removePolyline(*routeLine_);
    routeLine_ = &mapView->addPolyline(std::move(points), kRouteLineColour, kRouteLineWidth);
    const std::int64_t metres = route.distanceMetres;
    const std::int64_t seconds = route.durationSeconds;
    const text::NumberCulture culture = text::deviceCulture();
    engine().log().info("Distance: " + std::to_string(metres) + " meters, or " +
                        text::formatFixed(static_cast<float>(metres) / 1000.0f, 2, culture) + " km");
    engine().log().info("Duration: " + std::to_string(seconds) + " sec, or " +
                        text::formatFixed(static_cast<float>(seconds) / 60.0f, 1, culture) + " min, or " +
                        text::formatFixed(static_cast<float>(seconds) / 3600.0f, 1, culture) + " hours");
}

}  // namespace gps
