#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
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
//
// The text is read as a stream of values (nlohmann's SAX interface): no document is built, and a value
// that no field reads (an unknown key, a value of the wrong type, an element past a bound) is parsed and
// dropped. A read costs the records it fills, not the size of the text. Of a key given more than once, the
// last value counts.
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

// Bounds on what a reply from outside may make.
struct Limits {
    // Array elements kept in all, over every array of the text; the elements past it are left out.
    std::size_t elements = std::numeric_limits<std::size_t>::max();
    // An element of a bare array (readWrappedArray) that is not an object adds nothing, instead of one
    // value-initialised record.
    bool objectElementsOnly = false;
};

// What a bounded read keeps, and how many array elements it left out past Limits::elements.
template <class T>
struct Bounded {
    T value;
    std::size_t leftOut = 0;
};

namespace detail {

// What a streamed read opens next: an object or an array.
enum class Opening { Object, Array };

// Where the values of one open object or array of a streamed text go.
class Container {
  public:
    virtual ~Container() = default;
    // Objects: the key of the member whose value comes next.
    virtual void key(std::string& name);
    // The next value, when it is neither an object nor an array.
    virtual void scalar(const nlohmann::json& value) = 0;
    // The next value opens an object or an array: the container that reads it, or null to skip it.
    virtual std::unique_ptr<Container> open(Opening opening) = 0;
    // The object or array ends.
    virtual void close();
};

// The array elements a read may still keep, and how many it left out.
class Budget {
  public:
    explicit Budget(std::size_t elements) : remaining_(elements) {}
    // Counts one element: true while the bound leaves room for it.
    bool take() {
        if (remaining_ == 0) {
            ++leftOut_;
            return false;
        }
        --remaining_;
        return true;
    }
    std::size_t leftOut() const { return leftOut_; }

  private:
    std::size_t remaining_;
    std::size_t leftOut_ = 0;
};

// Parses the whole text, handing its top-level value to `root`; a malformed text is an error.
text::Result<void> stream(std::string_view text, Container& root);

// "expected a JSON <expected>, got <what the value is>".
std::string typeMismatch(std::string_view expected, const nlohmann::json& value);
std::string typeMismatch(std::string_view expected, Opening opening);

// Each readInto writes `out` only when the scalar converts; otherwise `out` keeps what it held.
void readInto(const nlohmann::json& value, std::string& out);
void readInto(const nlohmann::json& value, int& out);
void readInto(const nlohmann::json& value, long long& out);
void readInto(const nlohmann::json& value, double& out);
void readInto(const nlohmann::json& value, float& out);
void readInto(const nlohmann::json& value, bool& out);
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// A field of a plain type takes a scalar as readInto does; records and vectors take none.
template <class T>
void scalarInto(const nlohmann::json& value, T& out) {
    if constexpr (!Record<T> && !IsVector<T>::value) readInto(value, out);
}

template <class T>
std::unique_ptr<Container> openInto(Opening opening, T& out, Budget& budget);

// Fills a record from the members of an object.
template <Record R>
class RecordReader final : public Container {
  public:
    RecordReader(R& out, Budget& budget) : out_(out), budget_(budget) {}

    void key(std::string& name) override { key_ = std::move(name); }
    void scalar(const nlohmann::json& value) override {
        forField([&](auto& member) { scalarInto(value, member); });
    }
    std::unique_ptr<Container> open(Opening opening) override {
        std::unique_ptr<Container> reader;
        forField([&](auto& member) { reader = openInto(opening, member, budget_); });
        return reader;
    }

  private:
    // Calls `use` with the member of the current key, first set back to the value it starts with, so the
    // last of repeated keys counts alone.
    template <class Use>
    void forField(Use&& use) {
        static const R start{};
        std::apply(
            [&](const auto&... fields) {
                const auto visit = [&](const auto& field) {
                    if (field.key != key_) return;
                    out_.*field.member = start.*field.member;
                    use(out_.*field.member);
                };
                (visit(fields), ...);
            },
            R::fields());
    }

    R& out_;
    Budget& budget_;
    std::string key_;
};

// Fills a vector from the elements of an array, while the budget lasts; the vector takes them when the
// array ends.
template <class T>
class VectorReader final : public Container {
  public:
    VectorReader(std::vector<T>& out, Budget& budget, bool objectElementsOnly = false)
        : out_(out), budget_(budget), objectElementsOnly_(objectElementsOnly) {}

