#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "shell/loading_panel.h"
#include "shell/web_api.h"

namespace shell {

// A form post that makes the user wait on a loading panel: the panel shows the spinner while the reply
// is awaited, then either the failure (logged at error level) or the request's own outcome.
struct PanelRequest {
    api::Command command;
    LoadingPanelParts panel;
    std::function<std::string()> progressText;  // written on every resumption
    std::string failureLogPrefix;
    std::function<void(const std::string& reply)> outcome;
};

engine::Routine runPanelRequest(engine::Component* owner, PanelRequest request);

// The line-per-item form in which several messages from the server are shown: each item preceded by a
// line break.
std::string itemsOnLines(const std::vector<std::string>& items);

}  // namespace shell
