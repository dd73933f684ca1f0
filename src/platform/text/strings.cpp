#include "platform/text/strings.h"

#include <cstdio>

#include "platform/text/utf8.h"

namespace text {

namespace {

constexpr std::string_view asciiWhiteSpace = " \t\n\v\f\r";
constexpr std::size_t maxUtf8CharBytes = 4;

}  // namespace

std::string dropLastUtf8Char(std::string_view text) {
    if (text.empty())
        return {};
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < maxUtf8CharBytes && isUtf8Continuation(text[start]))
        --start;
    const bool wholeCharacter = utf8CharLength(text, start) == text.size() - start;
    return std::string(text.substr(0, wholeCharacter ? start : text.size() - 1));
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(asciiWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(asciiWhiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        pieces.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (auto found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
        out.append(text.substr(start, found - start));
        out.append(to);
        start = found + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace text

namespace text {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8CharLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
        i += length;
    }
    return out + "\"";
}

}  // namespace text
