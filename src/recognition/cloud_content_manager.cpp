#include "recognition/cloud_content_manager.h"

#include "platform/engine/engine.h"
#include "platform/text/strings.h"

namespace recognition {

void CloudContentManager::start() {
    if (namePoi) {
        namePoi->setActive(false);
        engine::Object* label = namePoi->childAt(0);
        nombrePunto = label ? label->component<ui::Text>() : nullptr;
    }
    if (!nombrePunto) engine().log().error("Falta en la escena: namePoi");
    initialisePlayer();
    startRoutine(obtenerCredencialesSketchfab());
}

void CloudContentManager::WebRequest(const std::string& metadata, const std::string& poiName) {
    engine().log().info("WebRequest() called: \n" + metadata);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = metadata.find('\n', start);
        lines.push_back(
            std::string_view(metadata).substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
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
            std::size_t start = 0;
            for (;;) {
                const std::size_t bar = items.find('|', start);
                list.push_back(items.substr(start, bar == std::string::npos ? bar : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            break;
        }
    }
}

void CloudContentManager::onMenuClosed() {
    if (nombrePunto) nombrePunto->setText("");
    if (namePoi) namePoi->setActive(false);
}

}  // namespace recognition
