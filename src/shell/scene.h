#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace shell {

inline constexpr const char* kLoginScene = "LoginScene";
inline constexpr const char* kMenuScene = "MenuScene";
inline constexpr const char* kRecognitionScene = "RecognitionScene";
inline constexpr const char* kGpsScene = "GPSScene";
inline constexpr const char* kCreatePoiScene = "CreatePoiScene";

// The login screen: the login, registration and reminder panels under "Canvas/Background".
void buildLoginScene(engine::Scene& scene);
// The menu: a button for each screen and one for the web site.
void buildMenuScene(engine::Scene& scene);
// A button that loads a scene by name.
void addNavigationButton(engine::Object& parent, const char* name, const char* label, std::string sceneName);

// A loading panel: 0 spinner, 1 label, 2 close icon (which hides the panel when touched).
engine::Object& addLoadingPanel(engine::Object& parent);

void registerShellScenes(engine::Engine& engine);

}  // namespace shell
