/*
 * Keeps the app's shared state in static members and drives the login screen's language selector.
 * initialise sets the addresses and empties the rest; a Main component then puts the remembered
 * choice back into its dropdown in awake and applies it in start. Applying a language records the
 * choice, fetches its messages and rewrites the dropdown and labels from them, in that order.
 * Being static, the state outlives the component, and other screens read the messages, language
 * and addresses from it.
 */
#include "shell/main.h"

#include <iterator>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/files/files.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"

namespace shell {
namespace {

struct LoginText {
    const char* key;
    const char* path;
};

// Pairs each message key with the scene path of its text. A scene object that is renamed must be
// renamed here too, or textAt logs an error and its label is not translated.
constexpr LoginText kLoginTexts[] = {
    {"tituloAplicacion", "Canvas/Background/Login/TitleApplication"},
    {"tituloIniciarSesion", "Canvas/Background/Login/Inputs/Title"},
    {"inputfieldEmail", "Canvas/Background/Login/Inputs/InputfieldEmail/Text Area/Placeholder"},
    {"inputfieldPassword", "Canvas/Background/Login/Inputs/InputfieldPassword/Text Area/Placeholder"},
    {"buttonLogin", "Canvas/Background/Login/Inputs/ButtonLogin/Text"},
    {"registerText", "Canvas/Background/Login/Inputs/RegisterText"},
    {"forgetPasswordText", "Canvas/Background/Login/Inputs/ForgetPasswordText"},
};

// Derived from the table, so a language added to kLanguages also widens the range that
// getSelectedLanguage accepts.
constexpr int kLanguageCount = static_cast<int>(std::size(kLanguages));

}  // namespace

int Web::optionSelected = 0;
std::string Web::SystemLanguage;

void Web::reset() {
    optionSelected = 0;
    SystemLanguage.clear();
}

std::string Main::dominio;
std::string Main::dominioArchivos;
std::string Main::webSite;
Messages Main::mensajes;
std::optional<std::string> Main::email;
std::vector<GPSContenidos> Main::contenidosHotspot;

void Main::initialise(const ShellSettings& settings) {
    dominio = settings.apiBase;
    dominioArchivos = settings.assetBase;
    webSite = settings.webSite;
    mensajes.clear();
    contenidosHotspot.clear();
    email.reset();
    Web::reset();
}

std::optional<std::string> Main::obtenerValor(const std::string& llave) {
    // The view points into the dictionary's buffer; the copy returned stays valid after the
    // messages are cleared or parsed again.
    const auto text = mensajes.lookup(llave);
    if (!text) return std::nullopt;
    return std::string(*text);
}

void Main::awake() {
    // start reads the dropdown's value, so the remembered choice has to be in place before it
    // runs.
    if (languageDropdown) languageDropdown->setValueWithoutNotify(Web::optionSelected);
}

void Main::start() {
    mensajes.clear();
    getSelectedLanguage();
}

void Main::getSelectedLanguage() {
    if (!languageDropdown) return;
    const int index = languageDropdown->value();
    // Guards the indexing of kLanguages: with three languages 0 to 2 pass, while -1 or 3 leaves
    // the current language untouched.
    if (index < 0 || index >= kLanguageCount) return;
    const std::string code = kLanguages[index].code;
    Web::SystemLanguage = code;
    Web::optionSelected = index;
    // The fetch blocks until it finishes, which is what lets the next line translate with the new
    // messages.
    ObtenerMensajes(code);
    changeLanguageWords(index);
}

void Main::ObtenerMensajes(const std::string& idioma) {
    auto& log = engine().log();
    const auto request =
        services::of(*this).http().getBlocking(dominioArchivos + "/idiomas/" + idioma + ".txt");
    // A failed fetch returns before the dictionary is touched: it is still empty when called from
    // start, and otherwise keeps the messages it held.
    if (request->failed()) {
        log.info(request->error());
        return;
    }
    const std::string& body = request->text();
    const auto folder = services::of(*this).privateDataFolder();
    text::Result<void> saved = files::ensureFolder(folder);
    // Written only if the folder is there. A failure of either step is just logged, since the
    // messages are parsed from the reply and not from the saved file.
    if (saved) saved = files::writeFileReplacing(folder / (idioma + ".txt"), body);
    if (!saved) log.warning("No se pudo guardar el archivo de mensajes: " + saved.error());
    // parseMessages keeps the first text of a key, so without this the former language would win
    // for every key that both files hold.
    mensajes.clear();
    parseMessages(body, mensajes);
}

// Expects a dropdown and an index already checked by getSelectedLanguage, as agregarIdiomas tests
// neither.
void Main::changeLanguageWords(int index) {
    agregarIdiomas(index);
    std::vector<std::string> llaves;
    std::vector<ui::Text*> elementos;
    for (const auto& text : kLoginTexts) {
        llaves.emplace_back(text.key);
        // A missing text is still pushed, as null, to keep both lists in step; traducirElementos
        // skips it.
        elementos.push_back(textAt(text.path));
    }
    traducirElementos(llaves, elementos);
}

// Clearing the options selects entry 0 silently; the chosen entry is restored without notifying, so the
// value-changed event bound to the language choice does not run the choice again.
void Main::agregarIdiomas(int index) {
    languageDropdown->clearOptions();
    std::vector<std::string> options;
    for (const auto& language : kLanguages)
        if (auto option = obtenerValor(language.optionKey)) options.push_back(*option);
    languageDropdown->addOptions(options);
    languageDropdown->setValueWithoutNotify(index);
    if (languageDropdown->captionText)
        languageDropdown->captionText->setText(valorOVacio(kLanguages[index].optionKey));
}

void Main::traducirElementos(const std::vector<std::string>& llaves,
                             const std::vector<ui::Text*>& elementos) {
    for (std::size_t i = 0; i < llaves.size() && i < elementos.size(); ++i) {
        // A key without a message leaves the element's present text, unlike translatePanel, which
        // blanks it.
        const auto text = mensajes.lookup(llaves[i]);
        if (text && elementos[i]) elementos[i]->setText(std::string(*text));
    }
}

ui::Text* Main::textAt(const char* path) const {
    engine::Object* object = scene().find(path);
    if (!object || !object->component<ui::Text>()) {
        engine().log().error(std::string("Falta el texto de la escena: ") + path);
        return nullptr;
    }
    return object->component<ui::Text>();
}

}  // namespace shell
