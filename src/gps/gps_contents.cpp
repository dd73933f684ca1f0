/*
 * Fills the GPS contents of the player from the server. descargarPosicionesGeograficas downloads
 * the rows, has them grouped by POI, stores each group in shell::Main::contenidosHotspot and makes
 * its hotspot. obtenerContenidosGPS copies the urls of one POI from that shared list into the
 * player's lists, so a POI finds nothing there until the download has been read.
 */
#include "gps/contenido_gps.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"
#include "shell/main.h"
#include "shell/web_api.h"

namespace gps {
namespace {

void appendUrls(std::vector<std::string>& list, const std::vector<shell::ContenidoInfo>& items) {
    for (const auto& item : items) list.push_back(item.url);
}

}  // namespace

engine::Routine ContenidoGPS::descargarPosicionesGeograficas() {
    const shell::api::Command command = shell::api::gpsContents();
    auto request = services::of(*this).http().post(command.url(), command.form);
    co_await request;
    if (request->failed()) {
        engine().log().info(request->error());
        co_return;
    }
    const std::string& body = request->text();
    engine().log().info("RESPUESTA:" + engine::clippedForLog(body));
    if (text::isBlank(body)) co_return;
    const std::size_t limit = settings.replyElementLimit;
    auto contents = readGpsContents(body, limit);
    if (!contents) {
        engine().log().info("No se pueden leer los contenidos GPS: " + contents.error());
        co_return;
    }
    if (const std::size_t leftOut = contents.value().leftOut)
        engine().log().info(leftOutLine(leftOut, limit));
    // The group is stored before its hotspot is made, so a POI whose position crearHotspot rejects
    // still keeps its contents. The reference to back() stays valid because crearHotspot adds
    // nothing to the list.
    groupContents(contents.value().value.gps, [this](shell::GPSContenidos&& group) {
        shell::Main::contenidosHotspot.push_back(std::move(group));
        const shell::GPSContenidos& closed = shell::Main::contenidosHotspot.back();
        crearHotspot(closed.name, closed.latitud, closed.longitud);
    });
}

void ContenidoGPS::obtenerContenidosGPS(const std::string& poiName) {
    reiniciarContenidos();
    engine().log().info("obtener contenidos de:" + poiName);
    if (GPSContentPanel) GPSContentPanel->setActive(false);
    ItemLists::clear();
    contents = false;
    // Every match counts, not just the first: rows of one POI that are not adjacent in the reply
    // become separate groups of the same name, and their urls are joined here.
    for (const shell::GPSContenidos& group : shell::Main::contenidosHotspot) {
        if (group.name != poiName) continue;
        appendUrls(audios, group.audios);
        appendUrls(imagenes, group.imagenes);
        appendUrls(videos, group.videos);
        appendUrls(modelos, group.modelos);
        appendUrls(webs, group.webs);
        appendUrls(textos, group.textos);
        appendUrls(pdfs, group.pdfs);
    }
    contents = !ItemLists::empty();
    cargarContenidos(poiName);
}

}  // namespace gps
