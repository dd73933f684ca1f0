#include "recognition/flash.h"

#include "platform/engine/engine.h"
#include "platform/recognition/cloud_recognition.h"
#include "platform/services/services.h"

namespace recognition {

void Flash::awake() {
    engine().log().info("flash apagado");
    services::of(*this).camera().setFlashTorchMode(false);
}

// The camera's answer is not used: on a device without a torch the state still alternates.
void Flash::botonLinterna() {
    linterna = !linterna;
    engine().log().info(std::string("flash:") + (linterna ? "True" : "False"));
    services::of(*this).camera().setFlashTorchMode(linterna);
}

}  // namespace recognition
