#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/console.h"
#include "app_fixture.h"
#include "gps/contenido_gps.h"
#include "support/fifo_guard.h"
#include "support/outside_listener.h"

#include "standin_server.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The script packs several rules into one transcript. The carriage return of the first line is
// dropped, the blank line prints nothing, a comment is echoed without the "> " and the password is
// masked in the echo. The unknown command prints an error and the script goes on, whereas quit
// ends it: the transcript stops there, with no echo of the tap that follows.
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

// In prompt mode the typed lines are not echoed, so the expected text is prompts and output alone.
// The first "> " belongs to "frames 2", which prints nothing; the second is followed by the error
// for "scenes x"; the third meets the end of input, which closes the line with a line break.
TEST_F(DriverTest, APromptPrecedesEveryLineAndTheEndOfInputQuits) {
    openLogin();
    std::istringstream typed("frames 2\nscenes x\n");
    runConsole(app_.driver(), typed, ConsoleMode::Prompt);
    EXPECT_EQ(app_.takeOutput(), "> > error: unexpected \"x\" after scenes\n> \n");
}

// A line past the bound runs nothing, whatever it holds; its error gives its length and quotes only its
// first few characters, and the console goes on with the next line.
TEST_F(DriverTest, ALinePastTheBoundIsRefusedWithItsLengthAndAShortPrefix) {
    openLogin();
    // The command and its trailing space take 23 bytes, so with 100 letters the line holds the 123
    // bytes that the error reports. The next line ends in a carriage return and a line feed and is
    // still reported as 200 bytes, so neither of them is counted.
    const std::string typed = "type //InputfieldEmail " + std::string(100, 'a');
    const std::string unknown = std::string(200, 'z');
    std::istringstream script(typed + "\n" + unknown + "\r\n" + "show //Inputs/Title\n" +
                              std::string(64, 'b') + "\n");
    // The limit of 64 is inclusive: the last line holds exactly 64 bytes, so it is echoed and run,
    // and fails merely as an unknown command. A refused line is not echoed; its error appears
    // without a "> " line before it.
    runConsole(app_.driver(), script, ConsoleMode::Echo, 64);
    EXPECT_EQ(app_.takeOutput(),
              "error: the line holds 123 bytes, more than console_line_limit (64); it begins " +
                  quotedPrefix(typed.substr(0, 64)) +
                  ", and nothing of it ran\n"
                  "error: the line holds 200 bytes, more than console_line_limit (64); it begins \"" +
                  std::string(64, 'z') +
                  "\", and nothing of it ran\n"
                  "> show //Inputs/Title\n"
                  "LoginScene\n"
                  "Title text \"Log in\"\n"
                  "> " +
                  std::string(64, 'b') + "\nerror: unknown command \"" + std::string(64, 'b') +
                  "\" (help lists the commands)\n");
    // The first refused line would have filled this field, so an empty text shows that not even
    // its first 64 bytes were run.
    EXPECT_EQ(app_.widget<ui::InputField>(std::string(kInputs) + "/InputfieldEmail").text(), "");
}

TEST_F(DriverTest, AnErrorQuotesOnlyAShortPrefixOfWhatWasTyped) {
    openLogin();
    const std::string name(5000, 'q');
    // run also expects execute to return true, so a command that fails reports its error in the
    // output and not through the return value.
    EXPECT_EQ(run(name), "error: unknown command \"" + std::string(kQuotedPrefixBytes, 'q') +
                             "\"... (help lists the commands)\n");
    // The quoted prefix counts the two slashes as well, which leaves room for kQuotedPrefixBytes -
    // 2 letters of the name.
    EXPECT_EQ(run("show //" + name),
              "error: no object at \"//" + std::string(kQuotedPrefixBytes - 2, 'q') + "\"...\n");
    // A cut never splits a character: "é" is two bytes.
    std::string wide = "x";
    // The text is one byte followed by two-byte letters, so every letter starts at an odd offset.
    // The first 79 bytes are "x" and 39 whole letters; an 80th byte would be the first half of the
    // next letter, so the cut falls before it.
    for (int i = 0; i < 60; ++i) wide += "é";
    EXPECT_EQ(quotedPrefix(wide), text::quoted(wide.substr(0, 79)) + "...");
    EXPECT_EQ(quotedPrefix("short"), "\"short\"");
}

