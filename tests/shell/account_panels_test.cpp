/*
 * Checks the register and password reminder panels of the login screen, the navigation from the
 * menu, and the checks on configured base addresses and domains. Layered fixtures open a panel
 * through its link, type and tap as a user would, and read the loading panel once the canned reply
 * has arrived. Parameterised cases tie a reply body or status to the label it must produce. Tests
 * of a refused connection stop the server after the panel is open, since opening the login screen
 * fetches the language texts from that same server. The address and domain tests call the checking
 * functions directly and need no app.
 */
#include <gtest/gtest.h>

#include "platform/browser/in_app_browser.h"
#include "shell/loading_panel.h"
#include "shell_fixture.h"

namespace shell::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using testsupport::Reply;

constexpr const char* kRegister = "Canvas/Background/Register";
constexpr const char* kReminder = "Canvas/Background/ForgetPassword";

class AccountPanelsTest : public ShellTest {
  protected:
    // Starts from the login screen each time, so a test can submit the same panel twice. The
    // closing frame gives the newly shown panel its chance to start and translate its texts.
    void openPanel(const char* link) {
        openLogin();
        app().tap(std::string(kLoginInputs) + "/" + link);
        app().frame();
    }
    LoadingPanelParts panelOf(const char* screen) {
        return LoadingPanelParts::find(app().object(std::string(screen) + "/LoadingPanel"));
    }
    // The state after a request has ended or input was refused: the panel is up, the spinner has
    // stopped and the close icon is offered. While a request is running the panel is active too,
    // so the active flag alone would not tell the two apart.
    bool inMessageState(const char* screen) {
        const LoadingPanelParts p = panelOf(screen);
        return p.panel->activeSelf() && !p.spinner->enabled() && p.closeIcon->enabled();
    }
    std::string labelOf(const char* screen) { return panelOf(screen).label->text(); }
};

TEST_F(AccountPanelsTest, PanelsTranslateThemselvesWhenFirstShown) {
    openPanel("RegisterText");
    EXPECT_FALSE(app().object("Canvas/Background/Login").activeSelf());
    // The served messages pair the language code with the key, so a text taken from the wrong key
    // or language shows up in the comparison.
    EXPECT_EQ(
        app().text("Canvas/Background/Register/Inputs/InputfieldPasswordConfirmation/Text Area/Placeholder"),
        "es inputfieldPasswordConfirmation");
    EXPECT_EQ(app().text("Canvas/Background/Register/Inputs/LoginText"), "es tituloIniciarSesion");
    // The reminder link sits on the login panel, which is hidden while the register panel is open,
    // so the test has to go back first.
    app().tap("Canvas/Background/Register/Inputs/LoginText");
    app().tap(std::string(kLoginInputs) + "/ForgetPasswordText");
    app().frame();
    EXPECT_EQ(app().text("Canvas/Background/ForgetPassword/Inputs/ButtonForgetPassword/Text"),
              "es botonRecordarPassword");
}

class RegisterTest : public AccountPanelsTest {
  protected:
    // Fills the inputs in the order of the array and leaves those without a value untouched, so an
    // empty list submits the form as it opened. At most five values may be passed, since the index
    // is not checked against the array. It waits for the reply, so callers see the finished panel.
    void submit(const std::vector<std::string>& values) {
        openPanel("RegisterText");
        const char* fields[] = {"InputfieldName", "InputfieldLastname", "InputfieldEmail",
                                "InputfieldPassword", "InputfieldPasswordConfirmation"};
        for (std::size_t i = 0; i < values.size(); ++i)
            app().type(std::string(kRegister) + "/Inputs/" + fields[i], values[i]);
        app().tap(std::string(kRegister) + "/Inputs/ButtonRegister");
        ASSERT_TRUE(app().runUntilIdle());
    }
};

