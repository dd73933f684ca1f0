/*
 * Builds the login and menu scenes as trees of named objects and wires their buttons to
 * components. Each panel builder creates its widgets, stores their addresses in the panel's
 * component and binds the button to that component's method. buildLoginScene then links the
 * finished panels. Object names are part of the contract: translation tables, find calls and
 * console paths reach widgets by them, so a rename must be made in those places too.
 */
#include "shell/scene.h"

#include "platform/ui/builders.h"
#include "shell/login.h"
#include "shell/main.h"
#include "shell/navigaton.h"
#include "shell/register.h"
#include "shell/remember_password.h"

namespace shell {
namespace {

using engine::Object;

// A text that moves to another panel of the login screen when touched.
void addPanelLink(Object& parent, const char* name, const char* label, Object& from, Object& to) {
    ui::addText(parent, name, label);
    // addText appends the label as the parent's last child, so back() is the text just made.
    // Adding anything between the two lines would put the button on another object.
    ui::Button& link = parent.children().back()->addComponent<ui::Button>();
    // Both panels are captured by reference, so they have to live as long as the link does.
    link.onClick.bind([&from, &to] {
        from.setActive(false);
        to.setActive(true);
    });
}

ui::InputField& addPasswordField(Object& parent, const char* name, const char* placeholder) {
    ui::InputField& field = ui::addInputField(parent, name, placeholder);
    field.password = true;
    return field;
}

Object& buildLoginPanel(Object& background) {
    Object& panel = background.addChild("Login");
    ui::addText(panel, "TitleApplication", "Brivanta");
    Object& inputs = panel.addChild("Inputs");
    ui::addText(inputs, "Title", "Iniciar sesión");
    Login& login = panel.addComponent<Login>();
    login.UsernameInput = &ui::addInputField(inputs, "InputfieldEmail", "Correo electrónico");
    login.PasswordInput = &addPasswordField(inputs, "InputfieldPassword", "Contraseña");
    ui::addButton(inputs, "ButtonLogin", "Entrar").onClick.bind([&login] { login.loginUser(); });
    login.LoadingPanel = &addLoadingPanel(panel);
    return panel;
}

Object& buildRegisterPanel(Object& background) {
    Object& panel = background.addChild("Register");
    // The registration and reminder panels start hidden, which leaves login as the one visible
    // panel until a link swaps it for another.
    panel.setActive(false);
    ui::addText(panel, "TitleApplication", "Brivanta");
    Object& inputs = panel.addChild("Inputs");
    ui::addText(inputs, "Title", "Registro");
    Register& form = panel.addComponent<Register>();
    form.nameField = &ui::addInputField(inputs, "InputfieldName", "Nombre");
    form.lastnameField = &ui::addInputField(inputs, "InputfieldLastname", "Apellidos");
    form.emailField = &ui::addInputField(inputs, "InputfieldEmail", "Correo electrónico");
    form.passwordField = &addPasswordField(inputs, "InputfieldPassword", "Contraseña");
    form.passwordConfirmationField =
        &addPasswordField(inputs, "InputfieldPasswordConfirmation", "Repetir contraseña");
    ui::addButton(inputs, "ButtonRegister", "Registrarse").onClick.bind([&form] { form.realizarRegistro(); });
    form.LoadingPanel = &addLoadingPanel(panel);
    return panel;
}

Object& buildReminderPanel(Object& background) {
    Object& panel = background.addChild("ForgetPassword");
    panel.setActive(false);
    ui::addText(panel, "TitleApplication", "Brivanta");
    Object& inputs = panel.addChild("Inputs");
    ui::addText(inputs, "Title", "Recordar contraseña");
    RememberPassword& reminder = panel.addComponent<RememberPassword>();
    reminder.EmailInput = &ui::addInputField(inputs, "InputfieldEmail", "Correo electrónico");
    ui::addButton(inputs, "ButtonForgetPassword", "Enviar").onClick.bind([&reminder] {
        reminder.rememberPassword();
    });
    reminder.LoadingPanel = &addLoadingPanel(panel);
    return panel;
}

}  // namespace

// The scene name is copied into the callback because the tap comes long after this call has
// returned.
void addNavigationButton(engine::Object& parent, const char* name, const char* label, std::string sceneName) {
    ui::Button& button = ui::addButton(parent, name, label);
    Navigaton& navigation = button.object().addComponent<Navigaton>();
    button.onClick.bind([&navigation, sceneName] { navigation.LoadScene(sceneName); });
}

engine::Object& addLoadingPanel(engine::Object& parent) {
    Object& panel = parent.addChild("LoadingPanel");
    panel.setActive(false);
    // The order of these three additions gives the child indexes 0, 1 and 2 stated in the header,
    // so a new child belongs after them.
    ui::addImage(panel, "loadingImage", "spinner");
    ui::addText(panel, "loadingText");
    ui::Image& close = ui::addImage(panel, "closeLoadingImage", "close");
    // Closing just hides the panel. It does not cancel a request, whose routine goes on polling
    // until the reply arrives.
    close.object().addComponent<ui::Button>().onClick.bind([&panel] { panel.setActive(false); });
    return panel;
}

void buildLoginScene(engine::Scene& scene) {
    Object& canvas = scene.addObject("Canvas");
    Object& background = canvas.addChild("Background");
    // All three panels must exist before the first link is added, since a link holds references to
    // both of its ends.
    Object& login = buildLoginPanel(background);
    Object& registration = buildRegisterPanel(background);
    Object& reminder = buildReminderPanel(background);

    // The result of find is dereferenced unchecked; it relies on each panel builder having added a
    // child named "Inputs".
    Object& inputs = *login.find("Inputs");
    addPanelLink(inputs, "RegisterText", "Crear una cuenta", login, registration);
    addPanelLink(inputs, "ForgetPasswordText", "¿Has olvidado la contraseña?", login, reminder);
    ui::Dropdown& languages = ui::addDropdown(inputs, "LanguageDropdown", {"Español", "English", "Català"});
    addPanelLink(*registration.find("Inputs"), "LoginText", "Iniciar sesión", registration, login);
    addPanelLink(*reminder.find("Inputs"), "LoginText", "Iniciar sesión", reminder, login);

    Main& main = canvas.addComponent<Main>();
    main.languageDropdown = &languages;
    // The new index is dropped because getSelectedLanguage takes no argument; Main is given the
    // dropdown itself, set before the handler is bound.
    languages.onValueChanged.bind([&main](int) { main.getSelectedLanguage(); });
}

void buildMenuScene(engine::Scene& scene) {
    Object& menu = scene.addObject("Canvas").addChild("Background").addChild("Menu");
    ui::addText(menu, "Title", "Brivanta");
    addNavigationButton(menu, "ButtonRecognition", "Reconocimiento", kRecognitionScene);
    addNavigationButton(menu, "ButtonGPS", "Explorar con GPS", kGpsScene);
    addNavigationButton(menu, "ButtonCreatePoi", "Crear punto de interés", kCreatePoiScene);
    ui::Button& web = ui::addButton(menu, "ButtonWeb", "Sitio web");
    // This button gets its own Navigaton and skips addNavigationButton, because its tap calls
    // cargarPaginaWeb and loads no scene by name.
    Navigaton& navigation = web.object().addComponent<Navigaton>();
    web.onClick.bind([&navigation] { navigation.cargarPaginaWeb(); });
}

// Hands the engine the two builders of this module under their scene names. The scenes behind the
// menu's first three buttons are not registered here.
void registerShellScenes(engine::Engine& engine) {
    engine.registerScene(kLoginScene, buildLoginScene);
    engine.registerScene(kMenuScene, buildMenuScene);
}

}  // namespace shell