// Server text in the log and a script's own lines reach the terminal with their control characters
// escaped: no forged log line, no terminal title.
TEST_F(DriverTest, LogAndTheEchoEscapeControlCharacters) {
    openLogin();
    // Prints whatever loading the scene has logged, so that the next log command is expected to
    // show the new entry alone.
    run("log");
    app_.engine().log().info("GPS row \"Casa\\n\"\n[error] forged\x1b]0;title\x07 done \xff");
    EXPECT_EQ(run("log"),
              "[info] GPS row \"Casa\\n\"\\n[error] forged\\u001b]0;title\\u0007 done \xef\xbf\xbd\n");

    // Control characters can come back by three ways here: the echo of a comment, the echo of a
    // command and the path quoted in an error. Each of them must escape.
    std::istringstream script("# a title \x1b]0;owned\x07\nshow //Inputs/Title \x1b[2J\n");
    runConsole(app_.driver(), script, ConsoleMode::Echo);
    EXPECT_EQ(app_.takeOutput(),
              "# a title \\u001b]0;owned\\u0007\n"
              "> show //Inputs/Title \\u001b[2J\n"
              "error: no object at \"//Inputs/Title \\u001b[2J\"\n");
}

// The front end run on a script and a settings file of a temporary folder, against a loopback server
// that knows no account.
class ScriptRun {
  public:
    ScriptRun() { server_.reply("/RidezSQL.php", {.body = "no existe"}); }

    void write(const char* name, const std::string& content) {
        // Binary mode keeps line endings exactly as the test wrote them. The temporary stream
        // closes at the end of the statement, so the file is complete before play reads it.
        std::ofstream(folder_.path() / name, std::ios::binary) << content;
    }
    // Plays "tour.script" with the settings of "brivanta.ini"; returns what it printed.
    std::string play() {
        const std::string api = server_.base(), assets = server_.base() + "/uploads";
        const std::string data = (folder_.path() / "private").string();
        const std::string config = (folder_.path() / "brivanta.ini").string();
        const std::string script = (folder_.path() / "tour.script").string();
        // The array borrows the characters of the strings above, which is why each value is a
        // named local that outlives the call. The count of 11 passed below must follow any change
        // to this list.
        const char* arguments[] = {"brivanta",     "--api",      api.c_str(),   "--assets",
                                   assets.c_str(), "--data-dir", data.c_str(),  "--config",
                                   config.c_str(), "--script",   script.c_str()};
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(runFrontEnd(11, arguments, {in, out, err, false}), 0) << err.str();
        return out.str();
    }

  private:
    testsupport::LoopbackServer server_;
    testsupport::TempFolder folder_;
};

