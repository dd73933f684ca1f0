#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text operations. Each returns its own string, so the result never refers into a temporary argument.
namespace text {

// Removes the last whole UTF-8 character; when the text does not end in a well-formed character, removes
// one byte. Empty text stays empty.
std::string dropLastUtf8Char(std::string_view text);

// Removes leading and trailing white space: the characters of Unicode's White_Space property (ASCII
// blanks and line ends, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
std::string trim(std::string_view text);
// The same, as a view into `text`.
std::string_view trimmedView(std::string_view text);
// The length of the white-space character at `pos`, 0 when there is none.
std::size_t whiteSpaceLength(std::string_view text, std::size_t pos);
// Whether the text is empty or only white space.
bool isBlank(std::string_view text);

// The pieces between separators, empty pieces included: "" gives one empty piece, "a||b" three pieces.
std::vector<std::string> split(std::string_view text, char separator);
// The same pieces as views into `text`.
std::vector<std::string_view> splitViews(std::string_view text, char separator);

// Replaces every occurrence of `from`, left to right, without rescanning replaced text. An empty `from`
// leaves the text as it is.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace text

namespace text {

// The text as a double-quoted JSON string, safe to print on a terminal: quotes and backslashes escaped,
// \b \f \n \r \t as such, every other control character (U+0000 to U+001F, DEL, U+0080 to U+009F) as
// \u00xx with lower-case hex digits, and bytes that are not UTF-8 replaced by U+FFFD.
std::string quoted(std::string_view text);

}  // namespace text
