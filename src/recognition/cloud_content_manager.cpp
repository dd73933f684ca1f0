#include "recognition/cloud_content_manager.h"

#include "platform/engine/engine.h"

namespace recognition {

void CloudContentManager::start() {
    if (namePoi) {
        namePoi->setActive(false);
        engine::Object* label = namePoi->childAt(0);
        nombrePunto = label ? label->component<ui::Text>() : nullptr;
    }
    if (!nombrePunto)
        engine().log().error("Falta en la escena: namePoi");
    initialisePlayer();
}

void CloudContentManager::onMenuClosed() {
    if (nombrePunto)
        nombrePunto->setText("");
    if (namePoi)
        namePoi->setActive(false);
}

}  // namespace recognition