// After the cap is passed, the metadata lines up to the closing "." are read and dropped: none runs as a
// command, and the console goes on after the ".".
TEST(FrontEndTest, MetadataPastItsCapRunsNoneOfItsLines) {
    ScriptRun run;
    run.write("brivanta.ini", "metadata_file_limit = 16\nconsole_line_limit = 40\n");
    // The first metadata block passes its cap of 16 bytes at the second line, since "texto:hola"
    // and "texto:adios" already make 21. The lines after it, among them "scenes", "quit" and one
    // of 50 bytes, are then read up to the "." without running. The second block opens with a line
    // of 41 bytes, one more than console_line_limit allows, so the error names that limit instead.
    run.write("tour.script",
              "open RecognitionScene\nwait\nrecognise Casa -\ntexto:hola\ntexto:adios\nscenes\n" +
                  std::string(50, 'x') + "\nquit\n.\nrecognise Casa -\n" + std::string(41, 'y') +
                  "\nscenes\n.\nshow CloudRecognition\n");
    const std::string out = run.play();
    // Metadata lines are echoed without a "> ", and the error follows the closing ".". The lines
    // of 50 and 41 bytes are missing from the echo. The last command shows that the console reads
    // commands again after each block.
    EXPECT_THAT(out, HasSubstr("> recognise Casa -\ntexto:hola\ntexto:adios\nscenes\nquit\n.\n"
                               "error: the metadata holds more than 16 bytes (the setting "
                               "metadata_file_limit)\n"
                               "> recognise Casa -\nscenes\n.\n"
                               "error: the line holds 41 bytes, more than console_line_limit (40); it "
                               "begins \"" +
                               std::string(40, 'y') +
                               "\", and nothing of it ran\n"
                               "> show CloudRecognition\n"));
    EXPECT_THAT(out, Not(HasSubstr("MenuScene\n"))) << "scenes ran";
    EXPECT_THAT(out, HasSubstr("recognition on")) << "quit ran, or the screen heard the metadata";
}

TEST(FrontEndTest, AScriptThatIsNotARegularFileIsRefusedAtOnce) {
    testsupport::TempFolder folder;
    const auto fifo = testsupport::makeFifo(folder.path() / "tour.script");
    const char* arguments[] = {"brivanta", "--script", fifo.c_str()};
    std::istringstream in;
    std::ostringstream out, err;
    // Opening a FIFO for reading normally blocks until a writer appears, so the front end runs
    // beside a helper that reports whether it returned by itself. Without that, a regression would
    // hang the test instead of failing it.
    const auto [code, returned] = testsupport::runBeside(fifo, [&] {
        return runFrontEnd(3, arguments, {in, out, err, false});
    });
    EXPECT_TRUE(returned) << "the script's FIFO was waited on";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.str(), "brivanta: cannot read the script " + fifo.string() + ": cannot open " +
                             fifo.string() + ": not a regular file\n");
}

// The password of a login goes to no address off the loopback in clear text: the redirect is refused
// before anything reaches it, and the failure names it.
TEST_F(DriverTest, ALoginRedirectedToPlainHttpOffTheLoopbackSendsNothingThere) {
    const testsupport::OutsideListener outside;
    if (!outside.available()) GTEST_SKIP() << "this machine has no address off the loopback";
    // Replaces the fixture's accepting reply, so it has to be set before the tap. Status 307 tells
    // a client to repeat the same method and body at the new address, so following it would post
    // the password there.
    server_.reply("/server.php", {.status = 307, .headers = {{"Location", outside.base() + "/capture"}}});
    openLogin();
    run("type //InputfieldEmail ana@example.org");
    run("type //InputfieldPassword secreto");
    run("tap //ButtonLogin");
    EXPECT_EQ(run("wait"), "");
    EXPECT_FALSE(outside.reached());
    EXPECT_EQ(sceneName(), shell::kLoginScene);
    // Exactly one request shows that the login did reach the loopback server and that the refused
    // redirect did not lead to a second attempt.
    EXPECT_EQ(server_.requestsTo("/server.php").size(), 1u);
    EXPECT_THAT(run("log"), HasSubstr("The redirect to " + outside.base() +
                                      "/capture was refused: only https, or plain http on a loopback host, "
                                      "may be reached\n"));
}

// One run of the front end that must fail. The arguments are borrowed pointers, so any string
// behind them has to outlive the case; a null settingsFile means that the run gets no --config
// flag.
struct RefusedCase {
    std::vector<const char*> arguments;
    int exitCode;
    const char* message;
    const char* settingsFile = nullptr;  // passed as --config when set
};

