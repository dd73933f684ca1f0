#include "shell/messages_file.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

struct ParseCase {
    const char* name;
    std::string body;
    Messages expected;
};

class MessagesFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MessagesFileTest, ParsesLikeTheServerWritesIt) {
    Messages parsed;
    parseMessages(GetParam().body, parsed);
    EXPECT_EQ(parsed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MessagesFileTest,
    ::testing::Values(
        ParseCase{
            "escape", "errorFieldLogin:Rellena\\nlos campos\n", {{"errorFieldLogin", "Rellena\nlos campos"}}},
        ParseCase{"second_colon_and_leading_blank", "a: uno:dos:tres\n", {{"a", " uno"}}},
        ParseCase{"crlf_and_cr", "a:uno\r\nb:dos\rc:tres", {{"a", "uno"}, {"b", "dos"}, {"c", "tres"}}},
        ParseCase{"empty_text", "a:\n", {{"a", ""}}},
        ParseCase{"lines_without_colon_skipped", "\nsin dos puntos\na:uno\n\n", {{"a", "uno"}}},
        ParseCase{"first_text_kept", "a:uno\na:otro\n", {{"a", "uno"}}},
        ParseCase{"byte_order_mark_dropped", "\xEF\xBB\xBFtitulo:Hola\n", {{"titulo", "Hola"}}},
        ParseCase{"utf8_texts", "cat:Català\nes:Español\n", {{"cat", "Català"}, {"es", "Español"}}},
        ParseCase{"empty_file", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell
