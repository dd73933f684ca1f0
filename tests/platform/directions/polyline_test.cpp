// The encoded polyline decoder: the public example path, the edges of the 32-bit range, and each form
// that rejects a path, with the offset the rejection names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/directions/directions_client.h"

namespace {

using directions::decodePolyline;
using directions::LatLng;

void expectPath(const std::vector<LatLng>& path, const std::vector<LatLng>& expected) {
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_DOUBLE_EQ(path[i].lat, expected[i].lat) << "point " << i;
        EXPECT_DOUBLE_EQ(path[i].lng, expected[i].lng) << "point " << i;
    }
}

TEST(PolylineTest, PublicExamplePathDecodesToItsThreePoints) {
    const auto path = decodePolyline("_p~iF~ps|U_ulLnnqC_mqNvxq`@");

    ASSERT_TRUE(path) << path.error();
    expectPath(path.value(), {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}});
}

TEST(PolylineTest, EmptyTextIsAPathWithoutPoints) {
    const auto path = decodePolyline("");

    ASSERT_TRUE(path) << path.error();
    EXPECT_TRUE(path.value().empty());
}

// Seven chunks carry 35 bits: "B" as the last one keeps the value at 0xFFFFFFFF, the most negative
// delta; zero chunks that only say "more follows" still count towards the seven.
TEST(PolylineTest, ValuesUpTo32BitsDecodeWhateverTheirChunks) {
    const auto widest = decodePolyline("~~~~~~B?");
    const auto padded = decodePolyline("_?_?");

    ASSERT_TRUE(widest) << widest.error();
    expectPath(widest.value(), {{-21474.83648, 0}});
    ASSERT_TRUE(padded) << padded.error();
    expectPath(padded.value(), {{0, 0}});
}

struct RejectedPath {
    const char* label;
    std::string encoded;
    std::string error;
};

TEST(PolylineTest, MalformedPathsAreRejectedWithTheirOffset) {
    const std::vector<RejectedPath> cases = {
        {"character below the alphabet", "_p~iF ps|U",
         "The encoded path has a character out of range at offset 5"},
        {"character above the alphabet", "_p~iF~ps|U\x7f?",
         "The encoded path has a character out of range at offset 10"},
        {"byte of a UTF-8 sequence", "_p~i\xc3\xa9",
         "The encoded path has a character out of range at offset 4"},
        {"value cut short", "_p~iF~ps|", "The encoded path has a value cut short at offset 5"},
        {"path of one continued chunk", "_", "The encoded path has a value cut short at offset 0"},
        {"value over 32 bits", "_p~iF~~~~~~C", "The encoded path has a value over 32 bits at offset 5"},
        {"eight chunks of zero", "________?", "The encoded path has a value over 32 bits at offset 0"},
        {"latitude without its longitude", "_p~iF~ps|U_ulL",
         "The encoded path has a latitude without its longitude at offset 10"},
    };
    for (const RejectedPath& c : cases) {
        const auto path = decodePolyline(c.encoded);

        EXPECT_FALSE(path) << c.label;
        EXPECT_EQ(path.error(), c.error) << c.label;
    }
}

}  // namespace