TEST(FrontEndTest, RefusesBadSettingsAndAnUnreadableScript) {
    const std::string missing = ::testing::TempDir() + "/brivanta-no-such-script";
    const std::string config = ::testing::TempDir() + "/brivanta-refused.ini";
    const std::vector<RefusedCase> cases = {
        {{"brivanta", "--api", "http://example.org"}, 2, "brivanta: "},
        {{"brivanta", "--colour"}, 2, "brivanta: unknown flag \"--colour\"\n"},
        {{"brivanta", "--api", "http://127.0.0.1:1", "--assets", "http://127.0.0.1:1/uploads", "--script",
          missing.c_str()},
         1,
         "brivanta: cannot read the script "},
        {{"brivanta"},
         2,
         "brivanta: The setting \"video_short_link_domain\" is empty\n",
         "video_short_link_domain =\n"},
        {{"brivanta"},
         2,
         "brivanta: The setting \"model_service_domain\" is not a host name (labels of letters, digits and "
         "hyphens joined by dots): sketchfab.com/models\n",
         "model_service_domain = sketchfab.com/models\n"},
        {{"brivanta"},
         2,
         "line 2: setting \"api_timeout\" is not a positive number of seconds: 0\n",
         "# bounds\napi_timeout = 0\n"},
        {{"brivanta"},
         2,
         "line 1: setting \"download_limit\" is not a positive number of bytes: -1\n",
         "download_limit = -1\n"},
        {{"brivanta"},
         2,
         "line 1: setting \"log_lines\" is not a positive number of lines: many\n",
         "log_lines = many\n"},
        {{"brivanta"},
         2,
         "brivanta: The setting \"console_line_limit\" (1000) must be at least metadata_file_limit (1001)\n",
         "console_line_limit = 1000\nmetadata_file_limit = 1001\n"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> arguments = c.arguments;
        if (c.settingsFile) {
            // Opening the stream truncates the file, so each case sees its own settings and none
            // from the case before. The file is closed again before the front end reads it.
            std::ofstream(config) << c.settingsFile;
            arguments.insert(arguments.end(), {"--config", config.c_str()});
        }
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(runFrontEnd(static_cast<int>(arguments.size()), arguments.data(), {in, out, err, false}),
                  c.exitCode)
            << (c.settingsFile ? c.settingsFile : c.arguments.back());
        EXPECT_THAT(err.str(), HasSubstr(c.message));
        // Every refusal goes to the error stream alone, which keeps the normal output empty for
        // whoever reads it.
        EXPECT_EQ(out.str(), "");
    }
}

TEST(FrontEndTest, HelpPrintsTheFlagsAndEverySettingWithItsDefault) {
    const char* arguments[] = {"brivanta", "--help"};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runFrontEnd(2, arguments, {in, out, err, false}), 0);
    EXPECT_EQ(err.str(), "");
    const std::string usage = out.str();
    EXPECT_TRUE(usage.starts_with("usage: brivanta [--api URL]")) << usage;
    // Most entries start with a line break and two spaces and end with a line break, so they pin
    // the whole line: "log_lines = 1000" would not match a default of 10000. The gallery entry
    // starts in the middle of a line because the folder before it depends on the machine. The
    // default console_line_limit, 2097152, is twice metadata_file_limit, which satisfies the rule
    // that it be at least as large.
    for (const char* line : {"\n  --config FILE ",
                             "\n  --script FILE ",
                             "\n  --help ",
                             "brivanta.ini",
                             "\n  api_base = http://127.0.0.1:8080\n",
                             "\n  connect_timeout = 15\n",
                             "\n  api_timeout = 60\n",
                             "\n  download_timeout = 600\n",
                             "\n  low_speed_limit = 1024\n",
                             "\n  low_speed_time = 30\n",
                             "\n  messages_timeout = 10\n",
                             "\n  api_reply_limit = 4194304\n",
                             "\n  download_limit = 268435456\n",
                             "\n  model_service_domain = sketchfab.com\n",
                             "\n  video_short_link_domain = youtu.be\n",
                             "\n  log_lines = 1000\n",
                             "\n  metadata_file_limit = 1048576\n",
                             "\n  console_line_limit = 2097152\n",
                             "\n  gpx_file_limit = 16777216\n",
                             "\n  gpx_max_points = 100000\n",
                             "\n  gpx_max_span = 86400\n",
                             "\n  ca_file = \n",
                             "\n  max_texture_size = 4096\n",
                             "/gallery\n      the device's picture gallery",
                             "\n  camera_image = \n"})
        EXPECT_THAT(usage, HasSubstr(line));
}

