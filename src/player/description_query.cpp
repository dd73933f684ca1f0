/*
 * Fetches the descriptions of a place's items of one type and turns them into dropdown entries.
 * start launches run as a routine of the player; run posts the request, waits for the reply and
 * hands it to fillDropdown, which splits it at '|'. Entry 0 is a header, so item k, counted from
 * 0, belongs to entry k + 1. Choosing an entry starts playback.
 */
#include "player/description_query.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"
#include "player/content_player.h"
#include "shell/web_api.h"

namespace player {

// Ending the earlier query cancels its request, so its reply can never fill the dropdown with items that
// belong to other descriptions.
void DescriptionQuery::start(const std::vector<std::string>* contenidos, const std::string& tipoContenido,
                             const std::string& poiName) {
    player_.DropdownElementos->object().setActive(true);
    player_.DropdownElementos->clearOptions();
    if (player_.stopRoutine(running_))
        player_.engine().log().info("Se descarta la respuesta de una consulta anterior de " + runningType_);
    // Set only after the log line above, which names the type of the query just ended.
    runningType_ = tipoContenido;
    running_ = player_.startRoutine(player_.consultarDescripcionContenidos(
        tipoContenido, poiName, std::make_shared<std::vector<std::string>>(), contenidos));
}

engine::Routine DescriptionQuery::run(std::string tipoContenido, std::string nombrePunto,
                                      std::shared_ptr<std::vector<std::string>> tipoContenidos,
                                      const std::vector<std::string>* contenidos) {
    auto& log = player_.engine().log();
    const HostDifferences& host = player_.host();
    descripciones.clear();
    // The shortened name goes into the request and the log only; fillDropdown and playback get the
    // full nombrePunto.
    const std::string name = host.shortenNameInQuery ? text::dropLastUtf8Char(nombrePunto) : nombrePunto;
    const shell::api::Command command = shell::api::descriptions(name, tipoContenido);
    log.info(host.labelledQueryLog ? "nombre punto:" + name : name);
    log.info(host.labelledQueryLog ? "tipo contenido:" + tipoContenido : tipoContenido);
    auto request = services::of(player_).http().post(command.url(), command.form);
    co_await request;
    // The wait is over, whether the request failed or not, so the next start has no pending reply
    // to discard.
    running_ = 0;
    // On failure the dropdown stays as start left it, shown but without entries.
    if (request->failed()) {
        log.info(request->error());
        co_return;
    }
    if (host.labelledQueryLog) log.info(engine::clippedForLog(request->text()));
    fillDropdown(tipoContenido, request->text(), std::move(tipoContenidos), contenidos, nombrePunto);
}

void DescriptionQuery::fillDropdown(const std::string& tipoContenido, const std::string& reply,
                                    std::shared_ptr<std::vector<std::string>> tipoContenidos,
                                    const std::vector<std::string>* contenidos,
                                    const std::string& nombrePunto) {
    auto& log = player_.engine().log();
    // The header, then the reply's parts read in place: one more part than there are separators.
    const std::string_view body(reply);
    const std::string header = player_.host().dropdownHeaderPrefix + tipoContenido;
    // Two more than the separators: "a|b|c" has 2 of them, which makes 3 parts, and the header is
    // the fourth entry.
    descripciones.reserve(static_cast<std::size_t>(std::count(body.begin(), body.end(), '|')) + 2,
                          header.size() + body.size());
    descripciones.push_back(header);
    // The end test follows the push, so a reply without '|' gives one entry and "a|" gives "a" and
    // an empty one.
    for (std::size_t start = 0;;) {
        const std::size_t end = body.find('|', start);
        const std::string_view part = body.substr(start, end == std::string_view::npos ? end : end - start);
        log.info(part);
        descripciones.push_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    log.info(std::to_string(descripciones.size()));
    tipoContenidos->assign(descripciones.begin(), descripciones.end());
    ui::Dropdown& dropdown = *player_.DropdownElementos;
    dropdown.addOptions(std::move(*tipoContenidos));
    // The handler ignores the chosen index and passes the whole list on. It keeps contenidos as a
    // pointer, so that list must outlive the listener.
    dropdown.onValueChanged.setListener(player_, [this, tipoContenido, contenidos, nombrePunto](int) {
        player_.startRoutine(player_.reproducirContenidos(tipoContenido, contenidos, nombrePunto));
    });
}

}  // namespace player