    void scalar(const nlohmann::json& value) override {
        if (objectElementsOnly_ || !budget_.take()) return;
        scalarInto(value, items_.emplace_back());
    }
    std::unique_ptr<Container> open(Opening opening) override {
        if (objectElementsOnly_ && opening != Opening::Object) return nullptr;
        if (!budget_.take()) return nullptr;
        // The element is read before the next one comes, so the reference into items_ stays valid.
        return openInto(opening, items_.emplace_back(), budget_);
    }
    void close() override { out_ = std::move(items_); }

  private:
    std::vector<T>& out_;
    Budget& budget_;
    bool objectElementsOnly_;
    std::vector<T> items_;
};

template <class T>
std::unique_ptr<Container> openInto(Opening opening, T& out, Budget& budget) {
    if constexpr (Record<T>) {
        if (opening == Opening::Object) return std::make_unique<RecordReader<T>>(out, budget);
    } else if constexpr (IsVector<T>::value) {
        if (opening == Opening::Array)
            return std::make_unique<VectorReader<typename T::value_type>>(out, budget);
    }
    return nullptr;
}

// The top level of a text: one value of the expected kind, read by the container `makeReader` makes;
// anything else is a type mismatch, reported once the whole text has parsed.
template <class MakeReader>
class TopLevel final : public Container {
  public:
    TopLevel(Opening expected, MakeReader makeReader)
        : expected_(expected), makeReader_(std::move(makeReader)) {}

    void scalar(const nlohmann::json& value) override {
        mismatch_ = typeMismatch(expected_ == Opening::Object ? "object" : "array", value);
    }
    std::unique_ptr<Container> open(Opening opening) override {
        if (opening == expected_) return makeReader_();
        mismatch_ = typeMismatch(expected_ == Opening::Object ? "object" : "array", opening);
        return nullptr;
    }
    const std::optional<std::string>& mismatch() const { return mismatch_; }

  private:
    Opening expected_;
    MakeReader makeReader_;
    std::optional<std::string> mismatch_;
};

template <class MakeReader>
text::Result<void> streamTopLevel(std::string_view text, Opening expected, MakeReader makeReader) {
    TopLevel<MakeReader> top(expected, std::move(makeReader));
    if (auto streamed = stream(text, top); !streamed) return streamed;
    if (top.mismatch()) return text::failure(*top.mismatch());
    return {};
}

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

// Reads one JSON object into a record, keeping at most `limits.elements` array elements in all.
template <Record R>
Result<Bounded<R>> readObject(std::string_view text, const Limits& limits) {
    Bounded<R> read{};
    detail::Budget budget(limits.elements);
    auto streamed = detail::streamTopLevel(text, detail::Opening::Object, [&] {
        return std::make_unique<detail::RecordReader<R>>(read.value, budget);
    });
    if (!streamed) return text::failure(streamed.error());
    read.leftOut = budget.leftOut();
    return read;
}

// Reads one JSON object into a record.
template <Record R>
Result<R> readObject(std::string_view text) {
    auto read = readObject<R>(text, Limits{});
    if (!read) return text::failure(read.error());
    return std::move(read).value().value;
}

// Reads a reply that is a bare JSON array of records, as the object {"<key>": + body + } would read under
// `key`. The body is parsed on its own as that array, so a body such as `[1], "key": [2]` cannot close the
// array early and slip in keys of its own: it is an error, as is any body that is not exactly one array.
// A UTF-8 byte order mark before the array is skipped.
// At most `limits.elements` array elements are kept in all, the array's own and those of its records.
template <Record R>
Result<Bounded<std::vector<R>>> readWrappedArray(std::string_view body, std::string_view key,
                                                 const Limits& limits) {
    Bounded<std::vector<R>> read{};
    detail::Budget budget(limits.elements);
    auto streamed = detail::streamTopLevel(body, detail::Opening::Array, [&] {
        return std::make_unique<detail::VectorReader<R>>(read.value, budget, limits.objectElementsOnly);
    });
    if (!streamed) return text::failure("\"" + std::string(key) + "\": " + streamed.error());
    read.leftOut = budget.leftOut();
    return read;
}

template <Record R>
Result<std::vector<R>> readWrappedArray(std::string_view body, std::string_view key) {
    auto read = readWrappedArray<R>(body, key, Limits{});
    if (!read) return text::failure(read.error());
    return std::move(read).value().value;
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
