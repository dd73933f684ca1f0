#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/main.h"
#include "shell/navigaton.h"
#include "shell/scene.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace shell::testing {

// The login screen's and panels' keys in one messages file, in the given language's words.
inline std::string messagesFile(const std::string& tag) {
    std::string file;
    for (const char* key : {"tituloAplicacion", "tituloIniciarSesion", "inputfieldEmail", "inputfieldPassword",
                            "buttonLogin", "registerText", "forgetPasswordText", "textLoading", "errorFieldLogin",
                            "tituloRegistro", "inputfieldName", "inputfieldLastname",
                            "inputfieldPasswordConfirmation", "buttonRegister", "tituloRecordarPassword",
                            "botonRecordarPassword", "enviarCorreoPassword", "enviarCorreoPasswordConfirmacion"})
        file += std::string(key) + ":" + tag + " " + key + "\n";
    file += "spanishOption:Spanish " + tag + "\nenglishOption:English " + tag + "\ncatalanOption:Catalan " + tag + "\n";
    return file;
}

inline const char* const kLogin = "Canvas/Background/Login";
inline const char* const kLoginInputs = "Canvas/Background/Login/Inputs";
inline const char* const kLanguageDropdown = "Canvas/Background/Login/Inputs/LanguageDropdown";

// The app on a loopback server that publishes a messages file for each language.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        for (const char* code : {"es", "en", "cat"})
            server_.reply(std::string("/uploads/idiomas/") + code + ".txt", {.body = messagesFile(code)});
    }

    testsupport::AppHarness& app() {
        if (!app_) app_ = std::make_unique<testsupport::AppHarness>(server_);
        return *app_;
    }
    // Opens the login screen and runs its first frame, which chooses the language.
    void openLogin() {
        app().load(kLoginScene);
        app().frame();
    }
    std::size_t postsTo(const std::string& path) const { return server_.requestsTo(path).size(); }

    testsupport::LoopbackServer server_;
    std::unique_ptr<testsupport::AppHarness> app_;
};

}  // namespace shell::testing
