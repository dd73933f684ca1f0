#include "platform/text/utc_time.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// 2024-02-29 13:05:09.999 UTC: a leap day, and a fraction that must be cut, not rounded.
const system_clock::time_point leapDay =
    sys_days{year{2024} / February / 29} + hours{13} + minutes{5} + seconds{9} + milliseconds{999};

TEST(FormatUtc, FillsEachTokenWithZeroPadding) {
    EXPECT_EQ(text::formatUtc(leapDay, "yyyy-MM-dd_HH-mm-ss"), "2024-02-29_13-05-09");
    EXPECT_EQ(text::formatUtc(system_clock::time_point{}, "yyyy-MM-dd_HH-mm-ss"), "1970-01-01_00-00-00");
}

TEST(FormatUtc, TimesBeforeTheEpochCountBackwards) {
    EXPECT_EQ(text::formatUtc(system_clock::time_point{} - milliseconds{1}, "yyyy-MM-dd_HH-mm-ss"),
              "1969-12-31_23-59-59");
}

TEST(FormatUtc, CopiesEverythingThatIsNotAToken) {
    EXPECT_EQ(text::formatUtc(leapDay, "yyyyMMdd HH:mm:ss"), "20240229 13:05:09");
    EXPECT_EQ(text::formatUtc(leapDay, "foto_yyyy.png"), "foto_2024.png");
    EXPECT_EQ(text::formatUtc(leapDay, "yyy M d H m s"), "yyy M d H m s");
    EXPECT_EQ(text::formatUtc(leapDay, "yyyyy MMM"), "2024y 02M");
    EXPECT_EQ(text::formatUtc(leapDay, ""), "");
}

}  // namespace
