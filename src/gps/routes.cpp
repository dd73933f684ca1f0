/*
 * Loads the published routes into the dropdown and turns the chosen one into the points the
 * navigation walks through. obtenerRutas fills the dropdown and hooks chooseRoute to it; that
 * starts obtenerOrdenRuta, which requests the points and passes the reply to fillRoutePoints.
 * Readable positions go into puntosRutaSeleccionados, from which crearWaypoints derives origin,
 * destino and waypoints. The dropdown's entry 0 is a prompt, so entry n stands for rutas.rutas[n -
 * 1].
 */
#include "gps/routes.h"

#include <cmath>

#include "gps/contenido_gps.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "shell/web_api.h"

namespace gps {
namespace {

// Longitude first, as Punto keeps it in x.
std::string pair(Punto point) {
    return "(" + text::formatFloat(point.x) + ", " + text::formatFloat(point.y) + ")";
}

std::string routePointLine(const OrdenRuta& point) {
    return std::to_string(point.id) + "|" + routeOrderText(point.ordenRuta) + "|" + point.latLng + "|" +
           point.nombrePunto + "|" + (point.incluirPuntoRuta ? "True" : "False");
}

}  // namespace

std::string routeOrderText(float order) {
    return text::formatFloat(order, text::deviceCulture());
}

// 3 passes and 2.5 does not, as its remainder is 0.5. Zero and negative whole numbers pass too.
bool isWholeOrder(float order) {
    return std::isfinite(order) && std::fmod(order, 1.0f) == 0.0f;
}

// "41.4036, 2.1744" gives latitude 41.4036 and longitude 2.1744, and further pieces are ignored.
// Decimal commas do not get through: "41,4036,2,1744" would read 4036 as the longitude, which is
// out of range.
std::optional<LatLng> readLatLng(std::string_view latLng) {
    const auto pieces = text::splitViews(latLng, ',');
    if (pieces.size() < 2) return std::nullopt;
    const auto longitude = text::parseFloat(text::trimmedView(pieces[1]));
    const auto latitude = text::parseFloat(text::trimmedView(pieces[0]));
    // The finite test has to stand beside the range test: a NaN compares false with 90 and 180 and
    // would pass the latter.
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude))
        return std::nullopt;
    if (std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return std::nullopt;
    return LatLng{*latitude, *longitude};
}

engine::Routine ContenidoGPS::obtenerRutas() {
    const shell::api::Command command = shell::api::routes();
    auto request = services::of(*this).http().post(command.url(), command.form);
    co_await request;
    if (request->failed()) {
        showRequestFailure(request->error());
        co_return;
    }
    const std::string& body = request->text();
    engine().log().info(engine::clippedForLog(body));
    const std::size_t limit = settings.replyElementLimit;
    auto read = json::readWrappedArray<Ruta>(body, shell::api::kRoutesKey, {.elements = limit});
    // On an unreadable reply the routes loaded earlier and their dropdown entries stay in place.
    if (!read) {
        engine().log().info("No se puede leer la lista de rutas: " + read.error());
        co_return;
    }
    if (const std::size_t leftOut = read.value().leftOut) engine().log().info(leftOutLine(leftOut, limit));
    rutas.rutas = std::move(read.value().value);
    std::vector<std::string> options{"Seleccionar ruta"};
    for (const Ruta& ruta : rutas.rutas) options.push_back(ruta.nombre);
    if (!DropdownRutas) co_return;
    DropdownRutas->addOptions(std::move(options));
    // Clearing first keeps one listener however often the routes are loaded; otherwise a single
    // choice would start several requests.
    DropdownRutas->onValueChanged.removeAllListeners();
    DropdownRutas->onValueChanged.addListener(*this, [this](int) { chooseRoute(); });
}

// A new choice ends the routine of the earlier one, whose reply would otherwise fill the route points of
// one route beside the travel mode of another.
void ContenidoGPS::chooseRoute() {
    // Logged before the new routine starts, while routeChoiceName_ still holds the earlier route's
    // name.
    if (stopRoutine(routeChoice_))
        engine().log().info("Se descarta la respuesta de la ruta anterior: " + routeChoiceName_);
    routeChoice_ = startRoutine(obtenerOrdenRuta());
}

