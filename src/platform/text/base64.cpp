#include "platform/text/base64.h"

#include <algorithm>
#include <array>

namespace text {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t notInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> decodingTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(notInAlphabet);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr auto sextets = decodingTable();

std::uint8_t sextet(char character) {
    return sextets[static_cast<unsigned char>(character)];
}

// How many "=" end the text: 0, 1 or 2, or no value when padding is misplaced.
std::optional<std::size_t> paddingOf(std::string_view text) {
    const auto lastData = text.find_last_not_of('=');
    const auto padding = lastData == std::string_view::npos ? text.size() : text.size() - lastData - 1;
    if (padding > 2) return std::nullopt;
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos) return std::nullopt;
    return padding;
}

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (count > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (count > 2) group |= bytes[i + 2];
        for (std::size_t k = 0; k < 4; ++k) {
            out += k <= count ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

std::string encodeBase64(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return encodeBase64(std::span<const std::uint8_t>(data, bytes.size()));
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    const auto padding = paddingOf(text);
    if (!padding) return std::nullopt;
    const auto data = text.substr(0, text.size() - *padding);
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char character : data) {
        const auto value = sextet(character);
        if (value == notInAlphabet) return std::nullopt;
        bits = (bits << 6) | value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    return out;
}

}  // namespace text