TEST_F(RegisterTest, SendsEveryFieldAsTypedEvenWhenEmpty) {
    server_.reply("/server.php", {.body = "registro_correcto"});
    // The app itself refuses nothing here: a form left empty is sent with seven fields, and two
    // different passwords go out as typed for the server to judge.
    submit({});
    submit({"Ana", "Puig i Sala", "ana@example.org", "uno", "dos"});
    const auto posts = server_.requestsTo("/server.php");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].fields, (Fields{{"reg_user", "register"},
                                       {"name", ""},
                                       {"lastname", ""},
                                       {"email", ""},
                                       {"password_1", ""},
                                       {"password_2", ""},
                                       {"lang", "es"}}));
    // Positions count from reg_user at 0, which puts lastname at 2 and password_2 at 5.
    EXPECT_EQ(posts[1].fields[2], (std::pair<std::string, std::string>{"lastname", "Puig i Sala"}));
    EXPECT_EQ(posts[1].fields[5], (std::pair<std::string, std::string>{"password_2", "dos"}));
    EXPECT_EQ(app().widget<ui::InputField>(std::string(kRegister) + "/Inputs/InputfieldName").text(), "Ana");
}

struct RegisterCase {
    const char* name;
    Reply reply;
    std::string message;
};

class RegisterReplyTest : public RegisterTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterReplyTest, ShowsTheOutcome) {
    server_.reply("/server.php", GetParam().reply);
    submit({"Ana", "Puig", "ana@example.org", "uno", "uno"});
    EXPECT_TRUE(inMessageState(kRegister));
    EXPECT_EQ(labelOf(kRegister), GetParam().message);
}

// The success word counts anywhere in the body. Otherwise the last character is dropped and bars
// become line breaks: "Email en uso|Clave corta|" loses its final bar and comes out as two lines,
// each after a line break, while "Faltan datos." has no bar and gets no break. The last character
// is a whole one, so the three bytes of "…" go together. An empty body gives the general server
// error, and a 404 gives the transport's own message.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegisterReplyTest,
    ::testing::Values(
        RegisterCase{"success", {.body = "registro_correcto"}, "Registro correcto"},
        RegisterCase{"success_inside_text", {.body = "<p>registro_correcto</p>\n"}, "Registro correcto"},
        RegisterCase{"items_and_a_last_character",
                     {.body = "Email en uso|Clave corta|"},
                     "\nEmail en uso\nClave corta"},
        RegisterCase{"plain_message", {.body = "Faltan datos."}, "Faltan datos"},
        RegisterCase{"multibyte_last_character", {.body = "Contraseña débil…"}, "Contraseña débil"},
        RegisterCase{"empty", {.body = ""}, "Error del servidor"},
        RegisterCase{"protocol_error", {.status = 404}, "The requested URL returned error: 404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterTest, ARefusedRegistrationLogsTheReplyAndTheShortenedReply) {
    server_.reply("/server.php", {.body = "Email en uso|"});
    submit({"Ana", "Puig", "ana@example.org", "uno", "uno"});
    const auto& entries = app().log().entries();
    // Stops the test before size() - 2 could wrap around on a shorter log. The last two entries
    // must be the raw reply followed by its shortened form.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].text, "Email en uso|");
    EXPECT_EQ(entries.back().text, "Email en uso");
}

TEST_F(RegisterTest, ARefusedConnectionLeavesTheErrorOnThePanel) {
    // submit() does not fit here, because the server has to stop between opening the panel and
    // tapping the button.
    openPanel("RegisterText");
    server_.stop();
    app().tap(std::string(kRegister) + "/Inputs/ButtonRegister");
    app().runUntilIdle();
    EXPECT_TRUE(inMessageState(kRegister));
    // Matches "connect" with either a capital or a small first letter, leaving the rest of the
    // wording to the network library.
    EXPECT_NE(labelOf(kRegister).find("onnect"), std::string::npos);
    EXPECT_TRUE(app().log().contains(engine::LogLevel::Error, "Error en la petición web: "));
}

class ReminderTest : public AccountPanelsTest {
  protected:
    // Returns right after the tap without waiting, so a test can look at the panel while the
    // request is still running. Tests that need the reply call runUntilIdle() themselves.
    void send(const std::string& email) {
        openPanel("ForgetPasswordText");
        app().type(std::string(kReminder) + "/Inputs/InputfieldEmail", email);
        app().tap(std::string(kReminder) + "/Inputs/ButtonForgetPassword");
    }
};

// An empty address is stopped in the app: the panel shows the prompt for the email field and
// nothing is posted. Three blanks pass that check and are sent untrimmed.
TEST_F(ReminderTest, AnEmptyAddressIsRefusedButBlanksAreSent) {
    send("");
    EXPECT_TRUE(inMessageState(kReminder));
    EXPECT_EQ(labelOf(kReminder), "es inputfieldEmail");
    EXPECT_EQ(postsTo("/forgot-password.php"), 0u);

    server_.reply("/forgot-password.php", {.body = "success"});
    send("   ");
    app().runUntilIdle();
    const auto posts = server_.requestsTo("/forgot-password.php");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].fields, (Fields{{"email", "   "}, {"lang", "es"}}));
}

// The delay of one second keeps the reply away while the label is watched. Straight after the tap
// the label is still empty; the sending text appears with the next frame.
TEST_F(ReminderTest, TheLabelKeepsItsTextUntilTheFirstResumption) {
    server_.reply("/forgot-password.php", {.body = "success", .delay = std::chrono::seconds(1)});
    send("ana@example.org");
    EXPECT_EQ(labelOf(kReminder), "");
    app().frame();
    EXPECT_EQ(labelOf(kReminder), "es enviarCorreoPassword");
}

struct ReminderCase {
    const char* name;
    Reply reply;
    std::string message;
};

class ReminderReplyTest : public ReminderTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(ReminderReplyTest, ShowsTheOutcome) {
    server_.reply("/forgot-password.php", GetParam().reply);
    send("ana@example.org");
    ASSERT_TRUE(app().runUntilIdle());
    EXPECT_TRUE(inMessageState(kReminder));
    EXPECT_EQ(labelOf(kReminder), GetParam().message);
    // The typed address stays in the input whatever the outcome of the case.
    EXPECT_EQ(app().widget<ui::InputField>(std::string(kReminder) + "/Inputs/InputfieldEmail").text(),
              "ana@example.org");
}

// The reply is trimmed before it is judged, and Unicode blanks such as U+00A0, U+202F and U+3000
// are trimmed like ordinary ones. A body made of blanks therefore counts as empty and gives the
// general server error; other text is shown in its trimmed form.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReminderReplyTest,
    ::testing::Values(
        ReminderCase{"sent", {.body = "\n success \n"}, "es enviarCorreoPasswordConfirmacion"},
        ReminderCase{"server_message", {.body = " Usuario desconocido\n"}, "Usuario desconocido"},
        ReminderCase{"sent_within_unicode_blanks",
                     {.body = "\u00A0success\u3000"},
                     "es enviarCorreoPasswordConfirmacion"},
        ReminderCase{"empty", {.body = "  "}, "Error del servidor"},
        ReminderCase{"unicode_blanks_only", {.body = "\u00A0\u202F"}, "Error del servidor"},
        ReminderCase{"not_found", {.status = 404}, "The requested URL returned error: 404"},
        ReminderCase{"protocol_error", {.status = 500}, "The requested URL returned error: 500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReminderTest, ARefusedConnectionLeavesTheErrorOnThePanel) {
    openPanel("ForgetPasswordText");
    server_.stop();
    app().type(std::string(kReminder) + "/Inputs/InputfieldEmail", "ana@example.org");
    app().tap(std::string(kReminder) + "/Inputs/ButtonForgetPassword");
    app().runUntilIdle();
    EXPECT_TRUE(inMessageState(kReminder));
    EXPECT_NE(labelOf(kReminder).find("onnect"), std::string::npos);
}

TEST_F(ReminderTest, FailuresAreLoggedWithTheirPrefix) {
    server_.reply("/forgot-password.php", {.status = 500});
    send("ana@example.org");
    app().runUntilIdle();
    // The prefix and the message are joined without a blank, unlike the register panel's prefix,
    // which ends in one.
    EXPECT_TRUE(app().log().contains(engine::LogLevel::Error, "Error de petición:The requested URL"));
}

class NavigationTest : public ShellTest {};

// A scene change asked for by a tap is checked one frame later. The screens keep their back
// buttons at different paths, so each entry brings its own. The web button opens the in-app
// browser at the server's root and leaves the menu scene active.
TEST_F(NavigationTest, MenuButtonsOpenTheirScreensAndTheWebSite) {
    app().load(kMenuScene);
    app().tap("Canvas/Background/Menu/ButtonRecognition");
    app().frame();
    EXPECT_EQ(app().engine().activeScene()->name(), kRecognitionScene);
    for (const auto& [button, scene, back] :
         {std::tuple{"ButtonGPS", kGpsScene, "Canvas/ButtonBack"},
          {"ButtonCreatePoi", kCreatePoiScene, "Canvas/createPoiScene/ButtonBack"}}) {
        app().load(kMenuScene);
        app().tap(std::string("Canvas/Background/Menu/") + button);
        app().frame();
        EXPECT_EQ(app().engine().activeScene()->name(), scene);
        app().tap(back);
        app().frame();
        EXPECT_EQ(app().engine().activeScene()->name(), kMenuScene);
    }
    app().tap("Canvas/Background/Menu/ButtonWeb");
    app().frame();
    EXPECT_EQ(app().engine().activeScene()->name(), kMenuScene);
    EXPECT_EQ(app().services().browser().currentUrl(), server_.base() + "/");
}

// An empty name is ignored silently and an unknown one is logged, so the two calls together leave
// exactly one error.
TEST_F(NavigationTest, EmptyAndUnknownSceneNamesLeaveTheScreen) {
    app().load(kMenuScene);
    Navigaton& navigation = *app().object("Canvas/Background/Menu/ButtonGPS").component<Navigaton>();
    navigation.LoadScene("");
    navigation.LoadScene("NoSuchScene");
    app().frame();
    EXPECT_EQ(app().engine().activeScene()->name(), kMenuScene);
    EXPECT_EQ(app().log().count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(app().log().contains(engine::LogLevel::Error, "NoSuchScene"));
}

struct UrlCase {
    std::string url;
    bool accepted;
};

TEST(BaseUrlTest, HttpsEverywhereAndHttpOnlyOnLoopback) {
    const UrlCase cases[] = {
        {"https://api.brivanta.example", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.10.0.3", true},
        {"http://localhost:80/uploads", true},
        {"http://[::1]:9000", true},
        {"HTTP://LOCALHOST", true},
        {"http://api.brivanta.example", false},
        {"http://192.168.1.5", false},
        {"http://10.0.0.1", false},
        {"http://8.8.8.8", false},
        {"http://127.example.com", false},
        {"http://126.0.0.1", false},
        {"http://127.0.0.256", false},
        {"http://127.0.0.1.evil.example", false},
        {"http://user@localhost.evil.example", false},
        {"ftp://127.0.0.1", false},
        {"127.0.0.1:8080", false},
        {"https://", false},
        {std::string("http://u\0r@[::1]", 16), false},  // curl would stop at the NUL and reach host "u"
        {"https://api.brivanta.example\r\n", false},
    };
    for (const auto& c : cases) {
        const auto checked = checkBaseUrl("api_base", c.url);
        EXPECT_EQ(checked.ok(), c.accepted) << c.url;
        if (!checked) {
            // A refusal has to name the setting in quotes, so the message tells which value was
            // turned down.
            EXPECT_NE(checked.error().find("\"api_base\""), std::string::npos);
        }
    }
}

struct DomainCase {
    std::string domain;
    bool accepted;
};

TEST(DomainSettingTest, OnlyHostNamesAreAccepted) {
    // Three labels of 63 characters, each with its dot, make 192. Adding 61 reaches the accepted
    // total of 253 and adding 62 goes one over; the last label stays under 63 in both cases, so
    // the total length alone decides.
    const std::string threeLongLabels =
        std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + ".";
    // Labels must be 1 to 63 characters long and may not begin or end with a hyphen. The entry
    // with \xC3\xBA holds a UTF-8 ú, which is refused, as are a trailing dot, a scheme and a
    // slash.
    const DomainCase cases[] = {
        {"youtu.be", true},
        {"sketchfab.com", true},
        {"localhost", true},
        {"127.0.0.1", true},
        {"Video-Site.example", true},
        {std::string(63, 'a') + ".example", true},
        {"", false},
        {" ", false},
        {".", false},
        {"youtu.be.", false},
        {".youtu.be", false},
        {"youtu..be", false},
        {"-youtu.be", false},
        {"youtu-.be", false},
        {"you tu.be", false},
        {"youtu.be/", false},
        {"https://youtu.be", false},
        {"y\xC3\xBAtu.be", false},
        {std::string(64, 'a') + ".example", false},
        {threeLongLabels + std::string(61, 'd'), true},  // 253 characters
        {threeLongLabels + std::string(62, 'd'), false},
    };
    for (const auto& c : cases) {
        const auto checked = checkDomain("video_short_link_domain", c.domain);
        EXPECT_EQ(checked.ok(), c.accepted) << c.domain;
        if (!checked) {
            EXPECT_NE(checked.error().find("\"video_short_link_domain\""), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace shell::testing
