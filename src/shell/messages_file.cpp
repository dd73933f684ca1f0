#include "shell/messages_file.h"

namespace shell {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string unescapeLineBreaks(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

// The key is everything before the first colon, the text everything up to the next one.
void addMessage(std::string_view line, Messages& into) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view rest = line.substr(colon + 1);
    const auto [entry, added] = into.try_emplace(std::string(line.substr(0, colon)));
    if (added) entry->second = rest.substr(0, rest.find(':'));
}

void addLine(std::string_view line, Messages& into) {
    if (line.find('\\') == std::string_view::npos) {
        addMessage(line, into);
        return;
    }
    addMessage(unescapeLineBreaks(line), into);
}

// Where the line from `start` ends: at its LF, or at a CR before it.
std::size_t lineEnd(std::string_view body, std::size_t start) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    const std::size_t cr = body.substr(0, end).find('\r', start);
    return cr == std::string_view::npos ? end : cr;
}

std::size_t countLines(std::string_view body) {
    std::size_t lines = 1;
    for (std::size_t at = body.find('\n'); at != std::string_view::npos; at = body.find('\n', at + 1))
        ++lines;
    return lines;
}

}  // namespace

void parseMessages(std::string_view body, Messages& into) {
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    into.reserve(into.size() + countLines(body));
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = lineEnd(body, start);
        addLine(body.substr(start, end - start), into);
        if (end + 1 < body.size() && body[end] == '\r' && body[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

}  // namespace shell
