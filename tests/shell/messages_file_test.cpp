/*
 * Checks how parseMessages turns the text of a messages file, one key and text per line, into a
 * Messages table. A list of small bodies covers line breaks, escapes, colons and the byte order
 * mark, and two further tests cover a large file and filling a table twice. Results go through
 * expectHolds, which compares the size as well as each expected text.
 */
#include "shell/messages_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace shell {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// Exactly these keys with these texts.
void expectHolds(const Messages& messages, const Texts& expected) {
    // The size has to match too, since the lookups below cannot reveal a key that should not be
    // there.
    EXPECT_EQ(messages.size(), expected.size());
    EXPECT_EQ(messages.empty(), expected.empty());
    for (const auto& [key, text] : expected) EXPECT_EQ(messages.lookup(key), text) << key;
}

struct ParseCase {
    const char* name;
    std::string body;
    Texts expected;
};

class MessagesFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MessagesFileTest, ParsesLikeTheServerWritesIt) {
    Messages parsed;
    parseMessages(GetParam().body, parsed);
    expectHolds(parsed, GetParam().expected);
}

// A line is cut at its first colon, and a second colon ends the text: "a: uno:dos:tres" gives "
// uno", with its leading blank. A backslash followed by n becomes a line break in keys and texts,
// and other backslashes stay as they are, so two backslashes and an n give one backslash and a
// line break. Keys are compared after this step, and the first text of a repeated key stays. CR,
// LF and CR LF each end a line, and a line without a colon is skipped.
INSTANTIATE_TEST_SUITE_P(
    Lines, MessagesFileTest,
    ::testing::Values(
        ParseCase{
            "escape", "errorFieldLogin:Rellena\\nlos campos\n", {{"errorFieldLogin", "Rellena\nlos campos"}}},
        ParseCase{"escapes_in_key_and_before_a_colon", "a\\nb:x\\n:y\\n\n", {{"a\nb", "x\n"}}},
        ParseCase{"backslashes_that_escape_nothing",
                  "a:C\\temp\\\\n\nb:fin\\",
                  {{"a", "C\\temp\\\n"}, {"b", "fin\\"}}},
        ParseCase{"second_colon_and_leading_blank", "a: uno:dos:tres\n", {{"a", " uno"}}},
        ParseCase{"crlf_and_cr", "a:uno\r\nb:dos\rc:tres", {{"a", "uno"}, {"b", "dos"}, {"c", "tres"}}},
        ParseCase{"cr_only", "a:uno\rb:dos\r", {{"a", "uno"}, {"b", "dos"}}},
        ParseCase{"mixed_breaks_and_empty_lines",
                  "a:uno\n\rb:dos\r\r\nc:tres\n\r\n",
                  {{"a", "uno"}, {"b", "dos"}, {"c", "tres"}}},
        ParseCase{"empty_text", "a:\n", {{"a", ""}}},
        ParseCase{"empty_key", ":sin clave\n", {{"", "sin clave"}}},
        ParseCase{"lines_without_colon_skipped", "\nsin dos puntos\na:uno\n\n", {{"a", "uno"}}},
        ParseCase{"first_text_kept", "a:uno\na:otro\r\na\\n:x\na\\n:y\n", {{"a", "uno"}, {"a\n", "x"}}},
        ParseCase{"byte_order_mark_dropped", kByteOrderMark + "titulo:Hola\n", {{"titulo", "Hola"}}},
        ParseCase{"byte_order_mark_kept_past_the_start",
                  "a:uno\n" + kByteOrderMark + "b:dos\n",
                  {{"a", "uno"}, {kByteOrderMark + "b", "dos"}}},
        ParseCase{"utf8_texts", "cat:Català\nes:Español\n", {{"cat", "Català"}, {"es", "Español"}}},
        ParseCase{"empty_file", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessagesTableTest, EveryKeyOfALargeFileIsFoundWhateverItsLineEnds) {
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        std::string body;
        Texts expected;
        for (int i = 0; i < 5000; ++i) {
            expected.emplace_back("key" + std::to_string(i), "text " + std::to_string(i));
            body += expected.back().first + ":" + expected.back().second + lineEnd;
        }
        // Repeats the first and the last key with another text. These lines are not in the
        // expected list, so the table must keep 5000 entries with their first texts. The last line
        // has no line end and must still be read without harm.
        body += "key0:otro" + lineEnd + "key4999:otro";
        Messages messages;
        parseMessages(body, messages);
        expectHolds(messages, expected);
        EXPECT_EQ(messages.lookup("key5000"), std::nullopt);
        // A prefix of every key in the table, which must not count as a match.
        EXPECT_EQ(messages.lookup("key"), std::nullopt);
    }
}

// Parsing adds to the table and does not empty it: the second body brings in b, while a keeps
// "uno". After clear the old keys no longer block new texts, so a can become "tres".
TEST(MessagesTableTest, AFilledDictionaryKeepsItsTextsUntilCleared) {
    Messages messages;
    parseMessages("a:uno\n", messages);
    parseMessages("a:otro\nb:dos\n", messages);
    expectHolds(messages, {{"a", "uno"}, {"b", "dos"}});

    messages.clear();
    expectHolds(messages, {});
    EXPECT_EQ(messages.lookup("a"), std::nullopt);
    parseMessages("a:tres\n", messages);
    expectHolds(messages, {{"a", "tres"}});
}

}  // namespace
}  // namespace shell
