/*
 * Labels the reminder panel, posts the typed address and puts the server's answer on the loading
 * panel. A tap reaches rememberPassword, which either stops on an empty field or starts the
 * routine. runPanelRequest then drives the request and hands a reply that did not fail to
 * reminderOutcome.
 */
#include "shell/remember_password.h"

#include "platform/text/strings.h"
#include "shell/login.h"
#include "shell/main.h"
#include "shell/panel_texts.h"
#include "shell/request_routine.h"

namespace shell {
namespace {

constexpr PanelText kReminderTexts[] = {
    {"Canvas/Background/ForgetPassword/TitleApplication", "tituloAplicacion"},
    {"Canvas/Background/ForgetPassword/Inputs/Title", "tituloRecordarPassword"},
    {"Canvas/Background/ForgetPassword/Inputs/InputfieldEmail/Text Area/Placeholder", "inputfieldEmail"},
    {"Canvas/Background/ForgetPassword/Inputs/ButtonForgetPassword/Text", "botonRecordarPassword"},
    {"Canvas/Background/ForgetPassword/Inputs/LoginText", "tituloIniciarSesion"},
};

}  // namespace

void RememberPassword::start() {
    translatePanel(scene(), kReminderTexts);
}

void RememberPassword::rememberPassword() {
    const std::string email = EmailInput->text();
    const LoadingPanelParts panel = LoadingPanelParts::find(*LoadingPanel);
    if (email.empty()) {
        // No request is made for an empty field; the message is the text under the same key that
        // labels the field's placeholder.
        panel.showMessage(Main::valorOVacio("inputfieldEmail"));
        return;
    }
    startRoutine(recordarContraseñaRequest(api::passwordReminder(email, Web::SystemLanguage), panel));
}

engine::Routine RememberPassword::recordarContraseñaRequest(api::Command www, LoadingPanelParts panel) {
    return runPanelRequest(
        this, PanelRequest{
                  .command = std::move(www),
                  .panel = panel,
                  .progressText = [] { return Main::valorOVacio("enviarCorreoPassword"); },
                  .failureLogPrefix = "Error de petición:",
                  .outcome = [panel](const std::string& reply) { panel.showMessage(reminderOutcome(reply)); },
              });
}

std::string reminderOutcome(const std::string& reply) {
    // The comparison uses the trimmed reply, so "success" followed by a line break still counts as
    // success, and a reply of blanks alone ends as kServerErrorText.
    const std::string trimmed = text::trim(reply);
    if (trimmed == "success") return Main::valorOVacio("enviarCorreoPasswordConfirmacion");
    if (trimmed.empty()) return kServerErrorText;
    return trimmed;
}

}  // namespace shell
