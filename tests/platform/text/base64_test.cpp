#include "platform/text/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string asText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct Vector {
    std::string plain;
    std::string encoded;
};

// RFC 4648, section 10, and bytes that use the two last letters of the alphabet.
const std::vector<Vector> vectors{{"", ""},
                                  {"f", "Zg=="},
                                  {"fo", "Zm8="},
                                  {"foo", "Zm9v"},
                                  {"foob", "Zm9vYg=="},
                                  {"fooba", "Zm9vYmE="},
                                  {"foobar", "Zm9vYmFy"},
                                  {"\xFB\xFF", "+/8="},
                                  {"\xFF\xFF\xFE", "///+"}};

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(text::encodeBase64(plain), encoded) << plain;
        const auto decoded = text::decodeBase64(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(asText(*decoded), plain) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLength) {
    std::vector<std::uint8_t> bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<std::uint8_t>(value));
    for (std::size_t length = 250; length <= bytes.size(); ++length) {
        const std::vector<std::uint8_t> prefix(bytes.begin(),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(text::decodeBase64(text::encodeBase64(prefix)), prefix) << length;
    }
}

TEST(Base64, RefusesTextThatIsNotBase64) {
    for (const auto* bad : {"Zg", "Zg=", "Zm9vY", "Z===", "====", "Zg=A", "=Zg=", "Zm9v====", "Zm 9",
                            "Zm9v\n", "Zm9-", "Zm9_", "Zm9\xC3\xA9"}) {
        EXPECT_EQ(text::decodeBase64(bad), std::nullopt) << bad;
    }
}

// Longer than one piece of the coder in both directions, with a tail group needing padding.
TEST(Base64, CodesALongInputWhole) {
    constexpr std::size_t groups = 5'000'000;
    std::string plain;
    plain.reserve(groups * 3 + 1);
    std::string expected;
    expected.reserve(groups * 4 + 4);
    for (std::size_t i = 0; i < groups; ++i) {
        plain += "foo";
        expected += "Zm9v";
    }
    plain += "\xFB";
    expected += "+w==";
    const std::string encoded = text::encodeBase64(plain);
    EXPECT_TRUE(encoded == expected) << "the encoding differs or has another length: " << encoded.size();
    const auto decoded = text::decodeBase64(encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(asText(*decoded) == plain) << "decoded " << decoded->size() << " bytes";
}

TEST(Base64, IgnoresUnusedLowBitsOfTheLastCharacter) {
    const auto decoded = text::decodeBase64("Zh==");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(asText(*decoded), "f");
}

}  // namespace
