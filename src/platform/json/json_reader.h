#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/text/result.h"

// Reads the server's JSON replies into plain records.
//
// A record is a struct with public fields named after the JSON keys. It lists its fields once:
//
//     struct Tag {
//         std::string nombre;
//         static constexpr auto fields() { return std::make_tuple(json::field("nombre", &Tag::nombre)); }
//     };
//
// Field types: std::string, int, long long, double, float, bool, records, and std::vector of any of these.
//
// Reading is lenient per field and strict for the text as a whole:
// - a record starts value-initialised; each field is filled from its key; unknown keys are ignored;
// - a missing key, a null and a value of another type all leave the field as the record started it;
//   one bad field never fails the whole read;
// - conversions between types: a JSON number read into a string field gives its decimal text (integers
//   as digits, other numbers as their shortest round-trip text: 40.0 gives "40", 2.5 gives "2.5");
//   a JSON string read into a number field is parsed in the invariant culture ("." decimal point, the
//   whole text must be the number: no blanks, no leading "+"); a JSON number read into an integer field
//   must be whole and in range; a bool field takes only true and false;
// - a vector field takes a JSON array; an element of the wrong type gives one value-initialised element,
//   so positions are kept;
// - text that is not JSON (an HTML error page, truncated text, empty text) or whose top level has the
//   wrong type is a failed Result with a readable message; no exception escapes.
namespace json {

// A record read from the text, or the reason it could not be read.
template <class T>
using Result = text::Result<T>;

// One field of a record: its JSON key and the member it fills.
template <class R, class T>
struct Field {
    std::string_view key;
    T R::*member;
};

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member) {
    return {key, member};
}

template <class R>
concept Record = requires {
    R::fields();
};

namespace detail {

// Parses the whole text.
text::Result<void> parse(std::string_view text, nlohmann::json& out);

// Each readInto writes `out` only when the value converts; otherwise `out` keeps what it held.
void readInto(const nlohmann::json& value, std::string& out);
void readInto(const nlohmann::json& value, int& out);
void readInto(const nlohmann::json& value, long long& out);
void readInto(const nlohmann::json& value, double& out);
void readInto(const nlohmann::json& value, float& out);
void readInto(const nlohmann::json& value, bool& out);
template <Record R>
void readInto(const nlohmann::json& value, R& out);
template <class T>
void readInto(const nlohmann::json& value, std::vector<T>& out);

template <class R, class T>
void readField(const nlohmann::json& object, const Field<R, T>& field, R& out) {
    const auto found = object.find(field.key);
    if (found != object.end()) readInto(*found, out.*field.member);
}

template <Record R>
void readInto(const nlohmann::json& value, R& out) {
    if (!value.is_object()) return;
    std::apply([&](const auto&... fields) { (readField(value, fields, out), ...); }, R::fields());
}

template <class T>
void readInto(const nlohmann::json& value, std::vector<T>& out) {
    if (!value.is_array()) return;
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& element : value) {
        T item{};
        readInto(element, item);
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

std::string typeMismatch(std::string_view expected, const nlohmann::json& value);

template <class T>
nlohmann::ordered_json toValue(const T& value) {
    return value;
}
template <Record R>
nlohmann::ordered_json toValue(const R& record);
template <class T>
nlohmann::ordered_json toValue(const std::vector<T>& values);

template <Record R>
nlohmann::ordered_json toValue(const R& record) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    std::apply(
        [&](const auto&... fields) {
            ((object[std::string(fields.key)] = toValue(record.*fields.member)), ...);
        },
        R::fields());
    return object;
}

template <class T>
nlohmann::ordered_json toValue(const std::vector<T>& values) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& value : values) array.push_back(toValue(value));
    return array;
}

std::string dump(const nlohmann::ordered_json& value);

}  // namespace detail

// Reads one JSON object into a record.
template <Record R>
Result<R> readObject(std::string_view text) {
    nlohmann::json parsed;
    if (auto parsedText = detail::parse(text, parsed); !parsedText) return text::failure(parsedText.error());
    if (!parsed.is_object()) return text::failure(detail::typeMismatch("object", parsed));
    R record{};
    detail::readInto(parsed, record);
    return record;
}

// Reads a reply that is a bare JSON array of records, as the object {"<key>": + body + } would read under
// `key`. The body is parsed on its own as that array, so a body such as `[1], "key": [2]` cannot close the
// array early and slip in keys of its own: it is an error, as is any body that is not exactly one array.
// A UTF-8 byte order mark before the array is skipped.
template <Record R>
Result<std::vector<R>> readWrappedArray(std::string_view body, std::string_view key) {
    const std::string context = "\"" + std::string(key) + "\": ";
    nlohmann::json parsed;
    if (auto parsedText = detail::parse(body, parsed); !parsedText)
        return text::failure(context + parsedText.error());
    if (!parsed.is_array()) return text::failure(context + detail::typeMismatch("array", parsed));
    std::vector<R> records;
    detail::readInto(parsed, records);
    return records;
}

// Writes a record, or a vector of records, as compact JSON with keys in field order. Text that is not
// valid UTF-8 is written with U+FFFD in place of the bad bytes.
template <Record R>
std::string toJson(const R& record) {
    return detail::dump(detail::toValue(record));
}

template <Record R>
std::string toJson(const std::vector<R>& records) {
    return detail::dump(detail::toValue(records));
}

}  // namespace json