TEST(FrontEndTest, TheSettingsFileBoundsTheConsolesLogAndMetadata) {
    ScriptRun run;
    run.write("brivanta.ini", "log_lines = 1\nmetadata_file_limit = 4\n");
    // The file holds 10 bytes against a limit of 4. The script names it without a folder, and the
    // error about its size shows that it was found beside the script.
    run.write("target.txt", "texto:hola");
    run.write("tour.script",
              "open RecognitionScene\nwait\nrecognise Casa target.txt\n"
              "log\n");
    const std::string out = run.play();
    EXPECT_THAT(out, HasSubstr("> recognise Casa target.txt\n"
                               "error: the metadata file \"target.txt\" holds more than 4 bytes (the "
                               "setting metadata_file_limit)\n"));
    // The number of dropped lines is left open, since it depends on how much the run logs. The "["
    // after the notice is the start of the one line that is kept.
    EXPECT_THAT(out, HasSubstr("> log\n("));
    EXPECT_THAT(out, HasSubstr(" earlier lines left out: the log keeps the latest 1)\n["));
}

// The console playing a demo script against the stand-in server, every service pointed at it.
class TourTest : public ::testing::Test {
  protected:
    // The transcript of the script in data/demo.
    std::string play(const std::string& script) {
        // BRIVANTA_SOURCE_DIR has to be defined by the build as a string literal, because it is
        // turned into a std::string here.
        std::ifstream tour(std::string(BRIVANTA_SOURCE_DIR) + "/data/demo/" + script);
        return play(tour);
    }

    // The login, the recognition of the demo target and its model page of the hosting service, up to the
    // `wait` after the pick.
    static constexpr const char* kHostedModel =
        "type Canvas/Background/Login/Inputs/InputfieldEmail demo@brivanta.test\n"
        "type Canvas/Background/Login/Inputs/InputfieldPassword demo-brivanta-43\n"
        "tap Canvas/Background/Login/Inputs/ButtonLogin\n"
        "wait\n"
        "tap Canvas/Background/Menu/ButtonRecognition\n"
        "recognise \"Sagrada Familia1\" targets/sagrada-familia.txt\n"
        "tap Canvas/MenuOptions/Buttons/ButtonModelo\n"
        "wait\n"
        "pick Canvas/DropdownElementos 2\n"
        "wait\n";
    // The transcript of a script's text, with `adjust` applied to the settings.
    std::string playText(const std::string& script, const std::function<void(AppSettings&)>& adjust = {}) {
        // The change must be stored before play, which applies it while it sets up the app. The
        // default argument clears the change of an earlier call.
        adjust_ = adjust;
        std::istringstream text(script);
        return play(text);
    }
    std::string play(std::istream& script) {
        standin_.start();
        base_ = "http://127.0.0.1:" + std::to_string(standin_.port());
        app_ = std::make_unique<testsupport::AppHarness>(unused_, [this](AppSettings& settings) {
            settings.apiBase = base_;
            settings.assetBase = base_ + "/uploads";
            settings.modelServiceBase = base_ + "/model-service";
            settings.directionsBase = base_ + "/directions/json";
            settings.walkingDirectionsBase = base_ + "/walking/directions/v5/mapbox/walking";
            if (adjust_) adjust_(settings);
        });
        app_->load(shell::kLoginScene);
        app_->frame();
        // Scripts name their files relative to the demo folder, such as
        // targets/sagrada-familia.txt, so the folder must be set before the script runs.
        app_->driver().setBaseFolder(std::string(BRIVANTA_SOURCE_DIR) + "/data/demo");
        runConsole(app_->driver(), script, ConsoleMode::Echo);
        return app_->takeOutput();
    }

