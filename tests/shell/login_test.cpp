/*
 * Drives the login screen through the app harness against a loopback server and checks what the
 * player would see. A test sets the server's reply first, then types the fields and taps the
 * button, and then runs frames so that the request can finish. The outcome is read from the
 * loading panel, the active scene, Main::email, the app's log and the requests that the server
 * recorded. The fixture's server and app live for one test, and logIn opens the login scene again
 * on each call.
 */
#include <gtest/gtest.h>

#include "shell/login.h"
#include "shell_fixture.h"

namespace shell::testing {
namespace {

using testsupport::Reply;

constexpr const char* kEmail = "Canvas/Background/Login/Inputs/InputfieldEmail";
constexpr const char* kPassword = "Canvas/Background/Login/Inputs/InputfieldPassword";
constexpr const char* kButton = "Canvas/Background/Login/Inputs/ButtonLogin";
constexpr const char* kPanel = "Canvas/Background/Login/LoadingPanel";

class LoginTest : public ShellTest {
  protected:
    // Tapping the button only starts the request, so callers run frames afterwards to see its
    // outcome. The server's reply has to be set before this call. The scene is loaded anew here,
    // so a second call in one test begins with a fresh panel.
    void logIn(const std::string& email, const std::string& password) {
        openLogin();
        app().type(kEmail, email);
        app().type(kPassword, password);
        app().tap(kButton);
    }
    // Looks the parts up on each call, so that they belong to the scene that is loaded now, even
    // after another logIn.
    LoadingPanelParts panel() { return LoadingPanelParts::find(app().object(kPanel)); }
    float spinnerAngle() { return panel().spinner->object().transform().localEulerAngles().z; }
    std::string label() { return panel().label->text(); }
    // A refused form, a refused login and a failed request all end in this state, so tests also
    // compare the label to tell them apart.
    bool inMessageState() {
        const LoadingPanelParts p = panel();
        return p.panel->activeSelf() && !p.spinner->enabled() && p.closeIcon->enabled();
    }
};

// Blank means more than ASCII blanks here: the no-break space, the ideographic space and the line
// separator count too. The state is checked right after the tap, without running a frame, because
// the refusal needs no request.
TEST_F(LoginTest, BlankFieldsAreRefusedWithoutSending) {
    for (const auto& [email, password] : {std::pair{"", "secret"},
                                          {"ana@example.org", "   "},
                                          {" \t", "x"},
                                          {"\u00A0\u00A0", "secret"},
                                          {"ana@example.org", "\u00A0\u3000\u2028"}}) {
        logIn(email, password);
        EXPECT_TRUE(inMessageState()) << email;
        // The fixture's messages file gives this key the text "es errorFieldLogin", so the label
        // shows both the key used and the language chosen.
        EXPECT_EQ(label(), "es errorFieldLogin");
    }
    EXPECT_EQ(postsTo("/server.php"), 0u);
}

// The blanks at both ends must arrive untrimmed. The characters &, = and + have a meaning in form
// encoding, so without escaping they would split the field or turn into blanks.
TEST_F(LoginTest, SendsTheFieldsAsTypedInOrder) {
    server_.reply("/server.php", {.body = "login_correcto"});
    logIn(" ñandú & co=1+2 ", "p@ss word&=+ü");
    app().runUntilIdle();
    const auto posts = server_.requestsTo("/server.php");
    ASSERT_EQ(posts.size(), 1u);
    using Fields = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(posts[0].fields, (Fields{{"email", " ñandú & co=1+2 "},
                                       {"password", "p@ss word&=+ü"},
                                       {"login_user", "login"},
                                       {"lang", "es"}}));
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
}

struct ReplyCase {
    const char* name;
    Reply reply;
    bool loggedIn;
    // Read only when loggedIn is false.
    std::string message;
};

class LoginReplyTest : public LoginTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(LoginReplyTest, ShowsTheOutcomeOfTheReply) {
    server_.reply("/server.php", GetParam().reply);
    logIn("ana@example.org ", "secret");
    ASSERT_TRUE(app().runUntilIdle());
    app().frame();
    if (GetParam().loggedIn) {
        EXPECT_EQ(app().engine().activeScene()->name(), kMenuScene);
        // The trailing blank typed above is kept, so the stored address is the text of the field
        // and not a trimmed copy.
        EXPECT_EQ(Main::email, "ana@example.org ");
        return;
    }
    EXPECT_EQ(app().engine().activeScene()->name(), kLoginScene);
    // Main::email lives outside the fixture, so this also needs a login from an earlier case not
    // to carry over.
    EXPECT_EQ(Main::email, std::nullopt);
    EXPECT_TRUE(inMessageState());
    EXPECT_EQ(label(), GetParam().message);
    // Only a failed request is logged; a reply that refuses the login is not.
    EXPECT_EQ(app().log().count(engine::LogLevel::Error), GetParam().reply.status >= 400 ? 1u : 0u);
}

// The reply is trimmed as a whole and split at each bar, and its first item must then equal
// login_correcto exactly. In "login_correcto |x" the blank is inside the text, so it survives the
// trimming and the login is refused. A refusal shows each item after a line break: "A|B" becomes
// "\nA\nB". A reply of nothing but blanks gives the fixed server error, and a status of 404 wins
// over a body that says success.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginReplyTest,
    ::testing::Values(
        ReplyCase{"success", {.body = "login_correcto"}, true, ""},
        ReplyCase{"success_with_items", {.body = "login_correcto|Ana|admin"}, true, ""},
        ReplyCase{"success_with_blanks_around", {.body = " \r\n login_correcto\n\n"}, true, ""},
        ReplyCase{"success_before_a_no_break_space", {.body = "login_correcto\u00A0"}, true, ""},
        ReplyCase{"success_within_unicode_blanks", {.body = "\u3000login_correcto\u2028\u205F"}, true, ""},
        ReplyCase{"blank_before_bar", {.body = "login_correcto |x"}, false, "\nlogin_correcto \nx"},
        ReplyCase{"no_break_space_before_bar",
                  {.body = "login_correcto\u00A0|x"},
                  false,
                  "\nlogin_correcto\u00A0\nx"},
        ReplyCase{"empty", {.body = " \n "}, false, "Error del servidor"},
        ReplyCase{"unicode_blanks_only", {.body = "\u00A0\u2003\u0085"}, false, "Error del servidor"},
        ReplyCase{"messages",
                  {.body = "Usuario incorrecto|Prueba otra vez"},
                  false,
                  "\nUsuario incorrecto\nPrueba otra vez"},
        ReplyCase{"not_found",
                  {.status = 404, .body = "login_correcto"},
                  false,
                  "The requested URL returned error: 404"},
        ReplyCase{"server_error", {.status = 500}, false, "The requested URL returned error: 500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, FailuresAreLoggedAtErrorLevelWithoutTheForm) {
    server_.reply("/server.php", {.status = 500});
    logIn("ana@example.org", "hunter2");
    app().runUntilIdle();
    EXPECT_TRUE(app().log().contains(engine::LogLevel::Error, "Error en la petición web: "));
    // The password is part of the form that was sent, so this would catch a log entry that quotes
    // the request.
    EXPECT_FALSE(app().log().contains("hunter2"));
}

// A refused login neither clears nor replaces the address stored by the login before it.
TEST_F(LoginTest, ALaterFailureKeepsTheEmailOfTheLastLogin) {
    server_.reply("/server.php", {.body = "login_correcto"});
    logIn("ana@example.org", "secret");
    app().runUntilIdle();
    server_.reply("/server.php", {.body = "Contraseña incorrecta"});
    logIn("otro@example.org", "mal");
    app().runUntilIdle();
    EXPECT_EQ(Main::email, "ana@example.org");
}

TEST_F(LoginTest, SpinnerTurnsNinetyDegreesPerSecondAndTheLabelChangesAtTheFirstResumption) {
    // The delay keeps the request waiting while the ten frames below run, so the spinner is still
    // turning when its angle is read.
    server_.reply("/server.php", {.body = "x", .delay = std::chrono::seconds(2)});
    for (const double dt : {1.0 / 30, 1.0 / 60}) {
        logIn("ana@example.org", "secret");
        EXPECT_EQ(label(), "es textLoading");
        EXPECT_TRUE(panel().spinner->enabled());
        EXPECT_FALSE(panel().closeIcon->enabled());
        app().frames(10, dt);
        // Ten frames of 1/30 s give 30 degrees and ten of 1/60 s give 15, so the turn depends on
        // elapsed time and not on the number of frames. The second round needs the angle to start
        // from zero again, which the reloaded scene provides.
        EXPECT_NEAR(spinnerAngle(), 10 * 90 * dt, 1e-3) << dt;
        EXPECT_EQ(label(), "Iniciando sesión ...");
    }
}

TEST_F(LoginTest, ARequestDoneAtItsFirstTestReachesItsOutcomeWithoutTurning) {
    openLogin();
    // Changed after openLogin, so that the screen still opens with the loopback server's address.
    // The request then fails at once, and its message is there without a single frame.
    Main::dominio = "ftp://127.0.0.1";
    app().type(kEmail, "ana@example.org");
    app().type(kPassword, "secret");
    app().tap(kButton);
    EXPECT_TRUE(inMessageState());
    EXPECT_NE(label().find("ftp"), std::string::npos);
    EXPECT_EQ(spinnerAngle(), 0);
}

TEST_F(LoginTest, ANewRequestAfterAMessageShowsTheSpinnerAgain) {
    server_.reply("/server.php", {.status = 404});
    logIn("ana@example.org", "secret");
    app().runUntilIdle();
    ASSERT_TRUE(inMessageState());
    server_.reply("/server.php", {.body = "x", .delay = std::chrono::seconds(1)});
    // Taps again without reloading the scene, so the panel itself must go back from its message to
    // the spinner.
    app().tap(kButton);
    EXPECT_TRUE(panel().spinner->enabled());
    EXPECT_FALSE(panel().closeIcon->enabled());
    // The hidden close icon cannot dismiss the panel while the request waits.
    EXPECT_THROW(app().tap("Canvas/Background/Login/LoadingPanel/closeLoadingImage"), std::runtime_error);
    ASSERT_TRUE(app().runUntilIdle());
    ASSERT_TRUE(inMessageState());
    app().tap("Canvas/Background/Login/LoadingPanel/closeLoadingImage");
    EXPECT_FALSE(panel().panel->activeSelf());
}

TEST_F(LoginTest, LeavingTheSceneWhileARequestWaitsNeverRunsItsOutcome) {
    server_.reply("/server.php", {.body = "login_correcto", .delay = std::chrono::milliseconds(300)});
    logIn("ana@example.org", "secret");
    app().frame();
    // The reply would log the user in and open the menu, but its scene is gone before it arrives.
    // Running until idle and a few frames more gives a late outcome the chance to show itself.
    app().engine().loadScene(kGpsScene);
    app().frame();
    ASSERT_TRUE(app().runUntilIdle());
    app().frames(3);
    EXPECT_EQ(app().engine().activeScene()->name(), kGpsScene);
    EXPECT_EQ(Main::email, std::nullopt);
}

TEST_F(LoginTest, AServerThatStopsGivesTheConnectionError) {
    openLogin();
    // Stopped only after the screen has opened, because opening it needs the messages file from
    // this server.
    server_.stop();
    app().type(kEmail, "ana@example.org");
    app().type(kPassword, "secret");
    app().tap(kButton);
    app().runUntilIdle();
    EXPECT_TRUE(inMessageState());
    // Leaves out the first letter so that both "Connect" and "connect" match.
    EXPECT_NE(label().find("onnect"), std::string::npos);
}

}  // namespace
}  // namespace shell::testing
