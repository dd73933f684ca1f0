/*
 * Trims, splits, replaces and JSON-quotes UTF-8 text, relying on utf8CharLength to find character
 * bounds and to reject malformed bytes. Trimming and the blank test share trimmedView, which asks
 * whiteSpaceLength about one character at a time from both ends. The functions that return strings
 * copy their result out, while trimmedView and splitViews return views that are valid only as long
 * as the caller's text.
 */
#include "platform/text/strings.h"

#include <cstdio>
#include <optional>

#include "platform/text/utf8.h"

namespace text {

namespace {

constexpr std::size_t maxUtf8CharBytes = 4;

}  // namespace

std::string dropLastUtf8Char(std::string_view text) {
    if (text.empty()) return {};
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < maxUtf8CharBytes && isUtf8Continuation(text[start])) --start;
    // Stepping back over continuation bytes only guesses the start; the character counts as whole
    // when its length reaches exactly to the end. "a" followed by the bytes E2 82 fails this and
    // loses just the 82.
    const bool wholeCharacter = utf8CharLength(text, start) == text.size() - start;
    return std::string(text.substr(0, wholeCharacter ? start : text.size() - 1));
}

std::size_t whiteSpaceLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    const auto byte = static_cast<unsigned char>(text[pos]);
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return 1;
    if (byte < 0x80) return 0;
    const std::size_t length = utf8CharLength(text, pos);
    // Malformed bytes have length 0 and are not white space. Past this check, the bytes that at()
    // reads below are known to exist.
    if (length < 2) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    if (length == 2) return byte == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0) ? 2 : 0;
    if (length != 3) return 0;
    // Joins the payload bits, 4 from the lead byte and 6 from each of the others: E2 80 89 gives
    // 0x2000 + 0 + 9 = U+2009, a white-space character.
    const char32_t code =
        (char32_t(byte & 0x0F) << 12) | (char32_t(at(1) & 0x3F) << 6) | char32_t(at(2) & 0x3F);
    const bool white = code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 ||
                       code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000;
    return white ? 3 : 0;
}

std::string_view trimmedView(std::string_view text) {
    std::size_t first = 0;
    while (const std::size_t length = whiteSpaceLength(text, first)) first += length;
    std::size_t end = text.size();
    // Stopping at the front bound makes text of white space alone end with both bounds equal,
    // hence an empty view.
    while (end > first) {
        // A white-space character is at most three bytes long.
        std::size_t start = end - 1;
        while (start > first && end - start < 3 && isUtf8Continuation(text[start])) --start;
        // The character must fill the bytes up to the end exactly. For a space followed by a stray
        // byte 80, the length is 1 against 2 bytes, so trimming stops and keeps both.
        if (whiteSpaceLength(text, start) != end - start) break;
        end = start;
    }
    return text.substr(first, end - first);
}

std::string trim(std::string_view text) {
    return std::string(trimmedView(text));
}

bool isBlank(std::string_view text) {
    return trimmedView(text).empty();
}

std::vector<std::string> split(std::string_view text, char separator) {
    const std::vector<std::string_view> views = splitViews(text, separator);
    // Copies the pieces, so the result may outlive the text.
    return {views.begin(), views.end()};
}

std::vector<std::string_view> splitViews(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        pieces.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // The piece is added before this test, so a separator at the end still yields a last empty
        // piece: "a|" gives "a" and "".
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text is found at every position without moving forward, so the loop below
    // would never end.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (auto found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
        out.append(text.substr(start, found - start));
        out.append(to);
        // Continues behind the match in the source, not in the output: "aaa" with "aa" replaced by
        // "a" gives "aa", and that is not searched again.
        start = found + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace text

namespace text {

namespace {

// The escape JSON gives a character of one byte; empty when it stands for itself.
std::string_view shortEscape(char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return {};
    }
}

// The code of the control character of `length` bytes at `pos`; none when it is not one.
std::optional<unsigned> controlCode(std::string_view text, std::size_t pos, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // Covers U+0000 to U+001F and DEL, which are single bytes in UTF-8.
    if (length == 1) return lead < 0x20 || lead == 0x7F ? std::optional<unsigned>(lead) : std::nullopt;
    // U+0080 to U+009F are 0xC2 followed by the code itself.
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[pos + 1]) <= 0x9F)
        return static_cast<unsigned char>(text[pos + 1]);
    return std::nullopt;
}

void appendUnicodeEscape(std::string& out, unsigned code) {
    // Fits the backslash, "u", four hex digits and the closing zero; the codes from controlCode
    // stay at or below 0x9F.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8CharLength(text, i);
        // Moves on by one byte, so each byte that starts no valid character gets its own U+FFFD,
        // and decoding resumes at the next byte.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        const std::string_view escape = length == 1 ? shortEscape(text[i]) : "";
        if (!escape.empty())
            out += escape;
        else if (const auto code = controlCode(text, i, length))
            appendUnicodeEscape(out, *code);
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out + "\"";
}

}  // namespace text
