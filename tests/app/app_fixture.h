#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/scene.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace app::testing {

inline constexpr const char* kInputs = "Canvas/Background/Login/Inputs";
inline constexpr const char* kLanguages = "Canvas/Background/Login/Inputs/LanguageDropdown";

// The login panel's words: a line break, quotes and letters beyond ASCII.
inline constexpr const char* kEnglish =
    "tituloAplicacion:Brivanta\n"
    "tituloIniciarSesion:Log in\n"
    "inputfieldEmail:E-mail \"address\"\n"
    "inputfieldPassword:Contraseña\n"
    "buttonLogin:Enter\n"
    "registerText:Sign up\n"
    "forgetPasswordText:Forgot it?\n"
    "spanishOption:Español\n"
    "englishOption:English\n"
    "catalanOption:Català\n"
    "textLoading:Loading\n"
    "errorFieldLogin:Type both\\nfields\n";

// The whole app on a loopback server that publishes the login panel's messages and accepts every login,
// driven through the harness's Driver.
class DriverTest : public ::testing::Test {
  protected:
    DriverTest() {
        for (const char* code : {"es", "en", "cat"})
            server_.reply(std::string("/uploads/idiomas/") + code + ".txt", {.body = kEnglish});
        server_.reply("/server.php", {.body = "login_correcto"});
    }

    void openLogin() {
        app_.load(shell::kLoginScene);
        app_.frame();
        app_.takeOutput();
    }
    // Runs a command line and returns what it printed.
    std::string run(const std::string& line) {
        EXPECT_TRUE(app_.driver().execute(line)) << line;
        return app_.takeOutput();
    }
    std::string sceneName() { return app_.engine().activeScene()->name(); }

    testsupport::LoopbackServer server_;
    testsupport::AppHarness app_{server_};
};

}  // namespace app::testing
