#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/widgets.h"
#include "shell/loading_panel.h"
#include "shell/web_api.h"

namespace shell {

// The password reminder panel: asks the server to send a reminder to the typed address.
class RememberPassword : public engine::Component {
  public:
    void rememberPassword();
    engine::Routine recordarContraseñaRequest(api::Command www, LoadingPanelParts panel);

    ui::InputField* EmailInput = nullptr;
    engine::Object* LoadingPanel = nullptr;

  protected:
    void start() override;
};

// The text that the panel shows for the server's reply to a reminder.
std::string reminderOutcome(const std::string& reply);

}  // namespace shell
