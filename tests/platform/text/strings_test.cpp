#include "platform/text/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace {

struct DropCase {
    std::string text;
    std::string expected;
};

TEST(DropLastUtf8Char, RemovesOneWholeCharacterOrOneBadByte) {
    const std::vector<DropCase> cases{
        {"", ""},
        {"a", ""},
        {"Error|", "Error"},
        {"añ", "a"},
        {"ñ", ""},
        {"a€", "a"},
        {"a😀", "a"},
        {"😀😀", "😀"},
        {"a\xFF", "a"},
        {"a\x80", "a"},
        {"a\xE2\x82", "a\xE2"},
        {"\x80\x80\x80\x80\x80", "\x80\x80\x80\x80"},
        {"a\xED\xA0\x80", "a\xED\xA0"},
        {"a\xC0\xAF", "a\xC0"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(text::dropLastUtf8Char(input), expected) << input;
}

struct TrimCase {
    std::string text;
    std::string trimmed;
};

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
    const TrimCase cases[] = {
        {"  login_correcto|x \t\r\n", "login_correcto|x"},
        {"a b", "a b"},
        {" \t\n\v\f\r", ""},
        {"", ""},
        {"login_correcto\xC2\xA0", "login_correcto"},
        {"\xE3\x80\x80\xE2\x80\xAF"
         "a\xC2\xA0"
         "b\xC2\x85\xE2\x80\xA8",
         "a\xC2\xA0"
         "b"},
        {"\xE2\x80\x8B"
         "a",
         "\xE2\x80\x8B"
         "a"},               // a zero-width space is not white space
        {"a\xC2", "a\xC2"},  // a cut character stays
        {"\xC2\xA0\xC2\xA0", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::trim(c.text), c.trimmed) << c.text;
        EXPECT_EQ(text::isBlank(c.text), c.trimmed.empty()) << c.text;
    }
}

struct SplitCase {
    std::string text;
    std::vector<std::string> pieces;
};

TEST(Split, KeepsEmptyPieces) {
    const std::vector<SplitCase> cases{
        {"", {""}},
        {"a", {"a"}},
        {"|", {"", ""}},
        {"||", {"", "", ""}},
        {"a||b", {"a", "", "b"}},
        {"|a|", {"", "a", ""}},
        {"login_correcto |x", {"login_correcto ", "x"}},
    };
    for (const auto& [input, pieces] : cases) EXPECT_EQ(text::split(input, '|'), pieces) << input;
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
    EXPECT_EQ(text::replaceAll("aaa", "a", "b"), "bbb");
    EXPECT_EQ(text::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(text::replaceAll("a.b", ".", ".."), "a..b");
    EXPECT_EQ(text::replaceAll("abab", "ab", ""), "");
    EXPECT_EQ(text::replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(text::replaceAll("", "a", "b"), "");
    EXPECT_EQ(text::replaceAll("x\\ny", "\\n", "\n"), "x\ny");
}

TEST(Utf8CharLength, AcceptsOnlyWellFormedCharacters) {
    static_assert(text::utf8CharLength("a", 0) == 1);
    static_assert(text::utf8CharLength("\xC3\xB1", 0) == 2);
    static_assert(text::utf8CharLength("\xE2\x82\xAC", 0) == 3);
    static_assert(text::utf8CharLength("\xF0\x9F\x98\x80", 0) == 4);
    static_assert(text::utf8CharLength("\xF4\x8F\xBF\xBF", 0) == 4);
    for (const auto* bad : {"\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
                            "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xC3", "\xE2\x82", "\xE2\x28\xAC"}) {
        EXPECT_EQ(text::utf8CharLength(bad, 0), 0u) << bad;
    }
    EXPECT_EQ(text::utf8CharLength("ab", 2), 0u);
}

struct QuoteCase {
    std::string text;
    std::string quoted;
};

TEST(Quoted, EscapesWhatJsonAndATerminalNeed) {
    const QuoteCase cases[] = {
        {"", "\"\""},
        {"Log in", "\"Log in\""},
        {"E-mail \"address\" C:\\", "\"E-mail \\\"address\\\" C:\\\\\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
        {"a\x7fz", "\"a\\u007fz\""},
        {"\xC2\x80\xC2\x9b\xC2\x9f", "\"\\u0080\\u009b\\u009f\""},
        {"Contraseña \xC2\xA0€😀", "\"Contraseña \xC2\xA0€😀\""},  // from U+00A0 on, as written
        {"a\xffz\xC2", "\"a\xEF\xBF\xBDz\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate is three bad bytes
    };
    for (const auto& c : cases) EXPECT_EQ(text::quoted(c.text), c.quoted) << c.text;
}

}  // namespace