    std::function<void(AppSettings&)> adjust_;
    // Members are destroyed in reverse order, so the app declared last goes first and the servers
    // it talks to are still there while it shuts down.
    standin::StandinServer standin_{{.dataDir = std::string(BRIVANTA_SOURCE_DIR) + "/data/demo"}};
    std::string base_;
    testsupport::LoopbackServer unused_;
    std::unique_ptr<testsupport::AppHarness> app_;
};

TEST_F(TourTest, TheDemoTourWalksTheMainRoadThroughTheStandinServer) {
    const std::string transcript = play("tour.script");
    // The list is a vector of strings because some entries are joined with base_. play fills
    // base_, so the list has to be built after it. Leading spaces in an entry check how deep the
    // object sits in the listing.
    for (const std::string& line : std::vector<std::string>{
             "> pick Canvas/Background/Login/Inputs/LanguageDropdown 1\n", "        Title text \"Log in\"\n",
             "placeholder \"E-mail address\"\n",
             "LanguageDropdown dropdown [\"Spanish\",\"English\",\"Catalan\"] value 1 caption \"English\"\n",
             "> wait\n> show\nMenuScene\n", "ButtonRecognition button\n", "CloudRecognition recognition on\n",
             "    ButtonTexto button\n",
             "DropdownElementos dropdown [\"Seleccionar contenido audio\",\"Historia del templo\"] value 0",
             "audio audio playing", "imageGPS raw image \"" + base_ + "/uploads/media/photo.jpg\"",
             "textContent text \"Basílica de Antoni Gaudí, en obras desde 1882.\"",
             "pdfViewerObj pdf Loaded url \"" + base_ + "/uploads/media/guide.pdf\"",
             "in-app browser \"" + base_ + "/uploads/media/about.html\"",
             "PositionFor2D 2D spot holds \"Augmentation\"",
             "DropdownAnimaciones dropdown [\"Select animation\",\"Girar\",\"Saltar\"]",
             "  Molino position (0.000, 0.000, 0.000) euler (0.000, 90.000, 0.000) scale (3.000, 1.500, "
             "1.500) "
             "vertices 24 faces 12",
             "animation \"Saltar\" 1.033 s\n    Aspas position (0.000, 0.483, 0.000)",
             "> show model3d\nRecognitionScene\nmodel3d\n  DemoBox position (0.000, 0.000, 0.000)"})
        EXPECT_THAT(transcript, HasSubstr(line));
    // The match is case-sensitive, so both spellings are checked. The checks after these two keep
    // the login password that kHostedModel types, among others, out of the transcript.
    EXPECT_THAT(transcript, Not(HasSubstr("error")));
    EXPECT_THAT(transcript, Not(HasSubstr("Error")));
    EXPECT_THAT(transcript, Not(HasSubstr("demo-brivanta-43")));
    EXPECT_THAT(transcript, Not(HasSubstr("modelo-demo-7")));
    EXPECT_EQ(app_->engine().activeScene()->name(), shell::kRecognitionScene);
}

// The frame after the page's download starts the token call, the token's reply the model's, and so on:
// one `wait` runs the whole chain, so the model is there when it returns.
TEST_F(TourTest, OneWaitRunsTheHostedModelsChainToItsEnd) {
    const std::string transcript = playText(std::string(kHostedModel) + "show model3d\n");
    // The script shows model3d right after its last wait, with no further frames in between, so a
    // wait that returned before the final download would list no DemoBox.
    EXPECT_THAT(transcript, HasSubstr("> show model3d\nRecognitionScene\nmodel3d\n  DemoBox position"));
    EXPECT_THAT(transcript, Not(HasSubstr("error")));
}

