#include "platform/text/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace text {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// OpenSSL counts in int, so long inputs go through it in pieces: whole groups of 3 bytes when encoding,
// of 4 characters when decoding.
constexpr std::size_t kBytesPerPiece = std::size_t{3} << 22;
constexpr std::size_t kCharactersPerPiece = kBytesPerPiece / 3 * 4;

constexpr std::array<bool, 256> alphabetTable() {
    std::array<bool, 256> table{};
    for (const char character : alphabet) table[static_cast<unsigned char>(character)] = true;
    return table;
}

constexpr auto inAlphabet = alphabetTable();

// How many "=" end the text: 0, 1 or 2, or no value when padding is misplaced.
std::optional<std::size_t> paddingOf(std::string_view text) {
    const auto lastData = text.find_last_not_of('=');
    const auto padding = lastData == std::string_view::npos ? text.size() : text.size() - lastData - 1;
    if (padding > 2) return std::nullopt;
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos) return std::nullopt;
    return padding;
}

// OpenSSL's decoder also takes white space and keeps the bytes of the padding; the rules of the
// standard alphabet are checked before it runs.
bool isStrictBase64(std::string_view data) {
    return std::all_of(data.begin(), data.end(),
                       [](char character) { return inAlphabet[static_cast<unsigned char>(character)]; });
}

const unsigned char* asUnsigned(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    // EVP_EncodeBlock ends what it writes with a zero, which the last resize drops.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    std::size_t written = 0;
    for (std::size_t start = 0; start < bytes.size(); start += kBytesPerPiece) {
        const std::size_t length = std::min(kBytesPerPiece, bytes.size() - start);
        written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[written]),
                                                            bytes.data() + start, static_cast<int>(length)));
    }
    out.resize(written);
    return out;
}

std::string encodeBase64(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return encodeBase64(std::span<const std::uint8_t>(data, bytes.size()));
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    const auto padding = paddingOf(text);
    if (!padding || !isStrictBase64(text.substr(0, text.size() - *padding))) return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    std::size_t written = 0;
    for (std::size_t start = 0; start < text.size(); start += kCharactersPerPiece) {
        const std::size_t length = std::min(kCharactersPerPiece, text.size() - start);
        const int decoded =
            EVP_DecodeBlock(out.data() + written, asUnsigned(text.data() + start), static_cast<int>(length));
        if (decoded < 0) return std::nullopt;
        written += static_cast<std::size_t>(decoded);
    }
    out.resize(written - *padding);
    return out;
}

}  // namespace text
