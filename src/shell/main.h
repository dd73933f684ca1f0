#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/widgets.h"
#include "shell/config.h"
#include "shell/gps_contents.h"
#include "shell/messages_file.h"

namespace shell {

// The chosen interface language, for the process.
struct Web {
    static int optionSelected;          // dropdown index 0, 1 or 2
    static std::string SystemLanguage;  // "es", "en" or "cat"; sent as the form field "lang"

    static void reset();
};

// The app-wide configuration and the login screen's language selector.
class Main : public engine::Component {
  public:
    static std::string dominio;          // web API base URL
    static std::string dominioArchivos;  // asset base URL, ending in "/uploads"
    static std::string webSite;          // the product's web site
    static Messages mensajes;
    static std::optional<std::string> email;  // the last e-mail that logged in
    static std::vector<GPSContenidos> contenidosHotspot;

    // The process's start: takes the deployment's addresses and empties the shared state.
    static void initialise(const ShellSettings& settings);

    // The message for a key, or nothing when the dictionary lacks it.
    static std::optional<std::string> obtenerValor(const std::string& llave);
    static std::string valorOVacio(const std::string& llave) { return obtenerValor(llave).value_or(""); }

    // Applies the dropdown's language: messages fetched to completion, then the panel translated.
    void getSelectedLanguage();
    void ObtenerMensajes(const std::string& idioma);
    void changeLanguageWords(int index);
    void agregarIdiomas(int index);
    static void traducirElementos(const std::vector<std::string>& llaves,
                                  const std::vector<ui::Text*>& elementos);

    ui::Dropdown* languageDropdown = nullptr;

  protected:
    void awake() override;
    void start() override;

  private:
    ui::Text* textAt(const char* path) const;
};

struct Language {
    const char* code;
    const char* optionKey;
};
inline constexpr Language kLanguages[] = {
    {"es", "spanishOption"}, {"en", "englishOption"}, {"cat", "catalanOption"}};

}  // namespace shell
