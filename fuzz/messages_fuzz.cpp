// The messages parser agrees with a plain line-by-line reading of the file's rules: lines end at LF,
// CR LF or CR; a byte-order mark at the start is dropped; backslash and "n" stand for a line break
// before the line is split; the key is everything before the first colon, the text everything up to the
// next one; a line without a colon is skipped; a key keeps its first text.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "property.h"
#include "shell/messages_file.h"

namespace {

std::vector<std::string> linesOf(std::string_view body) {
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < body.size(); ++at) {
        const char c = body[at];
        if (c == '\r' && at + 1 < body.size() && body[at + 1] == '\n') ++at;
        if (c == '\r' || c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::string withLineBreaks(const std::string& line) {
    std::string out;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\\' && at + 1 < line.size() && line[at + 1] == 'n') {
            out += '\n';
            ++at;
        } else {
            out += line[at];
        }
    }
    return out;
}

std::map<std::string, std::string> plainReading(std::string_view body) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    std::map<std::string, std::string> messages;
    for (const std::string& raw : linesOf(body)) {
        const std::string line = withLineBreaks(raw);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::size_t next = line.find(':', colon + 1);
        const std::size_t end = next == std::string::npos ? line.size() : next;
        messages.emplace(line.substr(0, colon), line.substr(colon + 1, end - colon - 1));
    }
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::asText(data, size);
    shell::Messages messages;
    shell::parseMessages(body, messages);

    const auto expected = plainReading(body);
    fuzz::require(messages.size() == expected.size(), "as many keys as the plain reading");
    for (const auto& [key, text] : expected)
        fuzz::require(messages.lookup(key) == std::optional<std::string_view>(text), "each key has its text");
    return 0;
}
