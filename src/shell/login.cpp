/*
 * Carries a login from the button press to the menu scene. loginUser refuses blank fields,
 * createRequest hands the command to runPanelRequest, and onReply reads the server's text. The
 * e-mail is passed along by value, so editing the field during the request does not change what
 * ends up in Main::email.
 */
#include "shell/login.h"

#include "platform/engine/engine.h"
#include "platform/text/strings.h"
#include "shell/main.h"
#include "shell/request_routine.h"

namespace shell {

void Login::loginUser() {
    const std::string email = UsernameInput->text();
    const std::string password = PasswordInput->text();
    const LoadingPanelParts panel = LoadingPanelParts::find(*LoadingPanel);
    // wait() leaves the label alone, so its text is set before the routine starts.
    panel.setLabel(Main::valorOVacio("textLoading"));
    if (text::isBlank(email) || text::isBlank(password)) {
        panel.showMessage(Main::valorOVacio("errorFieldLogin"));
        return;
    }
    startRoutine(createRequest(api::login(email, password, Web::SystemLanguage), panel, email));
}

engine::Routine Login::createRequest(api::Command www, LoadingPanelParts panel, std::string email) {
    // The outcome copies the panel and e-mail because it runs after this call has returned; it
    // also holds `this`, so the component must still exist when the reply arrives.
    return runPanelRequest(
        this, PanelRequest{
                  .command = std::move(www),
                  .panel = panel,
                  .progressText = [] { return std::string("Iniciando sesión ..."); },
                  .failureLogPrefix = kLoginFailureLogPrefix,
                  .outcome = [this, panel, email](const std::string& reply) { onReply(reply, panel, email); },
              });
}

void Login::onReply(const std::string& reply, const LoadingPanelParts& panel, const std::string& email) {
    const std::string trimmed = text::trim(reply);
    if (trimmed.empty()) {
        panel.showMessage(kServerErrorText);
        return;
    }
    const auto items = text::split(trimmed, '|');
    // Only the whole first item counts as success: "login_correcto|x" passes, "login_correcto2" is
    // shown as a message.
    if (items.front() == "login_correcto") {
        panel.hide();
        Main::email = email;
        engine().loadScene("MenuScene");
        return;
    }
    panel.showMessage(itemsOnLines(items));
}

}  // namespace shell
