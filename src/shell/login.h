#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/widgets.h"
#include "shell/loading_panel.h"
#include "shell/web_api.h"

namespace shell {

// The login panel: checks that neither field is blank, sends the login and opens the menu on success.
class Login : public engine::Component {
  public:
    void loginUser();
    engine::Routine createRequest(api::Command www, LoadingPanelParts panel, std::string email);

    ui::InputField* UsernameInput = nullptr;
    ui::InputField* PasswordInput = nullptr;
    engine::Object* LoadingPanel = nullptr;

  private:
    void onReply(const std::string& reply, const LoadingPanelParts& panel, const std::string& email);
};

inline constexpr const char* kLoginFailureLogPrefix = "Error en la petición web: ";
inline constexpr const char* kServerErrorText = "Error del servidor";

}  // namespace shell
