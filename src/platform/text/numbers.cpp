/*
 * Converts between text and numbers through std::from_chars and std::to_chars, which ignore the C
 * locale. Parsing goes through numberBody, which trims the text, and then must consume the whole
 * of it; formatting writes with "." into a local buffer and swaps in the culture's separator last.
 * The device culture is a separate stored setting that the parsers and formatters never read, so
 * callers pass deviceCulture() themselves when they want it.
 */
#include "platform/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/text/strings.h"

namespace text {

namespace {

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// The text trimmed and a leading "+" dropped, so that std::from_chars reads what remains; a "+" before
// another sign stays and fails there.
std::string numberBody(std::string_view text) {
    std::string body = trim(text);
    // The size test leaves a lone "+" in place, which from_chars then rejects. "+5" becomes "5",
    // while "+-5" keeps its "+" and fails.
    if (body.size() > 1 && body[0] == '+' && body[1] != '-' && body[1] != '+') body.erase(0, 1);
    return body;
}

template <class Floating>
std::optional<Floating> parseFloating(std::string_view text, NumberCulture culture) {
    auto body = numberBody(text);
    for (char& character : body) {
        // from_chars would also take "inf" and "nan"; this filter stops their letters. In a ","
        // culture it turns away "." too, so "1.5" gives no value there.
        const bool allowed = isDigit(character) || character == culture.decimalSeparator ||
                             character == 'e' || character == 'E' || character == '+' || character == '-';
        if (!allowed) return std::nullopt;
        if (character == culture.decimalSeparator) character = '.';
    }
    Floating value{};
    const char* end = body.data() + body.size();
    const auto [stop, error] = std::from_chars(body.data(), end, value);
    // Text left over counts as failure: "1.2.3" passes the character filter, but reading stops at
    // the second point. Empty text and values out of range come back as an error.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

template <class Integer>
std::optional<Integer> parseInteger(std::string_view text) {
    const auto body = numberBody(text);
    Integer value{};
    const char* end = body.data() + body.size();
    const auto [stop, error] = std::from_chars(body.data(), end, value);
    // With no character filter here, this check is what rejects "12a" or "1.5", where reading
    // stops early.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A template so that a float is formatted as a float: 0.1f widened to double first would come out
// as "0.10000000149011612".
template <class Floating>
std::string formatFloating(Floating value, NumberCulture culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Room for the longest fixed form of a double: 309 integer digits, or "-0." and 324 decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string out(buffer, result.ptr);
    // Whole numbers have no point, as in "40", so there may be nothing to replace.
    if (const auto point = out.find('.'); point != std::string::npos) out[point] = culture.decimalSeparator;
    return out;
}

}  // namespace

std::optional<double> parseDouble(std::string_view text, NumberCulture culture) {
    return parseFloating<double>(text, culture);
}

std::optional<float> parseFloat(std::string_view text, NumberCulture culture) {
    return parseFloating<float>(text, culture);
}

std::optional<int> parseInt(std::string_view text) {
    return parseInteger<int>(text);
}

std::optional<long long> parseLongLong(std::string_view text) {
    return parseInteger<long long>(text);
}

std::string formatDouble(double value, NumberCulture culture) {
    return formatFloating(value, culture);
}

std::string formatFloat(float value, NumberCulture culture) {
    return formatFloating(value, culture);
}

std::string formatFixed(double value, int decimals, NumberCulture culture) {
    if (!std::isfinite(value)) return formatDouble(value, culture);
    // The limit also keeps the text inside the buffer: a sign, 309 integer digits, the point and
    // 17 decimals make 328 characters.
    decimals = std::clamp(decimals, 0, 17);
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string out(buffer, result.ptr);
    // Drops the sign of a value that rounds to zero: -0.001 with 2 decimals is written "-0.00" and
    // becomes "0.00". "-0.01" holds another digit and keeps its sign. The test looks for ".", so
    // it has to run before the separator is replaced.
    if (out.starts_with('-') && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    if (const auto point = out.find('.'); point != std::string::npos) out[point] = culture.decimalSeparator;
    return out;
}

std::string formatGeneral(double value, int significant, NumberCulture culture) {
    if (!std::isfinite(value)) return formatDouble(value, culture);
    significant = std::clamp(significant, 1, 17);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
    std::string out(buffer, result.ptr);
    // Only negative zero gets here as "-0", since significant digits never round a nonzero value
    // to zero.
    if (out == "-0") out = "0";
    if (const auto point = out.find('.'); point != std::string::npos) out[point] = culture.decimalSeparator;
    return out;
}

std::string formatPercent(double fraction, NumberCulture culture) {
    if (!std::isfinite(fraction)) return formatDouble(fraction, culture);
    // Rounds in hundredths of a percent, because std::round takes halves away from zero: 0.03125
    // gives 312.5, then 313, and so "3.13%".
    const double hundredths = std::round(fraction * 10000.0);
    return formatFixed(hundredths / 100.0, 2, culture) + (culture.decimalSeparator == ',' ? " %" : "%");
}

namespace {
// Initialized from a constant, so it already holds the invariant culture when other static
// initializers run.
NumberCulture currentDeviceCulture = invariantCulture;
}  // namespace

NumberCulture deviceCulture() {
    return currentDeviceCulture;
}

void setDeviceCulture(NumberCulture culture) {
    currentDeviceCulture = culture;
}

}  // namespace text
