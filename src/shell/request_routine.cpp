/*
 * Runs a form post as a coroutine that polls once per frame, keeps the loading panel moving, and
 * ends in either the error text or the job's outcome.
 */
#include "shell/request_routine.h"

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"

namespace shell {

// The job comes by value, so the coroutine's frame keeps its callbacks and texts alive across
// suspensions.
engine::Routine runPanelRequest(engine::Component* owner, PanelRequest job) {
    engine::Engine& engine = owner->engine();
    job.panel.panel->setActive(false);
    const auto request = services::of(*owner).http().post(job.command.url(), job.command.form);
    job.panel.wait();
    while (!request->done()) {
        co_await engine::nextFrame();
        job.panel.turnSpinner(engine.time().deltaTime);
        job.panel.setLabel(job.progressText());
    }
    if (request->failed()) {
        engine.log().error(job.failureLogPrefix + request->error());
        job.panel.showMessage(request->error());
        co_return;
    }
    job.outcome(request->text());
}

std::string itemsOnLines(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += "\n" + item;
    return text;
}

}  // namespace shell
