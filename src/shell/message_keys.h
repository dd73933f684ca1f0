#pragma once

#include <array>
#include <string_view>

namespace shell {

// Every key that the app looks up in a messages file. The stand-in's messages files hold each of them, and
// the tests' messages files are written from this list.
inline constexpr std::array<std::string_view, 24> kMessageKeys = {
    "tituloAplicacion",
    "tituloIniciarSesion",
    "inputfieldEmail",
    "inputfieldPassword",
    "buttonLogin",
    "registerText",
    "forgetPasswordText",
    "spanishOption",
    "englishOption",
    "catalanOption",
    "textLoading",
    "errorFieldLogin",
    "tituloRegistro",
    "inputfieldName",
    "inputfieldLastname",
    "inputfieldPasswordConfirmation",
    "buttonRegister",
    "tituloRecordarPassword",
    "botonRecordarPassword",
    "enviarCorreoPassword",
    "enviarCorreoPasswordConfirmacion",
    "errorDownload",
    "labelSeleccionar",
    "labelAnimacion",
};

}  // namespace shell
