#include "platform/json/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

namespace json::detail {

namespace {

// Parses the whole text as one number of type T, "." as decimal point.
template <class T>
std::optional<T> parseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

template <class Integer>
std::optional<Integer> wholeNumber(double value) {
    // Both bounds are exact powers of two, so the comparison is exact.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double pastHighest = -lowest;
    if (!std::isfinite(value) || std::trunc(value) != value || value < lowest || value >= pastHighest) {
        return std::nullopt;
    }
    return static_cast<Integer>(value);
}

template <class Integer>
std::optional<Integer> readInteger(const nlohmann::json& value) {
    constexpr auto lowest = std::numeric_limits<Integer>::min();
    constexpr auto highest = std::numeric_limits<Integer>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest)) return std::nullopt;
        return static_cast<Integer>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < lowest || number > highest) return std::nullopt;
        return static_cast<Integer>(number);
    }
    if (value.is_number_float()) return wholeNumber<Integer>(value.get<double>());
    if (value.is_string()) return parseWhole<Integer>(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> readDouble(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return parseWhole<double>(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::string shortestText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

text::Result<void> parse(std::string_view text, nlohmann::json& out) {
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return {};
    } catch (const nlohmann::json::exception& error) {
        return text::failure(error.what());
    }
}

void readInto(const nlohmann::json& value, std::string& out) {
    if (value.is_string()) {
        out = value.get<std::string>();
    } else if (value.is_number_unsigned()) {
        out = std::to_string(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        out = std::to_string(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        out = shortestText(value.get<double>());
    }
}

void readInto(const nlohmann::json& value, int& out) {
    if (const auto number = readInteger<int>(value)) out = *number;
}

void readInto(const nlohmann::json& value, long long& out) {
    if (const auto number = readInteger<long long>(value)) out = *number;
}

void readInto(const nlohmann::json& value, double& out) {
    if (const auto number = readDouble(value)) out = *number;
}

void readInto(const nlohmann::json& value, float& out) {
    if (value.is_string()) {
        if (const auto number = parseWhole<float>(value.get_ref<const std::string&>())) out = *number;
        return;
    }
    const auto number = readDouble(value);
    if (number && std::fabs(*number) <= std::numeric_limits<float>::max()) out = static_cast<float>(*number);
}

void readInto(const nlohmann::json& value, bool& out) {
    if (value.is_boolean()) out = value.get<bool>();
}

std::string typeMismatch(std::string_view expected, const nlohmann::json& value) {
    return "expected a JSON " + std::string(expected) + ", got " + value.type_name();
}

std::string dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace json::detail
