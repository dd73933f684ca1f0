#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "shell/main.h"
#include "shell/message_keys.h"
#include "shell/navigaton.h"
#include "shell/scene.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace shell::testing {

// Every key that the app looks up, in one messages file in the given language's words: "es buttonLogin",
// and for the three options "Spanish es", "English es" and "Catalan es".
inline std::string messagesFile(const std::string& tag) {
    const std::map<std::string_view, std::string> optionWords = {
        {"spanishOption", "Spanish"}, {"englishOption", "English"}, {"catalanOption", "Catalan"}};
    std::string file;
    for (const std::string_view key : kMessageKeys) {
        const auto option = optionWords.find(key);
        const std::string text =
            option == optionWords.end() ? tag + " " + std::string(key) : option->second + " " + tag;
        file += std::string(key) + ":" + text + "\n";
    }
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
