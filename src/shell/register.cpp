/*
 * Translates the registration panel when it starts and sends the registration form on request.
 * realizarRegistro finds the loading panel's parts and stores them in members, RegisterOnClick
 * builds the request from the fields and those members, and onReply shows the outcome on the same
 * panel. Success stays on this screen with a message; no scene is loaded.
 */
#include "shell/register.h"

#include "platform/engine/engine.h"
#include "platform/text/strings.h"
#include "shell/login.h"
#include "shell/main.h"
#include "shell/panel_texts.h"
#include "shell/request_routine.h"

namespace shell {
namespace {

// Each entry gives the path first and the key second, the reverse of kLoginTexts in main.cpp.
constexpr PanelText kRegisterTexts[] = {
    {"Canvas/Background/Register/TitleApplication", "tituloAplicacion"},
    {"Canvas/Background/Register/Inputs/Title", "tituloRegistro"},
    {"Canvas/Background/Register/Inputs/InputfieldName/Text Area/Placeholder", "inputfieldName"},
    {"Canvas/Background/Register/Inputs/InputfieldLastname/Text Area/Placeholder", "inputfieldLastname"},
    {"Canvas/Background/Register/Inputs/InputfieldEmail/Text Area/Placeholder", "inputfieldEmail"},
    {"Canvas/Background/Register/Inputs/InputfieldPassword/Text Area/Placeholder", "inputfieldPassword"},
    {"Canvas/Background/Register/Inputs/InputfieldPasswordConfirmation/Text Area/Placeholder",
     "inputfieldPasswordConfirmation"},
    {"Canvas/Background/Register/Inputs/ButtonRegister/Text", "buttonRegister"},
    {"Canvas/Background/Register/Inputs/LoginText", "tituloIniciarSesion"},
};

}  // namespace

void Register::start() {
    // Uses the messages loaded at this moment; a language chosen later does not reach these labels
    // until start runs again.
    translatePanel(scene(), kRegisterTexts);
}

void Register::realizarRegistro() {
    const LoadingPanelParts parts = LoadingPanelParts::find(*LoadingPanel);
    // The three parts must be stored before RegisterOnClick is called, because it copies them into
    // the panel of its request.
    loadingImage = parts.spinner;
    loadingText = parts.label;
    closeLoadingImage = parts.closeIcon;
    startRoutine(RegisterOnClick());
}

engine::Routine Register::RegisterOnClick() {
    // RegisterOnClick is a plain function that returns a routine, so the fields are read at the
    // click and later edits do not alter the command.
    api::Command command =
        api::registration(nameField->text(), lastnameField->text(), emailField->text(), passwordField->text(),
                          passwordConfirmationField->text(), Web::SystemLanguage);
    return runPanelRequest(this, PanelRequest{
                                     .command = std::move(command),
                                     .panel = {LoadingPanel, loadingImage, loadingText, closeLoadingImage},
                                     .progressText = [] { return std::string("Registrando ..."); },
                                     .failureLogPrefix = kLoginFailureLogPrefix,
                                     .outcome = [this](const std::string& reply) { onReply(reply); },
                                 });
}

void Register::onReply(const std::string& reply) {
    const LoadingPanelParts panel{LoadingPanel, loadingImage, loadingText, closeLoadingImage};
    engine().log().info(reply);
    // The marker may stand anywhere in the reply, so text around it does no harm, whereas Login
    // compares the whole first item.
    if (reply.find("registro_correcto") != std::string::npos) {
        panel.showMessage("Registro correcto");
        return;
    }
    if (reply.empty()) {
        panel.showMessage(kServerErrorText);
        return;
    }
    // The reply is known not to be empty here. Dropping the last character turns "a|b|" into
    // "a|b", so the split yields no empty item at the end; going by UTF-8 character avoids cutting
    // a multi-byte one in half.
    const std::string shortened = text::dropLastUtf8Char(reply);
    engine().log().info(shortened);
    panel.showMessage(shortened.find('|') != std::string::npos ? itemsOnLines(text::split(shortened, '|'))
                                                               : shortened);
}

}  // namespace shell