engine::Routine ContenidoGPS::obtenerOrdenRuta() {
    hacerNuevoReconocimiento();
    const int value = DropdownRutas ? DropdownRutas->value() : 0;
    engine().log().info(std::to_string(value));
    // The prompt, a missing dropdown or a value past the list ends here without a request.
    if (value <= 0 || static_cast<std::size_t>(value) > rutas.rutas.size()) co_return;
    // A copy, because the routine pauses at co_await and rutas.rutas may be replaced by a new load
    // meanwhile.
    const Ruta ruta = rutas.rutas[static_cast<std::size_t>(value) - 1];
    routeChoiceName_ = ruta.nombre;
    engine().log().info(ruta.nombre);
    engine().log().info(ruta.transporte);
    const shell::api::Command command = shell::api::routePoints(ruta.id);
    auto request = services::of(*this).http().post(command.url(), command.form);
    co_await request;
    if (request->failed()) {
        showRequestFailure(request->error());
        co_return;
    }
    fillRoutePoints(request->text(), ruta);
}

void ContenidoGPS::fillRoutePoints(const std::string& body, const Ruta& ruta) {
    // Emptied before reading, so a reply that cannot be read leaves no points of the previous
    // route, and obtenerRuta then hides both buttons.
    waypoints.clear();
    puntosRutaSeleccionados.clear();
    transporte = ruta.transporte;
    const std::size_t limit = settings.replyElementLimit;
    auto read = json::readWrappedArray<OrdenRuta>(body, shell::api::kRoutePointsKey, {.elements = limit});
    engine().log().info(engine::clippedForLog(body));
    if (!read) {
        engine().log().info("No se pueden leer los puntos de la ruta: " + read.error());
        return;
    }
    if (const std::size_t leftOut = read.value().leftOut) engine().log().info(leftOutLine(leftOut, limit));
    ordenRuta.ordenRutas = std::move(read.value().value);
    for (const OrdenRuta& point : ordenRuta.ordenRutas) {
        engine().log().info(routePointLine(point));
        const auto position = readLatLng(point.latLng);
        if (!position) {
            engine().log().info("El punto " + text::quoted(point.nombrePunto) +
                                " no tiene una posición válida: " + text::quoted(point.latLng));
            continue;
        }
        // The longitude goes into lat and the latitude into lng, the order RutaSeleccionada is
        // read in. Points keep the order of the reply; they are not sorted by ordenRuta.
        puntosRutaSeleccionados.push_back({point.id, point.ordenRuta, position->longitude, position->latitude,
                                           point.nombrePunto, point.incluirPuntoRuta});
    }
    crearWaypoints(puntosRutaSeleccionados);
}

// Orders 1, 2, 2.5 and 3 give largest 3: 1 becomes origin, 2 a waypoint and 3 destino. The 2.5 is
// passed over here but remains a point the buttons can reach. Positions are appended to waypoints,
// so the caller has to clear it first.
void ContenidoGPS::crearWaypoints(const std::vector<RutaSeleccionada>& ruta) {
    float largest = 0;
    for (const RutaSeleccionada& point : ruta)
        if (isWholeOrder(point.ordenRuta) && point.ordenRuta > largest) largest = point.ordenRuta;
    for (const RutaSeleccionada& point : ruta) {
        engine().log().info("indice mayor: " + text::formatFloat(largest));
        engine().log().info("orden ruta " + text::formatFloat(point.ordenRuta) + "|" + point.nombrePunto);
        if (!isWholeOrder(point.ordenRuta)) continue;
        const Punto position{point.lat, point.lng};
        // Tested before largest, so a route whose highest order is 1 sets origin and leaves
        // destino untouched.
        if (point.ordenRuta == 1) {
            origin = position;
            engine().log().info("origen:" + pair(position));
        } else if (point.ordenRuta == largest) {
            destino = position;
            engine().log().info("destino:" + pair(position));
        } else {
            waypoints.push_back(position);
            engine().log().info("waypoint:" + pair(position));
        }
    }
}

}  // namespace gps
