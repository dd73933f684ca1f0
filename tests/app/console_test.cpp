#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/console.h"
#include "app_fixture.h"

#include "standin_server.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(DriverTest, AnEchoedScriptReadsLikeATranscriptAndStopsAtQuit) {
    openLogin();
    std::istringstream script(
        "# Choose a language\r\n"
        "\n"
        "pick //LanguageDropdown 1\n"
        "type //InputfieldPassword s3cret\n"
        "bogus\n"
        "show //Inputs/Title\n"
        "quit\n"
        "tap //ButtonLogin\n");
    runConsole(app_.driver(), script, ConsoleMode::Echo);
    EXPECT_EQ(app_.takeOutput(),
              "# Choose a language\n"
              "> pick //LanguageDropdown 1\n"
              "> type //InputfieldPassword ******\n"
              "> bogus\n"
              "error: unknown command \"bogus\" (help lists the commands)\n"
              "> show //Inputs/Title\n"
              "LoginScene\n"
              "Title text \"Log in\"\n"
              "> quit\n");
    EXPECT_EQ(app_.widget<ui::Dropdown>(kLanguages).value(), 1);
    EXPECT_TRUE(server_.requestsTo("/server.php").empty());
}

TEST_F(DriverTest, APromptPrecedesEveryLineAndTheEndOfInputQuits) {
    openLogin();
    std::istringstream typed("frames 2\nscenes x\n");
    runConsole(app_.driver(), typed, ConsoleMode::Prompt);
    EXPECT_EQ(app_.takeOutput(), "> > error: unexpected \"x\" after scenes\n> \n");
}

struct RefusedCase {
    std::vector<const char*> arguments;
    int exitCode;
    const char* message;
};

TEST(FrontEndTest, RefusesBadSettingsAndAnUnreadableScript) {
    const std::string missing = ::testing::TempDir() + "/brivanta-no-such-script";
    const std::vector<RefusedCase> cases = {
        {{"brivanta", "--api", "http://example.org"}, 2, "brivanta: "},
        {{"brivanta", "--colour"}, 2, "brivanta: unknown flag \"--colour\"\n"},
        {{"brivanta", "--api", "http://127.0.0.1:1", "--assets", "http://127.0.0.1:1/uploads", "--script",
          missing.c_str()},
         1,
         "brivanta: cannot read the script "},
    };
    for (const auto& c : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(
            runFrontEnd(static_cast<int>(c.arguments.size()), c.arguments.data(), {in, out, err, false}),
            c.exitCode)
            << c.arguments[1];
        EXPECT_THAT(err.str(), HasSubstr(c.message));
        EXPECT_EQ(out.str(), "");
    }
}

TEST(TourTest, TheDemoTourWalksTheMainRoadThroughTheStandinServer) {
    standin::StandinServer standin({.dataDir = std::string(BRIVANTA_SOURCE_DIR) + "/data/demo"});
    standin.start();
    const std::string base = "http://127.0.0.1:" + std::to_string(standin.port());
    testsupport::LoopbackServer unused;
    testsupport::AppHarness app(unused, [&base](AppSettings& settings) {
        settings.apiBase = base;
        settings.assetBase = base + "/uploads";
    });
    app.load(shell::kLoginScene);
    app.frame();
    app.driver().setBaseFolder(std::string(BRIVANTA_SOURCE_DIR) + "/data/demo");
    std::ifstream tour(std::string(BRIVANTA_SOURCE_DIR) + "/data/demo/tour.script");
    runConsole(app.driver(), tour, ConsoleMode::Echo);
    const std::string transcript = app.takeOutput();
    for (const std::string& line : std::vector<std::string>{
             "> pick Canvas/Background/Login/Inputs/LanguageDropdown 1\n", "        Title text \"Log in\"\n",
             "placeholder \"E-mail address\"\n",
             "LanguageDropdown dropdown [\"Spanish\",\"English\",\"Catalan\"] value 1 caption \"English\"\n",
             "> wait\n> show\nMenuScene\n", "ButtonRecognition button\n", "CloudRecognition recognition on\n",
             "    ButtonTexto button\n",
             "DropdownElementos dropdown [\"Seleccionar contenido audio\",\"Historia del templo\"] value 0",
             "audio audio playing", "imageGPS raw image \"" + base + "/uploads/media/photo.jpg\"",
             "textContent text \"Basílica de Antoni Gaudí, en obras desde 1882.\"",
             "pdfViewerObj pdf Loaded url \"" + base + "/uploads/media/guide.pdf\"",
             "in-app browser \"" + base + "/uploads/media/about.html\"",
             "PositionFor2D 2D spot holds \"Augmentation\""})
        EXPECT_THAT(transcript, HasSubstr(line));
    EXPECT_THAT(transcript, Not(HasSubstr("error")));
    EXPECT_THAT(transcript, Not(HasSubstr("demo-brivanta-43")));
    EXPECT_EQ(app.engine().activeScene()->name(), shell::kRecognitionScene);
}

}  // namespace
}  // namespace app::testing
