// Login, registration and password reminder over loopback.

#include "standin_fixture.h"

namespace standin::testing {
namespace {

// This pair has to match an account in the demo data, or the successful login below fails.
constexpr const char* kDemoEmail = "demo@brivanta.test";
constexpr const char* kDemoPassword = "demo-brivanta-43";

// Builds the reply expected for several messages at once: two keys give "first|second", one key
// gives its text alone, and an empty list gives an empty string.
std::string joinedReplies(const std::string& lang, const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        text += (text.empty() ? "" : "|") + reply(lang, key);
    }
    return text;
}

class AccountsTest : public StandinTest {
  protected:
    // Login and registration share one path, and the server tells them apart by the field
    // login_user or reg_user.
    std::string login(const std::string& email, const std::string& password, const std::string& lang) {
        return post("/server.php",
                    {{"email", email}, {"password", password}, {"login_user", "login"}, {"lang", lang}});
    }

    // Takes the two passwords separately so that a test can make them differ. The language and the
    // name have defaults, for tests in which they play no part.
    std::string registerUser(const std::string& email, const std::string& password1,
                             const std::string& password2, const std::string& lang = "es",
                             const std::string& name = "Ana") {
        return post("/server.php", {{"reg_user", "register"},
                                    {"name", name},
                                    {"lastname", "Puig"},
                                    {"email", email},
                                    {"password_1", password1},
                                    {"password_2", password2},
                                    {"lang", lang}});
    }
};

struct LoginCase {
    const char* label;
    std::string email;
    std::string password;
    std::string lang;
    // Kept apart from lang because an unknown language is answered in another one: a request in
    // "fr" gets its messages in "es".
    std::string replyLang;
    std::vector<std::string> messageKeys;  // empty: a successful login
};

// A wrong password and an unknown address get the same reply. A field of nothing but blanks counts
// as missing, yet an address with a blank in front is not trimmed and so matches no account. When
// both fields are missing, the message for the address comes first.
TEST_F(AccountsTest, LoginAnswersSuccessOrTheMessagesInTheRequestsLanguage) {
    const std::vector<LoginCase> cases = {
        {"demo user", kDemoEmail, kDemoPassword, "es", "es", {}},
        {"wrong password", kDemoEmail, "demo-brivanta-44", "es", "es", {"loginFailed"}},
        {"unknown e-mail", "nobody@brivanta.test", kDemoPassword, "en", "en", {"loginFailed"}},
        {"e-mail compared exactly", "Demo@brivanta.test", kDemoPassword, "en", "en", {"loginFailed"}},
        {"e-mail with blanks", std::string(" ") + kDemoEmail, kDemoPassword, "es", "es", {"loginFailed"}},
        {"blank fields", " ", "", "cat", "cat", {"emailRequired", "passwordRequired"}},
        {"unknown language", kDemoEmail, "", "fr", "es", {"passwordRequired"}},
    };
    for (const LoginCase& c : cases) {
        std::string expected =
            c.messageKeys.empty() ? "login_correcto" : joinedReplies(c.replyLang, c.messageKeys);
        EXPECT_EQ(login(c.email, c.password, c.lang), expected) << c.label;
    }
}

TEST_F(AccountsTest, RegisteredUserLogsInAndItsEmailIsThenTaken) {
    // Characters that form encoding escapes, and non-ASCII letters, must arrive intact or the password fails.
    const std::string password = "a&b=c+d e\xC3\xB1";
    EXPECT_EQ(registerUser("ana@brivanta.test", password, password, "es", "Ana & Jos\xC3\xA9"),
              "registro_correcto");
    EXPECT_EQ(login("ana@brivanta.test", password, "es"), "login_correcto");
    // The same password without its last letter must fail, which shows that the non-ASCII letter
    // counts in the comparison.
    EXPECT_EQ(login("ana@brivanta.test", "a&b=c+d e", "es"), reply("es", "loginFailed"));
    // The address alone decides that the account is taken, as the password differs here. The
    // refusal ends with a bar, like those in the next test.
    EXPECT_EQ(registerUser("ana@brivanta.test", "other", "other", "en"), reply("en", "emailTaken") + "|");
}

struct RegistrationCase {
    const char* label;
    std::string email;
    std::string password1;
    std::string password2;
    std::string name;
    std::vector<std::string> messageKeys;
};

// The messages are joined by bars and one more bar follows the last, so a single message reads
// "text|". Faults are gathered rather than reported one at a time: an empty second password is
// both a missing field and a mismatch, and with a bad address three messages come back in this
// order.
TEST_F(AccountsTest, RegistrationRefusalsEndWithOneCharacterThatTheClientDrops) {
    const std::vector<RegistrationCase> cases = {
        {"blank name", "luis@brivanta.test", "pw", "pw", "  ", {"fieldsRequired"}},
        {"passwords differ", "luis@brivanta.test", "pw", "pW", "Luis", {"passwordsDiffer"}},
        {"not an e-mail", "luis.brivanta.test", "pw", "pw", "Luis", {"emailInvalid"}},
        {"e-mail without domain dot", "luis@brivanta", "pw", "pw", "Luis", {"emailInvalid"}},
        {"demo e-mail taken", kDemoEmail, "pw", "pw", "Luis", {"emailTaken"}},
        {"several faults", "luis", "pw", "", "Luis", {"fieldsRequired", "passwordsDiffer", "emailInvalid"}},
    };
    for (const RegistrationCase& c : cases) {
        EXPECT_EQ(registerUser(c.email, c.password1, c.password2, "cat", c.name),
                  joinedReplies("cat", c.messageKeys) + "|")
            << c.label;
    }
    // Two of the cases above used this address with this very password, so a login would succeed
    // if a refused registration had been stored.
    EXPECT_EQ(login("luis@brivanta.test", "pw", "es"), reply("es", "loginFailed"))
        << "no refused account exists";
}

// An empty address gets the same reply as an unknown one, not a message of its own about a missing
// field.
TEST_F(AccountsTest, ReminderSucceedsOnlyForAKnownEmail) {
    EXPECT_EQ(post("/forgot-password.php", {{"email", kDemoEmail}, {"lang", "es"}}), "success");
    EXPECT_EQ(post("/forgot-password.php", {{"email", "nobody@brivanta.test"}, {"lang", "en"}}),
              reply("en", "reminderUnknown"));
    EXPECT_EQ(post("/forgot-password.php", {{"email", ""}, {"lang", "cat"}}),
              reply("cat", "reminderUnknown"));
}

}  // namespace
}  // namespace standin::testing
