#include "platform/json/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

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

// Hands the parser's events to the open containers, innermost last. A value its container does not
// read is skipped whole: only its depth is counted.
class StreamHandler {
  public:
    explicit StreamHandler(Container& root) : root_(root) {}

    bool null() { return scalar(nlohmann::json()); }
    bool boolean(bool value) { return scalar(nlohmann::json(value)); }
    bool number_integer(nlohmann::json::number_integer_t value) { return scalar(nlohmann::json(value)); }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) { return scalar(nlohmann::json(value)); }
    bool number_float(nlohmann::json::number_float_t value, const std::string&) {
        return scalar(nlohmann::json(value));
    }
    bool string(std::string& value) {
        if (skippedDepth_ == 0) current().scalar(nlohmann::json(std::move(value)));
        return true;
    }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return start(Opening::Object); }
    bool key(std::string& name) {
        if (skippedDepth_ == 0) current().key(name);
        return true;
    }
    bool end_object() { return end(); }
    bool start_array(std::size_t) { return start(Opening::Array); }
    bool end_array() { return end(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
        error_ = error.what();
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    Container& current() { return open_.empty() ? root_ : *open_.back(); }

    bool scalar(const nlohmann::json& value) {
        if (skippedDepth_ == 0) current().scalar(value);
        return true;
    }
    bool start(Opening opening) {
        if (skippedDepth_ > 0) {
            ++skippedDepth_;
            return true;
        }
        if (auto reader = current().open(opening)) {
            open_.push_back(std::move(reader));
        } else {
            skippedDepth_ = 1;
        }
        return true;
    }
    bool end() {
        if (skippedDepth_ > 0) {
            --skippedDepth_;
            return true;
        }
        open_.back()->close();
        open_.pop_back();
        return true;
    }

    Container& root_;
    std::vector<std::unique_ptr<Container>> open_;
    std::size_t skippedDepth_ = 0;
    std::string error_;
};

}  // namespace

void Container::key(std::string&) {}

void Container::close() {}

text::Result<void> stream(std::string_view text, Container& root) {
    StreamHandler handler(root);
    try {
        if (nlohmann::json::sax_parse(text.begin(), text.end(), &handler)) return {};
    } catch (const nlohmann::json::exception& error) {
        return text::failure(error.what());
    }
    return text::failure(handler.error());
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

std::string typeMismatch(std::string_view expected, Opening opening) {
    return "expected a JSON " + std::string(expected) + ", got " +
           (opening == Opening::Object ? "object" : "array");
}

std::string dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace json::detail
