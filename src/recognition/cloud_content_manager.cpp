#include "recognition/cloud_content_manager.h"

#include <iterator>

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

namespace {

// The first prefix, in the order they are tested, that the line contains anywhere. Every prefix ends in
// its only colon, so only the text before each colon of the line is compared.
const MetadataPrefix* firstPrefixIn(std::string_view line) {
    const MetadataPrefix* first = std::end(kMetadataPrefixes);
    for (auto colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
        const std::string_view before = line.substr(0, colon + 1);
        for (const MetadataPrefix* prefix = std::begin(kMetadataPrefixes); prefix < first; ++prefix)
            if (before.ends_with(prefix->prefix)) first = prefix;
    }
    return first == std::end(kMetadataPrefixes) ? nullptr : first;
}

}  // namespace

// Each line goes to the list of the first prefix it contains anywhere; every occurrence of that prefix
// is removed and the rest split at "|", empty parts kept.
void CloudContentManager::revisarContenidos(const std::vector<std::string_view>& urls) {
    for (const std::string_view line : urls) {
        const MetadataPrefix* prefix = firstPrefixIn(line);
        if (!prefix) continue;
        const std::string items = text::replaceAll(line, prefix->prefix, "");
        std::vector<std::string>& list = this->*prefix->items;
        for (const std::string_view item : text::splitViews(items, '|')) list.emplace_back(item);
    }
}

void CloudContentManager::onMenuClosed() {
    if (nombrePunto) nombrePunto->setText("");
    if (namePoi) namePoi->setActive(false);
}

}  // namespace recognition
