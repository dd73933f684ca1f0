#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4).
namespace text {

std::string encodeBase64(std::span<const std::uint8_t> bytes);
std::string encodeBase64(std::string_view bytes);

// No value when the text is not Base64: a length that is not a multiple of 4, a character outside the
// alphabet (white space included), or "=" anywhere but as the padding of the last group. Unused low bits
// of the last character are ignored.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace text
