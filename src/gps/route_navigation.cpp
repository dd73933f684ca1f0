/*
 * Moves the user through the points of the chosen route, from a marker on the map or with the
 * previous and next buttons of the route bar. OnDrawTooltip looks the marker's name up among the
 * route points, while obtenerRuta steps by one and hands the new index to openRoutePoint. Both
 * start a walking route when the point's incluirPuntoRuta is set. They share posicion, an index
 * into puntosRutaSeleccionados that decides the label and which button is hidden.
 */
#include "gps/contenido_gps.h"
#include "platform/engine/engine.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace gps {
namespace {

// Compared with obtenerRuta's argument; another value shows the bar and both buttons but leaves
// posicion alone.
constexpr int kNext = 1;
constexpr int kPrevious = 2;
constexpr double kPointZoom = 14;

void setShown(engine::Object* object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

// Expects a trimmed name, since the stored names are trimmed before comparing. The loop runs to
// the end, so among duplicate names the last one wins; without a match posicion and the label stay
// as they were.
void ContenidoGPS::afterMenuBuilt(const std::string& poiName) {
    for (std::size_t i = 0; i < puntosRutaSeleccionados.size(); ++i) {
        if (text::trimmedView(puntosRutaSeleccionados[i].nombrePunto) != poiName) continue;
        posicion = static_cast<std::int32_t>(i);
        if (poiNameSelected)
            poiNameSelected->setText(routeOrderText(puntosRutaSeleccionados[i].ordenRuta) + " " + poiName);
    }
    setShown(botonRutaAnterior, true);
    setShown(botonRutaSiguiente, true);
    if (posicion == 0) setShown(botonRutaAnterior, false);
    // The signed cast matters for an empty list: 0 - 1 gives -1 here, where the unsigned size
    // would wrap to a huge number.
    if (posicion == static_cast<std::int32_t>(puntosRutaSeleccionados.size()) - 1)
        setShown(botonRutaSiguiente, false);
}

void ContenidoGPS::OnDrawTooltip(map::Marker& marker) {
    const std::string label = marker.label;
    const map::GeoPoint position = marker.position;
    engine().log().info(label);
    engine().log().info(text::formatDouble(position.lng));
    engine().log().info(text::formatDouble(position.lat));
    setShown(routeOptions, true);
    setShown(botonRutaAnterior, false);
    setShown(botonRutaSiguiente, false);
    const std::string name = text::trim(label);
    obtenerContenidosGPS(name);
    if (poiNameSelected) poiNameSelected->setText(name);
    afterMenuBuilt(name);
    if (calcularRutaPunto(name)) calcularRutaMapbox(position.lng, position.lat, name);
}

void ContenidoGPS::obtenerRuta(int seleccionSiguienteAnterior) {
    const auto count = static_cast<std::int32_t>(puntosRutaSeleccionados.size());
    if (count == 0) {
        setShown(botonRutaAnterior, false);
        setShown(botonRutaSiguiente, false);
        return;
    }
    setShown(routeOptions, true);
    setShown(botonRutaAnterior, true);
    setShown(botonRutaSiguiente, true);
    engine().log().info("seleccion:" + std::to_string(seleccionSiguienteAnterior));
    if (seleccionSiguienteAnterior == kPrevious) {
        const std::int32_t previous = posicion - 1;
        engine().log().info("anterior punto:" + std::to_string(previous));
        if (previous >= 0 && previous < count) {
            // Set before openRoutePoint, which reads posicion for the order in the label.
            posicion = previous;
            openRoutePoint(static_cast<std::size_t>(previous));
            if (posicion == 0) setShown(botonRutaAnterior, false);
        } else {
            setShown(botonRutaAnterior, false);
        }
    } else if (seleccionSiguienteAnterior == kNext) {
        const std::int32_t next = posicion + 1;
        engine().log().info("siguiente punto:" + std::to_string(next));
        if (next >= 0 && next < count) {
            posicion = next;
            openRoutePoint(static_cast<std::size_t>(next));
        } else if (next == count) {
            // Past the last point the user is guided to the route's destination under its name.
            setShown(botonRutaSiguiente, false);
            calcularRutaMapbox(destino.x, destino.y, puntosRutaSeleccionados.back().nombrePunto);
        }
    }
}

void ContenidoGPS::openRoutePoint(std::size_t index) {
    // A copy, so the point stays valid through the calls below. The index is not checked here;
    // obtenerRuta passes one within the list.
    const RutaSeleccionada point = puntosRutaSeleccionados[index];
    engine().log().info("LATITUD Y LONGITUD DEL PUNTO:" + text::formatFloat(point.lat) + "/" +
                        text::formatFloat(point.lng));
    obtenerContenidosGPS(point.nombrePunto);
    if (poiNameSelected && posicion >= 0 &&
        static_cast<std::size_t>(posicion) < puntosRutaSeleccionados.size())
        poiNameSelected->setText(
            routeOrderText(puntosRutaSeleccionados[static_cast<std::size_t>(posicion)].ordenRuta) + " " +
            point.nombrePunto);
    // calcularRutaMapbox centres the map itself, so centring is needed here just for points
    // without a route.
    if (calcularRutaPunto(point.nombrePunto))
        calcularRutaMapbox(point.lat, point.lng, point.nombrePunto);
    else
        centrarPosicion(point.lng, point.lat);
}

void ContenidoGPS::centrarPosicion(double latitud, double longitud) {
    const text::NumberCulture culture = text::deviceCulture();
    engine().log().info("CENTRAR POSICION: " + text::formatDouble(latitud, culture) + "/" +
                        text::formatDouble(longitud, culture));
    if (mapView) mapView->setCenter({longitud, latitud}, kPointZoom);
}

// The first point with exactly this name decides; a name that is not on the route gives false.
bool ContenidoGPS::calcularRutaPunto(const std::string& name) const {
    for (const RutaSeleccionada& point : puntosRutaSeleccionados)
        if (point.nombrePunto == name) return point.incluirPuntoRuta;
    return false;
}

}  // namespace gps
