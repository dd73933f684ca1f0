#pragma once

#include <memory>

#include "app/app_settings.h"
#include "platform/engine/engine.h"

namespace app {

// The composition root: an engine with the real services, every scene registered and the shared state
// initialised from the settings. The caller loads the first scene.
std::unique_ptr<engine::Engine> createEngine(const AppSettings& settings);

void registerScenes(engine::Engine& engine);

}  // namespace app