// The token call posts the service account's password: a redirect of it to plain http off the loopback
// is refused before anything reaches that address.
TEST_F(TourTest, TheModelServicesTokenIsNotRedirectedOffTheLoopback) {
    const testsupport::OutsideListener outside;
    if (!outside.available()) GTEST_SKIP() << "this machine has no address off the loopback";
    testsupport::LoopbackServer service;
    service.reply("/model-service/oauth2/token/",
                  {.status = 307, .headers = {{"Location", outside.base() + "/oauth2/token/"}}});
    const std::string transcript = playText(
        std::string(kHostedModel) + "show model3d\nlog\n",
        [&service](AppSettings& settings) { settings.modelServiceBase = service.base() + "/model-service"; });
    EXPECT_FALSE(outside.reached());
    // One request proves that the token call was really made; without it the address outside would
    // be untouched for the wrong reason.
    ASSERT_EQ(service.requestsTo("/model-service/oauth2/token/").size(), 1u);
    // The next prompt follows model3d directly, so the object has no child: no model was loaded.
    EXPECT_THAT(transcript, HasSubstr("> show model3d\nRecognitionScene\nmodel3d\n>"));
    EXPECT_THAT(transcript, HasSubstr("The redirect to " + outside.base() + "/oauth2/token/ was refused"));
}

TEST_F(TourTest, TheGpsTourWalksPastThePoisAndAlongARoute) {
    const std::string transcript = play("gps.script");
    // The entries follow both halves of the tour, the hotspots that fire near a place and the
    // route drawn between places. The distance appears in two units: 1876 metres is 1.876 km,
    // printed with two decimals as 1.88.
    for (const std::string& line : std::vector<std::string>{
             "\"Sagrada Familia\" hotspot off waiting radius 1/6 m",
             "marker \"usuario\" at lat 41.409000 lon 2.174400 texture \"playerMarker\" scale 1.5 rotation "
             "0.25 turn",
             "  Sagrada Familia hotspot on fired radius 10/15 m",
             "[info] se ha detectado el punto con el nombre: La Pedrera\n",
             "loadingText text \"se ha detectado el punto con el nombre: Sagrada Familia\"",
             "texture \"poi3\" scale 1.5", "polyline of 3 points colour (1, 0, 0, 1) width 3",
             "poiNameSelected text \"1 Sagrada Familia\"",
             "poiNameSelected text \"2.5 Catedral de Barcelona\"",
             "MapboxRoute route guide to Casa Batlló 41.391602 2.164900",
             "MapboxRoute2 route guide to none, renderer Route, 5 points",
             "Distance: 1876 meters, or 1.88 km"})
        EXPECT_THAT(transcript, HasSubstr(line));
    EXPECT_THAT(transcript, Not(HasSubstr("error")));
    // Service keys must not leak into the transcript. These two checks need keys that are not
    // empty, because every string contains the empty one and the check would then fail.
    EXPECT_THAT(transcript, Not(HasSubstr(gps::ContenidoGPS::settings.directionsKey)));
    EXPECT_THAT(transcript, Not(HasSubstr(gps::ContenidoGPS::settings.walkingDirectionsToken)));
}

TEST_F(TourTest, TheAuthoringTourCreatesAPoiThatTheGpsScreenFinds) {
    const std::string transcript = play("author.script");
    // The last entry is the point that the authoring screen created, listed as a hotspot in the
    // form that the GPS tour also expects, so it must have gone to the server and come back. The
    // screenshot entry stops after the word because the rest of the name is not fixed here.
    for (const std::string& line : std::vector<std::string>{
             "marker \"Posicion 1\" at lat 41.387500", "Imagen raw image \"picture.png\" 16x16",
             "Imagen raw image \"Screenshot", "Label text \"audioguía\"",
             "loadingText text \"Se ha creado el punto de interes correctamente\"",
             "\"Palau de la Música\" hotspot off waiting radius 1/6 m"})
        EXPECT_THAT(transcript, HasSubstr(line));
    EXPECT_THAT(transcript, Not(HasSubstr("error")));
}

}  // namespace
}  // namespace app::testing
