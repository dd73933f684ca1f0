// The text helpers on any bytes: Base64 and numbers round trip, trimming is idempotent and removes only
// white space at the ends, dropping the last character leaves a prefix.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/base64.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "property.h"

namespace {

void checkBase64(std::string_view input) {
    const std::string encoded = text::encodeBase64(input);
    const auto decoded = text::decodeBase64(encoded);
    // The test of `decoded` comes first, so a failed decode breaks the property instead of being
    // dereferenced.
    fuzz::require(decoded && std::string(decoded->begin(), decoded->end()) == input, "Base64 round trip");

    // Here the input itself is taken as Base64, and a refusal is a valid outcome. For accepted
    // input only the length is compared with the new encoding, so a reader that skipped stray
    // characters would be caught by a shorter result.
    const auto read = text::decodeBase64(input);
    if (!read) return;
    const std::string again = text::encodeBase64(*read);
    fuzz::require(again.size() == input.size(), "a decoded text encodes to its length");
    fuzz::require(text::decodeBase64(again) == read, "decoded bytes round trip");
}

bool same(double a, double b) {
    // == alone takes 0.0 and -0.0 as equal, so the sign bit is compared too. NaN equals nothing,
    // which is why checkDouble returns early for values that are not finite.
    return a == b && std::signbit(a) == std::signbit(b);
}

void checkDouble(double value) {
    if (!std::isfinite(value)) return;
    const auto invariant = text::parseDouble(text::formatDouble(value));
    fuzz::require(invariant && same(*invariant, value), "a double round trips in the invariant culture");
    const text::NumberCulture comma{','};
    const auto device = text::parseDouble(text::formatDouble(value, comma), comma);
    fuzz::require(device && same(*device, value), "a double round trips in a \",\" culture");
}

void checkFloat(float value) {
    if (!std::isfinite(value)) return;
    const auto read = text::parseFloat(text::formatFloat(value));
    fuzz::require(read && *read == value && std::signbit(*read) == std::signbit(value),
                  "a float round trips");
}

void checkNumbers(std::string_view input) {
    if (input.size() >= sizeof(double)) {
        // Copying the raw bytes reaches bit patterns that number text would seldom give, and
        // memcpy needs no alignment of the input.
        double bits;
        std::memcpy(&bits, input.data(), sizeof bits);
        checkDouble(bits);
    }
    // The same leading bytes serve again, so an input of 4 to 7 bytes gets the float check only.
    if (input.size() >= sizeof(float)) {
        float bits;
        std::memcpy(&bits, input.data(), sizeof bits);
        checkFloat(bits);
    }
    if (const auto parsed = text::parseDouble(input)) checkDouble(*parsed);
    if (const auto parsed = text::parseFloat(input)) checkFloat(*parsed);
}

// Whether `part` is white space from end to end, walked one white-space character at a time.
bool onlyWhiteSpace(std::string_view part) {
    std::size_t at = 0;
    while (at < part.size()) {
        // A length of 0 means no white space starts here; returning then also keeps the loop from
        // standing still.
        const std::size_t length = text::whiteSpaceLength(part, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

void checkTrim(std::string_view input) {
    const std::string trimmed = text::trim(input);
    const std::string_view view = text::trimmedView(input);
    fuzz::require(view == trimmed, "trim and trimmedView agree");
    fuzz::require(text::trim(trimmed) == trimmed, "trim is idempotent");
    fuzz::require(text::isBlank(input) == trimmed.empty(), "blank when nothing is left");

    // The offset comes from the view's pointer, so the view must point into `input`. An empty view
    // is not relied on for that: the whole input then counts as the front. For "  a " start is 2,
    // leaving two spaces in front and one behind.
    const std::size_t start =
        view.empty() ? input.size() : static_cast<std::size_t>(view.data() - input.data());
    // This must precede the substr calls, which throw when the position is past the end.
    fuzz::require(start + view.size() <= input.size(), "the trimmed text lies inside the input");
    fuzz::require(onlyWhiteSpace(input.substr(0, start)), "only white space is removed in front");
    fuzz::require(onlyWhiteSpace(input.substr(start + view.size())), "only white space is removed behind");
}

void checkDropLast(std::string_view input) {
    const std::string shorter = text::dropLastUtf8Char(input);
    fuzz::require(input.starts_with(shorter), "a prefix is left");
    if (input.empty()) {
        fuzz::require(shorter.empty(), "empty text stays empty");
        return;
    }
    // The prefix check above keeps this subtraction from wrapping.
    const std::size_t dropped = input.size() - shorter.size();
    fuzz::require(dropped >= 1 && dropped <= 4, "one character of one to four bytes is dropped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    checkBase64(input);
    checkNumbers(input);
    checkTrim(input);
    checkDropLast(input);
    return 0;
}
