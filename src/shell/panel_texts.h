#pragma once

#include <span>

#include "platform/engine/scene.h"

namespace shell {

struct PanelText {
    const char* path;
    const char* key;
};

// Sets each text object to its message, an empty text where the dictionary lacks the key.
void translatePanel(engine::Scene& scene, std::span<const PanelText> texts);

}  // namespace shell
