/*
 * Writes a time by cutting it to seconds, splitting it into UTC date and clock fields, and
 * scanning the pattern from left to right, replacing tokens and copying the rest. Tokens are
 * case-sensitive and cannot be escaped, so the "ss" in a literal "class" would become the seconds.
 */
#include "platform/text/utc_time.h"

#include <algorithm>
#include <array>

namespace text {

namespace {

struct Token {
    std::string_view text;
    int value;
};

void appendPadded(std::string& out, int value, std::size_t width) {
    const auto digits = std::to_string(value);
    // Pads but never cuts: 7 at width 2 gives "07", and a five-digit year keeps its digits.
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string formatUtc(std::chrono::system_clock::time_point time, std::string_view pattern) {
    using namespace std::chrono;
    // floor rounds towards the past, also before 1970: half a second before the epoch becomes
    // 23:59:59 on 1969-12-31, and the time of day is never negative.
    const auto second = floor<seconds>(time);
    const auto day = floor<days>(second);
    const year_month_day date{day};
    const hh_mm_ss clock{second - day};
    const std::array<Token, 6> tokens{{
        {"yyyy", static_cast<int>(date.year())},
        {"MM", static_cast<int>(static_cast<unsigned>(date.month()))},
        {"dd", static_cast<int>(static_cast<unsigned>(date.day()))},
        {"HH", static_cast<int>(clock.hours().count())},
        {"mm", static_cast<int>(clock.minutes().count())},
        {"ss", static_cast<int>(clock.seconds().count())},
    }};
    std::string out;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const auto rest = pattern.substr(pos);
        // No token is the beginning of another, so their order in the table does not affect the
        // match.
        const auto* token = std::find_if(tokens.begin(), tokens.end(), [&](const Token& candidate) {
            return rest.starts_with(candidate.text);
        });
        if (token == tokens.end()) {
            out += pattern[pos++];
            continue;
        }
        appendPadded(out, token->value, token->text.size());
        pos += token->text.size();
    }
    return out;
}

}  // namespace text
