#include "shell/request_routine.h"

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"

namespace shell {

engine::Routine runPanelRequest(engine::Component* owner, PanelRequest spec) {
    engine::Engine& engine = owner->engine();
    spec.panel.panel->setActive(false);
    const auto request = engine.services().http->post(spec.url, spec.form);
    spec.panel.wait();
    while (!request->done()) {
        co_await engine::nextFrame();
        spec.panel.turnSpinner(engine.time().deltaTime);
        spec.panel.setLabel(spec.progressText());
    }
    if (request->failed()) {
        engine.log().error(spec.failureLogPrefix + request->error());
        spec.panel.showMessage(request->error());
        co_return;
    }
    spec.outcome(request->text());
}

std::string itemsOnLines(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += "\n" + item;
    return text;
}

}  // namespace shell
