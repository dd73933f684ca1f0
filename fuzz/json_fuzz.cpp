// A JSON reply never makes the reader throw, and a record it reads, written back and read again, is the
// same record.
#include <string>
#include <vector>

#include "platform/json/json_reader.h"
#include "property.h"

namespace {

struct Tag {
    std::string nombre;
    int id = 0;
    static constexpr auto fields() {
        return std::make_tuple(json::field("nombre", &Tag::nombre), json::field("id", &Tag::id));
    }
    bool operator==(const Tag&) const = default;
};

// One field of every kind a record may hold.
struct Reply {
    std::string text;
    int small = 0;
    long long big = 0;
    double real = 0;
    float single = 0;
    bool flag = false;
    Tag nested;
    std::vector<Tag> tags;
    std::vector<double> numbers;
    std::vector<std::vector<std::string>> grid;

    static constexpr auto fields() {
        return std::make_tuple(json::field("text", &Reply::text), json::field("small", &Reply::small),
                               json::field("big", &Reply::big), json::field("real", &Reply::real),
                               json::field("single", &Reply::single), json::field("flag", &Reply::flag),
                               json::field("nested", &Reply::nested), json::field("tags", &Reply::tags),
                               json::field("numbers", &Reply::numbers), json::field("grid", &Reply::grid));
    }
    bool operator==(const Reply&) const = default;
};

// Reads the body with `read`; what it reads, written back with toJson, reads as the same value.
template <class Read>
void checkRoundTrip(std::string_view body, Read read) {
    const auto first = read(body);
    if (!first) {
        fuzz::require(!first.error().empty(), "a failed read says why");
        return;
    }
    const auto second = read(json::toJson(first.value()));
    fuzz::require(second.ok(), "a written record reads again");
    fuzz::require(second.value() == first.value(), "a written record reads as the same record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::asText(data, size);
    try {
        checkRoundTrip(body, [](std::string_view text) { return json::readObject<Reply>(text); });
        checkRoundTrip(body,
                       [](std::string_view text) { return json::readWrappedArray<Reply>(text, "pois"); });
    } catch (...) {
        fuzz::require(false, "reading never throws");
    }
    return 0;
}
