/*
 * Checks how the login screen fetches its language messages, parses them, applies them to texts
 * and dropdown, and copes when a step fails. A test prepares the server's message file, opens the
 * login screen, may pick another language, and then compares the widgets with the state held in
 * Web and Main. That state is shared across scenes: the chosen language must survive a visit to
 * the menu and decide what is fetched on return. Replies have to be set before the login screen
 * opens or the language is picked, since that is when the file is requested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell_fixture.h"

namespace shell::testing {
namespace {

using testsupport::Reply;

// Reads the dropdown afresh, because loading a language replaces its options.
std::vector<std::string> options(testsupport::AppHarness& app) {
    return app.widget<ui::Dropdown>(kLanguageDropdown).options();
}

TEST_F(ShellTest, StartChoosesSpanishAndTranslatesTheLoginPanel) {
    openLogin();
    EXPECT_EQ(Web::SystemLanguage, "es");
    EXPECT_EQ(Web::optionSelected, 0);
    EXPECT_EQ(app().text("Canvas/Background/Login/TitleApplication"), "es tituloAplicacion");
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/InputfieldPassword/Text Area/Placeholder"),
              "es inputfieldPassword");
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/ForgetPasswordText"), "es forgetPasswordText");
    EXPECT_EQ(options(app()), (std::vector<std::string>{"Spanish es", "English es", "Catalan es"}));
    EXPECT_EQ(app().text(std::string(kLanguageDropdown) + "/Label"), "Spanish es");
    EXPECT_EQ(Main::obtenerValor("buttonLogin"), "es buttonLogin");
    // A key without a message gives no value, which callers can tell from an empty text.
    EXPECT_EQ(Main::obtenerValor("labelAnimacio"), std::nullopt);
}

TEST_F(ShellTest, PickingALanguageFetchesItOnceAndKeepsTheChoice) {
    openLogin();
    app().pick(kLanguageDropdown, 2);
    // The further frames give a repeated fetch time to show up, so the count of one also covers
    // what follows the choice.
    app().frames(3);
    EXPECT_EQ(postsTo("/uploads/idiomas/cat.txt"), 1u);
    EXPECT_EQ(Web::SystemLanguage, "cat");
    EXPECT_EQ(Web::optionSelected, 2);
    EXPECT_EQ(app().widget<ui::Dropdown>(kLanguageDropdown).value(), 2);
    EXPECT_EQ(app().text(std::string(kLanguageDropdown) + "/Label"), "Catalan cat");
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/ButtonLogin/Text"), "cat buttonLogin");

    // The device copy must match the served file exactly, not a form rebuilt from the parsed
    // messages.
    std::ifstream copy(app().dataFolder() / "private" / "cat.txt");
    std::stringstream saved;
    saved << copy.rdbuf();
    EXPECT_EQ(saved.str(), messagesFile("cat"));
}

TEST_F(ShellTest, ReturningToTheLoginScreenRestoresTheLanguageWithoutFetchingTwice) {
    openLogin();
    app().pick(kLanguageDropdown, 1);
    app().load(kMenuScene);
    EXPECT_EQ(Web::SystemLanguage, "en");
    app().load(kLoginScene);
    EXPECT_EQ(Main::obtenerValor("buttonLogin"), "en buttonLogin");  // not emptied before the screen starts
    app().frame();
    EXPECT_EQ(app().widget<ui::Dropdown>(kLanguageDropdown).value(), 1);
    // One fetch comes from the pick and one from the return to the login screen. Spanish stays at
    // one because the second start uses the kept language instead of the default.
    EXPECT_EQ(postsTo("/uploads/idiomas/en.txt"), 2u);
    EXPECT_EQ(postsTo("/uploads/idiomas/es.txt"), 1u);
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/Title"), "en tituloIniciarSesion");
}

// The panels treat an absent key differently: the login title keeps the text from the scene, while
// the register title becomes empty. An absent option shortens the dropdown, so Catalan moves up to
// second place.
TEST_F(ShellTest, MissingKeysLeaveLoginTextsAsTheSceneHasThemAndOptionsOut) {
    server_.reply("/uploads/idiomas/es.txt", {.body = "spanishOption:Castellano\ncatalanOption:Catalán\n"
                                                      "tituloRegistro:Alta\n"});
    openLogin();
    EXPECT_EQ(app().text("Canvas/Background/Login/TitleApplication"), "Brivanta");
    EXPECT_EQ(options(app()), (std::vector<std::string>{"Castellano", "Catalán"}));
    app().tap("Canvas/Background/Login/Inputs/RegisterText");
    app().frame();
    EXPECT_EQ(app().text("Canvas/Background/Register/Inputs/Title"), "Alta");
    EXPECT_EQ(app().text("Canvas/Background/Register/TitleApplication"), "");
}

TEST_F(ShellTest, TheFilesEdgeCasesReachTheLoginTexts) {
    // The byte order mark must not become part of the first key. A value ends at a second colon
    // and keeps its leading blank, giving " Brivanta". The \\n in this source is a backslash and
    // an n in the file, which the parser turns into a line break. Of two lines with the same key
    // the first wins, and the \r before \n is dropped.
    server_.reply("/uploads/idiomas/es.txt", {.body = "\xEF\xBB\xBFtituloAplicacion: Brivanta:guía\r\n"
                                                      "errorFieldLogin:Rellena\\nlos campos\r\n"
                                                      "\r\n"
                                                      "buttonLogin:Entrar\r\n"
                                                      "buttonLogin:Otra vez\r\n"
                                                      "spanishOption:Español\r\n"});
    openLogin();
    EXPECT_EQ(app().text("Canvas/Background/Login/TitleApplication"), " Brivanta");
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/ButtonLogin/Text"), "Entrar");
    EXPECT_EQ(Main::obtenerValor("errorFieldLogin"), "Rellena\nlos campos");
    EXPECT_EQ(options(app()), (std::vector<std::string>{"Español"}));
    app().tap("Canvas/Background/Login/Inputs/ButtonLogin");
    EXPECT_EQ(app().text("Canvas/Background/Login/LoadingPanel/loadingText"), "Rellena\nlos campos");
}

// Every key of the file on the first lines, filler keys up to the last line, and "errorFieldLogin" there,
// each line ended by CR alone.
std::string crOnlyFileOfLines(std::size_t lineCount) {
    std::string file;
    std::istringstream keyLines(messagesFile("es"));
    std::size_t lines = 0;
    for (std::string line; std::getline(keyLines, line);) {
        // Left out here so that the key occurs once, on the last line. The first of two equal keys
        // wins, so an earlier one would hide whether the last line was read.
        if (line.starts_with("errorFieldLogin:")) continue;
        file += line + "\r";
        ++lines;
    }
    // Stops one short to leave room for the final line. For 100,000 lines the last filler is
    // relleno99998, the key the test looks up. lineCount has to exceed the number of key lines, or
    // the result is longer than asked for.
    for (; lines + 1 < lineCount; ++lines) file += "relleno" + std::to_string(lines) + ":texto\r";
    return file + "errorFieldLogin:Rellena\\nlos campos\r";
}

TEST_F(ShellTest, AHundredThousandLinesEndedByCrAloneTranslateTheLoginPanel) {
    server_.reply("/uploads/idiomas/es.txt", {.body = crOnlyFileOfLines(100'000)});
    openLogin();
    EXPECT_EQ(app().text("Canvas/Background/Login/TitleApplication"), "es tituloAplicacion");
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/ButtonLogin/Text"), "es buttonLogin");
    EXPECT_EQ(options(app()), (std::vector<std::string>{"Spanish es", "English es", "Catalan es"}));
    EXPECT_EQ(Main::obtenerValor("relleno99998"), "texto");
    app().tap("Canvas/Background/Login/Inputs/ButtonLogin");
    EXPECT_EQ(app().text("Canvas/Background/Login/LoadingPanel/loadingText"), "Rellena\nlos campos");
}

// The new file has no name for English, so the rebuilt list holds two entries. The caption must
// stay empty and not show Catalan, which now sits at the chosen position 1, and the language still
// changes to English.
TEST_F(ShellTest, ChoosingAMissingOptionLeavesTheCaptionEmpty) {
    server_.reply("/uploads/idiomas/en.txt", {.body = "spanishOption:Spanish\ncatalanOption:Catalan\n"});
    openLogin();
    app().pick(kLanguageDropdown, 1);
    EXPECT_EQ(options(app()), (std::vector<std::string>{"Spanish", "Catalan"}));
    EXPECT_EQ(app().text(std::string(kLanguageDropdown) + "/Label"), "");
    EXPECT_EQ(Web::SystemLanguage, "en");
}

TEST_F(ShellTest, AnIndexOutsideTheLanguagesChangesNothing) {
    openLogin();
    ui::Dropdown& dropdown = app().widget<ui::Dropdown>(kLanguageDropdown);
    // A fourth entry makes index 3 selectable in the widget although no language belongs to it.
    // The single request counted below is the one from opening the screen.
    dropdown.addOptions({"Klingon"});
    app().pick(kLanguageDropdown, 3);
    EXPECT_EQ(Web::SystemLanguage, "es");
    EXPECT_EQ(Web::optionSelected, 0);
    EXPECT_EQ(server_.requests().size(), 1u);
}

// The language is still set to Spanish, but no messages arrive: scene texts stay, while the
// dropdown loses its options and caption. The failure is logged at Info level.
TEST_F(ShellTest, FailedFirstFetchKeepsSceneTextsAndEmptiesTheDropdown) {
    server_.reply("/uploads/idiomas/es.txt", {.status = 500});
    openLogin();
    EXPECT_EQ(Web::SystemLanguage, "es");
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/Title"), "Iniciar sesión");
    EXPECT_TRUE(options(app()).empty());
    EXPECT_EQ(app().text(std::string(kLanguageDropdown) + "/Label"), "");
    EXPECT_EQ(Main::obtenerValor("buttonLogin"), std::nullopt);
    EXPECT_TRUE(app().log().contains(engine::LogLevel::Info, "500"));
}

// The choice takes effect even though its file cannot be had, so the language and position say
// English while the texts and option names remain those of the Spanish file.
TEST_F(ShellTest, FailedLaterFetchKeepsThePreviousLanguagesMessages) {
    server_.reply("/uploads/idiomas/en.txt", {.status = 404});
    openLogin();
    app().pick(kLanguageDropdown, 1);
    EXPECT_EQ(Web::SystemLanguage, "en");
    EXPECT_EQ(app().widget<ui::Dropdown>(kLanguageDropdown).value(), 1);
    EXPECT_EQ(app().text("Canvas/Background/Login/Inputs/Title"), "es tituloIniciarSesion");
    EXPECT_EQ(app().text(std::string(kLanguageDropdown) + "/Label"), "English es");
}

TEST_F(ShellTest, AFailedDeviceCopyKeepsTheParsedMessages) {
    app();
    // Has to exist before the login screen opens, because the copy is written once the file has
    // been fetched. The write then fails with a warning, and the messages in memory stay usable.
    std::filesystem::create_directories(app().dataFolder() / "private" / "es.txt");  // a folder in the way
    openLogin();
    EXPECT_EQ(Main::obtenerValor("buttonLogin"), "es buttonLogin");
    EXPECT_TRUE(app().log().contains(engine::LogLevel::Warning, "mensajes"));
}

TEST_F(ShellTest, ASilentServerIsGivenUpOnWithinTheMessagesBound) {
    // The reply takes three seconds against a bound of one, so the fetch gives up first. The
    // harness is replaced before the login screen opens, because the shorter bound is passed in
    // through its settings.
    server_.reply("/uploads/idiomas/es.txt", {.body = messagesFile("es"), .delay = std::chrono::seconds(3)});
    app_ = std::make_unique<testsupport::AppHarness>(
        server_, [](app::AppSettings& settings) { settings.messagesTimeoutSeconds = 1; });
    openLogin();
    EXPECT_EQ(Main::obtenerValor("buttonLogin"), std::nullopt);
    EXPECT_TRUE(app().log().contains(engine::LogLevel::Info, "timed out"));
}

}  // namespace
}  // namespace shell::testing
