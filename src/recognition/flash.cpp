#include "recognition/flash.h"

#include "platform/engine/engine.h"
#include "platform/recognition/cloud_recognition.h"

namespace recognition {

void Flash::awake() {
    engine().log().info("flash apagado");
    if (services().camera) services().camera->setFlashTorchMode(false);
}

// The camera's answer is not used: on a device without a torch the state still alternates.
void Flash::botonLinterna() {
    linterna = !linterna;
    engine().log().info(std::string("flash:") + (linterna ? "True" : "False"));
    if (services().camera) services().camera->setFlashTorchMode(linterna);
}

}  // namespace recognition
