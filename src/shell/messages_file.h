#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace shell {

using Messages = std::unordered_map<std::string, std::string>;

// Reads a messages file: one "key:text" per line (LF, CR LF or CR), the two characters backslash and
// "n" standing for a line break. The text ends at the next colon. A line without a colon is skipped, a
// key keeps its first text, and a byte-order mark at the start is dropped.
void parseMessages(std::string_view body, Messages& into);

}  // namespace shell
