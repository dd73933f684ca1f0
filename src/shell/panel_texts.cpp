/*
 * Fills a table of scene texts from Main's dictionary, which must therefore be loaded beforehand.
 */
#include "shell/panel_texts.h"

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "shell/main.h"

namespace shell {

void translatePanel(engine::Scene& scene, std::span<const PanelText> texts) {
    for (const auto& entry : texts) {
        engine::Object* object = scene.find(entry.path);
        ui::Text* text = object ? object->component<ui::Text>() : nullptr;
        // A missing object and one without a Text component end up here alike; the remaining
        // entries are still translated.
        if (!text) {
            scene.engine().log().error(std::string("Falta el texto de la escena: ") + entry.path);
            continue;
        }
        text->setText(Main::valorOVacio(entry.key));
    }
}

}  // namespace shell
