/*
 * Turns button presses into a scene change or a visit to Main::webSite in the in-app browser; an
 * empty scene name is ignored, and a failure is logged rather than shown.
 */
#include "shell/navigaton.h"

#include "platform/browser/in_app_browser.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "shell/main.h"

namespace shell {

void Navigaton::LoadScene(const std::string& sceneName) {
    if (sceneName.empty()) return;
    if (!engine().loadScene(sceneName)) engine().log().error("No existe la escena \"" + sceneName + "\"");
}

void Navigaton::cargarPaginaWeb() {
    if (auto opened = services::of(*this).browser().open(Main::webSite); !opened)
        engine().log().error(opened.error());
}

}  // namespace shell
