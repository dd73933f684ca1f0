#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers as text, independent of the process's C locale.
namespace text {

// How a culture writes numbers: the invariant culture uses "."; a device culture uses "," or ".".
struct NumberCulture {
    char decimalSeparator = '.';
};

inline constexpr NumberCulture invariantCulture{};

// The culture the device is set to; the invariant culture until the app sets it.
NumberCulture deviceCulture();
void setDeviceCulture(NumberCulture culture);

// Accepted: ASCII white space around the number, a leading "+" or "-", digits with at most one decimal
// separator (digits on at least one side), an exponent ("e" or "E", optional sign, digits).
// Not accepted: group separators, "Infinity", "NaN", hexadecimal, a value beyond the type's range.
std::optional<double> parseDouble(std::string_view text, NumberCulture culture = invariantCulture);
std::optional<float> parseFloat(std::string_view text, NumberCulture culture = invariantCulture);

// ASCII white space around, an optional sign, decimal digits; no value when out of range.
std::optional<int> parseInt(std::string_view text);
std::optional<long long> parseLongLong(std::string_view text);

// The shortest text that reads back as the same value, in plain decimal notation (never an exponent):
// 2.5 gives "2.5" ("2,5" in a "," culture), 40.0 gives "40", 0.1f gives "0.1".
// Not-a-number gives "NaN", infinities "Infinity" and "-Infinity".
std::string formatDouble(double value, NumberCulture culture = invariantCulture);
std::string formatFloat(float value, NumberCulture culture = invariantCulture);

// The value rounded to `decimals` places (0 to 17), in plain decimal notation: 1.2345 with 2 gives "1.23"
// ("1,23" in a "," culture).
std::string formatFixed(double value, int decimals, NumberCulture culture = invariantCulture);

// The general format with at most `significant` digits (1 to 17), trailing zeros dropped, an exponent only
// for very large or small values: 41.3879 gives "41.3879", 0.1 + 0.2 with 15 gives "0.3", 0 gives "0".
std::string formatGeneral(double value, int significant, NumberCulture culture = invariantCulture);

// A fraction as a percentage with two decimals, rounded half away from zero: 0.5 gives "50.00%" in the
// invariant culture and "50,00 %" in a "," culture, which sets the sign apart as those cultures do.
std::string formatPercent(double fraction, NumberCulture culture = invariantCulture);

}  // namespace text
