#include "recognition/cloud_content_manager.h"

#include "platform/engine/engine.h"
#include "platform/text/strings.h"

namespace recognition {

void CloudContentManager::start() {
    if (namePoi) namePoi->setActive(false);
    nombrePunto = require<ui::Text>(namePoi, {0}, "namePoi");
    initialisePlayer();
    startRoutine(obtenerCredencialesSketchfab());
}

void CloudContentManager::WebRequest(const std::string& metadata, const std::string& poiName) {
    engine().log().info("WebRequest() called: \n" + metadata);
    const std::vector<std::string_view> lines = text::splitViews(metadata, '\n');
    if (namePoi) namePoi->setActive(true);
    if (nombrePunto) nombrePunto->setText(poiName);
    contents = true;
    clear();
    revisarContenidos(lines);
    cargarContenidos(poiName);
}

// Each line goes to the list of the first prefix it contains anywhere; every occurrence of that prefix
// is removed and the rest split at "|", empty parts kept.
void CloudContentManager::revisarContenidos(const std::vector<std::string_view>& urls) {
    for (const std::string_view line : urls) {
        for (const auto& prefix : kMetadataPrefixes) {
            if (line.find(prefix.prefix) == std::string_view::npos) continue;
            const std::string items = text::replaceAll(line, prefix.prefix, "");
            std::vector<std::string>& list = this->*prefix.items;
            for (const std::string_view item : text::splitViews(items, '|')) list.emplace_back(item);
            break;
        }
    }
}

void CloudContentManager::onMenuClosed() {
    if (nombrePunto) nombrePunto->setText("");
    if (namePoi) namePoi->setActive(false);
}

}  // namespace recognition
