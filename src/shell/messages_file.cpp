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

void addLine(std::string_view rawLine, Messages& into) {
    if (rawLine.find(':') == std::string_view::npos) return;
    const std::string line = rawLine.find('\\') == std::string_view::npos ? std::string(rawLine)
                                                                            : unescapeLineBreaks(rawLine);
    const std::size_t colon = line.find(':');
    const std::size_t end = line.find(':', colon + 1);
    into.try_emplace(line.substr(0, colon), line.substr(colon + 1, end == std::string::npos ? end : end - colon - 1));
}

}  // namespace

void parseMessages(std::string_view body, Messages& into) {
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = body.size();
        addLine(body.substr(start, end - start), into);
        if (end < body.size() && body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

}  // namespace shell
