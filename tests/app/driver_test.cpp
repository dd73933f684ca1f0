/*
 * Feeds command lines to the application's console driver and checks both the printed text and the
 * effect on widgets, scene, log and engine time. Most tests open the login screen first, because
 * paths are looked up in the active scene; a later group registers a small scene of its own
 * instead. Tables of paths and of errors run as parameterised tests with a fresh fixture for each
 * row. Where a test needs other options or an output of its own, it puts a second Driver on the
 * same engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app_fixture.h"
#include "platform/ui/builders.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each row sets one of found and error. A row without found must have an error, because the test
// appends it to a std::string, which must not be given a null pointer.
struct PathCase {
    const char* path;
    const char* found;            // the plain path of the object it names, or null
    const char* error = nullptr;  // the error when it names none
};

class PathTest : public DriverTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, NamesOneObjectOrGivesAClearError) {
    openLogin();
    const PathCase& c = GetParam();
    if (c.found) {
        // The addresses are compared, so a path that reaches another object of the same name fails
        // too.
        EXPECT_EQ(&app_.driver().resolve(c.path), app_.engine().activeScene()->find(c.found));
        return;
    }
    EXPECT_EQ(run(std::string("tap ") + c.path), std::string("error: ") + c.error + "\n");
}

// A step "#n" counts children from 0: "Canvas/#0/#0/#1/#3" goes through Background, Login and
// Inputs to ButtonLogin. A leading "//" searches for the first name instead of starting at the
// root. A full path reaches into switched-off panels, as the Register row shows, while the search
// does not find LoginText there. A trailing slash is not ignored.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(PathCase{"Canvas/Background/Login/Inputs/ButtonLogin",
                               "Canvas/Background/Login/Inputs/ButtonLogin"},
                      PathCase{"Canvas/#0/#0/#1/#3", "Canvas/Background/Login/Inputs/ButtonLogin"},
                      PathCase{"//Inputs/#3/Text", "Canvas/Background/Login/Inputs/ButtonLogin/Text"},
                      PathCase{"//InputfieldEmail", "Canvas/Background/Login/Inputs/InputfieldEmail"},
                      PathCase{"Canvas/Background/Register/Inputs/LoginText",
                               "Canvas/Background/Register/Inputs/LoginText"},
                      PathCase{"Canvas/Background/Nope", nullptr, "no object at \"Canvas/Background/Nope\""},
                      PathCase{"Canvas/#7", nullptr, "no object at \"Canvas/#7\""},
                      PathCase{"Canvas/#x", nullptr, "bad child position \"#x\" in \"Canvas/#x\""},
                      PathCase{"Canvas/Background/", nullptr, "no object at \"Canvas/Background/\""},
                      // The register and reminder panels, where LoginText lives, are switched off.
                      PathCase{"//LoginText", nullptr, "no object at \"//LoginText\""},
                      PathCase{"//", nullptr, "no object at \"//\""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DriverTest, ShowPrintsTheTranslatedScreenAsATreeOfQuotedTexts) {
    openLogin();
    const std::string screen = run("show");
    // The first line is the scene name, the root object starts at the margin, and each level below
    // it adds two blanks.
    EXPECT_TRUE(screen.starts_with(
        "LoginScene\nCanvas\n  Background\n    Login\n      TitleApplication text \"Brivanta\"\n"))
        << screen;
    // Each expected piece starts with a line break and its full indentation, so an object printed
    // at the wrong depth does not match.
    for (const char* line : {
             "\n        Title text \"Log in\"\n",
             "\n        InputfieldEmail input \"\" placeholder \"E-mail \\\"address\\\"\"\n"
             "          Text Area\n"
             "            Placeholder text \"E-mail \\\"address\\\"\"\n"
             "            Text text \"\"\n",
             "\n        ButtonLogin button\n          Text text \"Enter\"\n",
             "\n        RegisterText text \"Sign up\" button\n",
             "\n        LanguageDropdown dropdown [\"Español\",\"English\",\"Català\"] value 0 caption "
             "\"Español\"\n",
         })
        EXPECT_THAT(screen, HasSubstr(line));
    // The line break is part of the pattern because RegisterText, which is on the screen, also
    // starts with "Register".
    EXPECT_THAT(screen, Not(HasSubstr("Register\n")));
    EXPECT_THAT(screen, Not(HasSubstr("LoadingPanel")));
}

TEST_F(DriverTest, ShowMarksTheLoadingPanelsHiddenSpinnerAndEscapesTheLineBreak) {
    openLogin();
    // Both fields are still empty, so the tap brings up the panel with its message. The tap itself
    // prints nothing.
    EXPECT_EQ(run("tap Canvas/Background/Login/Inputs/ButtonLogin"), "");
    // With a path, show still prints the scene name, then the named object at the margin. The line
    // break inside the text comes out as a backslash and an n, which keeps each object on one
    // line.
    EXPECT_EQ(run("show Canvas/Background/Login/LoadingPanel"),
              "LoginScene\n"
              "LoadingPanel\n"
              "  loadingImage image \"spinner\" hidden\n"
              "  loadingText text \"Type both\\nfields\"\n"
              "  closeLoadingImage image \"close\" button\n");
}

TEST_F(DriverTest, ShowOfASwitchedOffSubtreeSaysSo) {
    openLogin();
    // The search only has to find Login, which is active; the next step then goes down to the
    // switched-off panel by name.
    EXPECT_THAT(run("show //Login/LoadingPanel"), HasSubstr("\nLoadingPanel inactive\n"));
}

TEST_F(DriverTest, TypeTakesTheRestOfTheLineAsItIs) {
    openLogin();
    const std::string email = std::string(kInputs) + "/InputfieldEmail";
    // One blank ends the path and the rest is the text: of the two blanks typed here, the second
    // becomes the first character of the field. Quotes, the backslash followed by n, and the final
    // blank stay as typed.
    EXPECT_EQ(run("type //InputfieldEmail  \"Ñandú\" <a@b> \\n "), "");
    EXPECT_EQ(app_.widget<ui::InputField>(email).text(), " \"Ñandú\" <a@b> \\n ");
    EXPECT_THAT(run("show //InputfieldEmail"),
                HasSubstr("InputfieldEmail input \" \\\"Ñandú\\\" <a@b> \\\\n \" placeholder"));
    // Without text after the path the command is still valid and empties the field.
    run("type //InputfieldEmail");
    EXPECT_EQ(app_.widget<ui::InputField>(email).text(), "");
}

TEST_F(DriverTest, InvalidUtf8IsShownReplacedInsteadOfThrowing) {
    openLogin();
    // The literal is split because a hex escape takes in every hex digit that follows, so "\xfeb"
    // would be read as one escape.
    run("type //InputfieldEmail a\xff\xfe"
        "b");
    // Each of the two invalid bytes becomes its own U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_THAT(run("show //InputfieldEmail"), HasSubstr("input \"a\xEF\xBF\xBD\xEF\xBF\xBD"
                                                         "b\""));
}

TEST_F(DriverTest, ControlCharactersAreShownEscapedSoTheTerminalNeverObeysThem) {
    openLogin();
    // This covers DEL, ESC and U+009B, which takes the two bytes C2 9B in UTF-8 and must come out
    // as one escape, not two. ESC followed by "[2J" would clear a terminal.
    run("type //InputfieldEmail a\x7f\x1b[2J\xC2\x9bz");
    EXPECT_THAT(run("show //InputfieldEmail"), HasSubstr("input \"a\\u007f\\u001b[2J\\u009bz\""));
}

TEST_F(DriverTest, APasswordIsMaskedOnTheScreenAndInTheEcho) {
    openLogin();
    run("type //InputfieldPassword contraseña 1");
    EXPECT_EQ(app_.widget<ui::InputField>(std::string(kInputs) + "/InputfieldPassword").text(),
              "contraseña 1");
    // The mask has one star for each character, not each byte: "contraseña 1" has 12 characters
    // but 13 bytes in UTF-8. The child Text object repeats the value, so it must be masked as
    // well.
    EXPECT_THAT(run("show //InputfieldPassword"),
                HasSubstr("input \"************\" placeholder \"Contraseña\"\n"
                          "  Text Area\n"
                          "    Placeholder text \"Contraseña\"\n"
                          "    Text text \"************\"\n"));
    EXPECT_EQ(app_.driver().shown("type //InputfieldPassword contraseña 1"),
              "type //InputfieldPassword ************");
    // A line for an ordinary field comes back unchanged, blanks included.
    EXPECT_EQ(app_.driver().shown("  type  //InputfieldEmail ana"), "  type  //InputfieldEmail ana");
}

// The error is kept without the "error: " prefix and the final line break, which the test adds.
struct ErrorCase {
    const char* line;
    const char* error;
};

class CommandErrorTest : public DriverTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CommandErrorTest, PrintsOneErrorLineAndTheConsoleGoesOn) {
    openLogin();
    // The whole output is compared, so a second line or a partial result printed before the error
    // fails the test.
    EXPECT_EQ(run(GetParam().line), std::string("error: ") + GetParam().error + "\n");
    EXPECT_EQ(sceneName(), shell::kLoginScene);
    // The refused pick commands must leave the dropdown on its first option, and the show below
    // proves that the next command still works.
    EXPECT_EQ(app_.widget<ui::Dropdown>(kLanguages).value(), 0);
    EXPECT_THAT(run("show //Inputs/Title"), HasSubstr("Title text \"Log in\""));
}

// The dropdown has 3 options, so 0 to 2 are valid and 3 is the first index refused. Arguments are
// checked before the widget: "maybe" is reported although the object has no toggle, and only the
// valid "on" gets as far as that error. Widgets of the Register panel are named by full path,
// since a search would not find them while the panel is off.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandErrorTest,
    ::testing::Values(
        ErrorCase{"dance //Inputs", "unknown command \"dance\" (help lists the commands)"},
        ErrorCase{"tap", "tap needs PATH"}, ErrorCase{"type", "type needs PATH"},
        ErrorCase{"pick //LanguageDropdown", "pick needs INDEX"},
        ErrorCase{"pick //LanguageDropdown one", "bad INDEX \"one\""},
        ErrorCase{"pick //LanguageDropdown 3", "index 3 is out of range: the dropdown has 3 options"},
        ErrorCase{"pick //LanguageDropdown 1 2", "unexpected \"2\" after pick"},
        ErrorCase{"pick \"//LanguageDropdown 1", "a quoted word of pick is not closed"},
        ErrorCase{"type \"//InputfieldEmail\"hola", "a quoted word of type runs into the next one"},
        ErrorCase{"tap //Inputs/Title", "no button at \"//Inputs/Title\""},
        ErrorCase{"tap Canvas/Background/Register/Inputs/ButtonRegister",
                  "the button at \"Canvas/Background/Register/Inputs/ButtonRegister\" is not shown"},
        ErrorCase{"type Canvas/Background/Register/Inputs/InputfieldName Ana",
                  "the text field at \"Canvas/Background/Register/Inputs/InputfieldName\" is not shown"},
        ErrorCase{"toggle //LanguageDropdown maybe", "toggle takes on or off, not \"maybe\""},
        ErrorCase{"toggle //LanguageDropdown on", "no toggle at \"//LanguageDropdown\""},
        ErrorCase{"slide //LanguageDropdown nan", "bad VALUE \"nan\""},
        ErrorCase{"frames -1", "frames takes 0 to 100000 frames"},
        ErrorCase{"show Canvas/Nope", "no object at \"Canvas/Nope\""},
        ErrorCase{"open Nowhere", "no scene named \"Nowhere\""},
        ErrorCase{"wait now", "unexpected \"now\" after wait"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DriverTest, BlankLinesCommentsAndQuitAreTheOnlyLinesThatPrintNothing) {
    openLogin();
    EXPECT_EQ(run(""), "");
    EXPECT_EQ(run("   # tap //ButtonLogin"), "");
    // The false result is how quit tells the caller to stop. A command that merely fails still
    // gives true, as the wait test with a time limit shows.
    EXPECT_FALSE(app_.driver().execute("quit"));
    EXPECT_EQ(app_.takeOutput(), "");
}

TEST_F(DriverTest, QuotedPathsMayHoldBlanks) {
    openLogin();
    EXPECT_EQ(run("show \"//InputfieldEmail/Text Area\""),
              "LoginScene\nText Area\n  Placeholder text \"E-mail \\\"address\\\"\"\n  Text text \"\"\n");
    // show also accepts a path with blanks without quotes.
    EXPECT_EQ(run("show //InputfieldEmail/Text Area/Text"), "LoginScene\nText text \"\"\n");
}

TEST_F(DriverTest, WaitRunsTheLoginThroughToTheMenu) {
    openLogin();
    run("type //InputfieldEmail ana@example.org");
    run("type //InputfieldPassword secreto");
    run("tap //ButtonLogin");
    EXPECT_EQ(run("wait"), "");
    EXPECT_EQ(sceneName(), shell::kMenuScene);
    const auto posts = server_.requestsTo("/server.php");
    // The check must stop the test when it fails, because the next line reads the first request.
    // It also shows that one tap sends the login once.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].fields.at(0), (std::pair<std::string, std::string>{"email", "ana@example.org"}));
    EXPECT_THAT(run("show"), HasSubstr("MenuScene\nCanvas\n  Background\n    Menu\n"));
}

TEST_F(DriverTest, WaitReportsRequestsStillPendingAtItsLimit) {
    // The delay of 5 s outlasts the limit of 0.2 s set below, so wait has to give up before the
    // reply arrives.
    server_.reply("/server.php", {.body = "login_correcto", .delay = std::chrono::seconds(5)});
    openLogin();
    std::ostringstream out;
    // A driver of its own allows a short limit and collects its output in a separate stream.
    Driver driver(app_.engine(), out, {.fixedFrameTime = 1.0 / 30, .waitLimitSeconds = 0.2});
    for (const char* line :
         {"type //InputfieldEmail ana@example.org", "type //InputfieldPassword x", "tap //ButtonLogin"})
        driver.execute(line);
    EXPECT_TRUE(driver.execute("wait"));
    EXPECT_EQ(out.str(), "error: requests still pending after 0.2 s\n");
    EXPECT_EQ(sceneName(), shell::kLoginScene);
}

TEST_F(DriverTest, FramesOfTheConsoleAdvanceEngineTimeByAFixedStepWithoutWaiting) {
    openLogin();
    std::ostringstream out;
    Driver console(app_.engine(), out);
    const double start = app_.engine().time().time;
    console.execute("frames 90");
    // 90 frames of 1/30 s make 3 s of engine time.
    EXPECT_NEAR(app_.engine().time().time - start, 3.0, 1e-9);
    EXPECT_EQ(app_.engine().time().deltaTime, 1.0 / 30);
    // Paced in real time this would take 55 minutes.
    console.execute("frames 100000");
    EXPECT_EQ(out.str(), "");
    // 100000 is the largest count that frames accepts. It adds about 3333.33 s, and the wider
    // tolerance leaves room for rounding over so many steps.
    EXPECT_NEAR(app_.engine().time().time - start, 3.0 + 100000.0 / 30, 1e-6);
}

TEST_F(DriverTest, FramesGiveAPendingRequestTheRealTimeTheyCount) {
    // The server holds the reply for 100 ms of real time. Frames run at full speed could be over
    // before that, so the change of scene shows that frames lets real time pass while a request is
    // pending.
    server_.reply("/server.php", {.body = "login_correcto", .delay = std::chrono::milliseconds(100)});
    openLogin();
    run("type //InputfieldEmail ana@example.org");
    run("type //InputfieldPassword secreto");
    run("tap //ButtonLogin");
    // Fifteen frames are half a second of engine time, so the reply is in well before the last one.
    run("frames 15");
    EXPECT_EQ(sceneName(), shell::kMenuScene);
}

TEST_F(DriverTest, LogKeepsItsLatestLinesAndSaysHowManyWereLeftOut) {
    openLogin();
    std::ostringstream out;
    Driver console(app_.engine(), out, {.logLines = 2});
    for (const char* line : {"one", "two", "three", "four"}) app_.engine().log().info(line);
    console.execute("log");
    // Four lines went into a log that keeps two, so 4 - 2 = 2 are reported as left out.
    EXPECT_EQ(out.str(),
              "(2 earlier lines left out: the log keeps the latest 2)\n[info] three\n[info] four\n");
    // Emptying the stream makes the next comparison see only what the second log command prints.
    out.str({});
    app_.engine().log().warning("five");
    console.execute("log");
    // "five" pushes "three" out of the log, but that line had already been printed, so nothing is
    // reported as left out.
    EXPECT_EQ(out.str(), "[warning] five\n");
    EXPECT_EQ(console.log().entries().size(), 2u);
}

TEST_F(DriverTest, ScenesListsTheRegisteredNamesAndOpenLoadsOne) {
    openLogin();
    const std::string names = run("scenes");
    for (const char* name : {shell::kLoginScene, shell::kMenuScene, shell::kGpsScene})
        EXPECT_THAT(names, HasSubstr(std::string(name) + "\n"));
    // The new scene is already active when the command returns.
    EXPECT_EQ(run("open MenuScene"), "");
    EXPECT_EQ(sceneName(), shell::kMenuScene);
}

TEST_F(DriverTest, LogPrintsOnlyTheLinesSinceTheLastLog) {
    openLogin();
    // This first call uses up the lines logged while the application started and the login screen
    // opened, so the exact comparisons below see only the test's own lines.
    run("log");
    app_.engine().log().info("one");
    app_.engine().log().error("two");
    EXPECT_EQ(run("log"), "[info] one\n[error] two\n");
    EXPECT_EQ(run("log"), "");
    app_.engine().log().warning("three");
    EXPECT_EQ(run("log"), "[warning] three\n");
}

// A screen with the widgets the login screen lacks, and a button whose handler throws.
void buildWidgetScene(engine::Scene& scene) {
    engine::Object& canvas = scene.addObject("Canvas");
    ui::addToggle(canvas, "Sound", "Sound", true);
    // The numbers are the lower end, the upper end and the starting value, shown as "2.5 in
    // 0..10".
    ui::addSlider(canvas, "Volume", 0, 10, 2.5f);
    ui::RawImage& photo = ui::addRawImage(canvas, "Photo");
    // Only the name and the size are filled in, as those are what show prints for a raw image.
    photo.texture = std::make_shared<engine::Texture>();
    photo.texture->name = "photo.jpg";
    photo.texture->width = 4;
    photo.texture->height = 3;
    // This disables the text widget, not its object, so show lists it as "hidden" rather than
    // "inactive".
    ui::addText(canvas, "Hint", "hidden hint").setEnabled(false);
    ui::addButton(canvas, "Broken", "Broken").onClick.bind([] { throw std::runtime_error("boom"); });
    ui::addButton(canvas, "Locked", "Locked").interactable = false;
}

class WidgetSceneTest : public DriverTest {
  protected:
    void SetUp() override {
        app_.engine().registerScene("Widgets", buildWidgetScene);
        app_.load("Widgets");
        // The frame brings the scene up before the first command looks for its objects.
        app_.frame();
    }
};

TEST_F(WidgetSceneTest, ShowsTogglesSlidersImagesAndDisabledWidgets) {
    EXPECT_EQ(run("show"),
              "Widgets\n"
              "Canvas\n"
              "  Sound toggle on\n"
              "    Label text \"Sound\"\n"
              "  Volume slider 2.5 in 0..10\n"
              "  Photo raw image \"photo.jpg\" 4x3\n"
              "  Hint text \"hidden hint\" hidden\n"
              "  Broken button\n"
              "    Text text \"Broken\"\n"
              "  Locked button disabled\n"
              "    Text text \"Locked\"\n");
}

TEST_F(WidgetSceneTest, ToggleAndSlideChangeTheWidgets) {
    run("toggle Canvas/Sound off");
    // 12 lies above the slider's upper end, so the value stops at 10 and no error is expected.
    run("slide Canvas/Volume 12");
    EXPECT_FALSE(app_.widget<ui::Toggle>("Canvas/Sound").isOn());
    EXPECT_EQ(app_.widget<ui::Slider>("Canvas/Volume").value(), 10);
    EXPECT_EQ(run("tap Canvas/Locked"), "error: the button at \"Canvas/Locked\" is not interactable\n");
}

TEST_F(WidgetSceneTest, FramesRunOnlyInCommandsThatRunThem) {
    // The rows share one scene and run in order, so "open Widgets", which replaces it, comes last.
    // The tap fails on the locked button and therefore runs no frame, while wait runs one even
    // with nothing pending.
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"show", 0},
        {"scenes", 0},
        {"log", 0},
        {"tap Canvas/Locked", 0},
        {"toggle Canvas/Sound off", 1},
        {"slide Canvas/Volume 3", 1},
        {"frames 3", 3},
        {"wait", 1},
        {"open Widgets", 2},  // the frame that loads the screen, then its first frame
    };
    for (const auto& [line, frames] : cases) {
        const std::uint64_t before = app_.engine().time().frameCount;
        run(line);
        EXPECT_EQ(app_.engine().time().frameCount - before, frames) << line;
        EXPECT_DOUBLE_EQ(app_.engine().time().deltaTime, testsupport::AppHarness::kFrameTime);
    }
}

TEST_F(WidgetSceneTest, AnExceptionFromAppCodeIsReportedAndLogged) {
    EXPECT_EQ(run("tap Canvas/Broken"), "error: tap ended by an exception: boom\n");
    EXPECT_TRUE(
        app_.log().contains(engine::LogLevel::Error, "The command \"tap\" ended by an exception: boom"));
    // The console must still answer after the handler has thrown.
    EXPECT_THAT(run("show Canvas/Sound"), HasSubstr("toggle on"));
}

TEST_F(WidgetSceneTest, AddedCommandsRunFromTheTable) {
    // An entry holds the usage line, the description for help and the handler, which gets the
    // driver to print through and the arguments still to be read.
    app_.driver().addCommand(
        "echo", {"echo TEXT", "prints TEXT", [](Driver& d, Arguments& a) { d.out() << a.rest() << '\n'; }});
    // One blank separates the command from its arguments, so the second one belongs to the text.
    EXPECT_EQ(run("echo  two  words"), " two  words\n");
    EXPECT_THAT(run("help"), HasSubstr("  echo TEXT\n      prints TEXT\n"));
}

}  // namespace
}  // namespace app::testing
