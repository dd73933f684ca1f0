#include "platform/text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr text::NumberCulture comma{','};

struct ParseCase {
    std::string text;
    char separator;
    std::optional<double> expected;
};

TEST(ParseDouble, ReadsNumbersInTheGivenCulture) {
    const std::vector<ParseCase> cases{
        {"40.5", '.', 40.5},
        {" -3.25 ", '.', -3.25},
        {"+1e3", '.', 1000},
        {"1E-2", '.', 0.01},
        {".5", '.', 0.5},
        {"5.", '.', 5},
        {"\t7\n", '.', 7},
        {"-0", '.', -0.0},
        {"40,5", ',', 40.5},
        {" -3,25", ',', -3.25},
        {"2,5e1", ',', 25},
        {"12", ',', 12},
        {"", '.', std::nullopt},
        {" ", '.', std::nullopt},
        {"1,5", '.', std::nullopt},
        {"1.5", ',', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"1,2,3", ',', std::nullopt},
        {"1,000.5", '.', std::nullopt},
        {"abc", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"Infinity", '.', std::nullopt},
        {"NaN", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"+-1", '.', std::nullopt},
        {"-+1", '.', std::nullopt},
        {"++1", '.', std::nullopt},
        {"--1", '.', std::nullopt},
        {"+", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {"1e400", '.', std::nullopt},
    };
    for (const auto& [input, separator, expected] : cases) {
        const auto parsed = text::parseDouble(input, text::NumberCulture{separator});
        EXPECT_EQ(parsed, expected) << "'" << input << "' with '" << separator << "'";
        if (parsed && expected) {
            EXPECT_EQ(std::signbit(*parsed), std::signbit(*expected)) << input;
        }
    }
}

TEST(ParseFloat, RoundsOnceToTheNearestFloat) {
    EXPECT_EQ(text::parseFloat("0.1"), 0.1F);
    EXPECT_EQ(text::parseFloat(" -3.25"), -3.25F);
    EXPECT_EQ(text::parseFloat("40,4168", comma), 40.4168F);
    // Halfway between two floats once read as a double first: 1 + 2^-24 + 2^-60 must round up.
    EXPECT_EQ(text::parseFloat("1.00000005960464477550"), std::nextafter(1.0F, 2.0F));
    EXPECT_EQ(text::parseFloat("1e39"), std::nullopt);
}

TEST(ParseInteger, ReadsDecimalDigitsWithinRange) {
    EXPECT_EQ(text::parseInt("42"), 42);
    EXPECT_EQ(text::parseInt(" -7 "), -7);
    EXPECT_EQ(text::parseInt("+5"), 5);
    EXPECT_EQ(text::parseInt("2147483647"), 2147483647);
    EXPECT_EQ(text::parseInt("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(text::parseLongLong("9223372036854775807"), std::numeric_limits<long long>::max());
    for (const auto* bad : {"2147483648", "4.0", "", " ", "+-1", "--1", "0x1", "1e3", "1 000", "٣"}) {
        EXPECT_EQ(text::parseInt(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(text::parseLongLong("9223372036854775808"), std::nullopt);
}

struct FormatCase {
    double value;
    std::string invariant;
    std::string withComma;
};

TEST(FormatDouble, ShortestPlainDecimalText) {
    const std::vector<FormatCase> cases{
        {2.5, "2.5", "2,5"},
        {40.0, "40", "40"},
        {-3.25, "-3.25", "-3,25"},
        {0.1, "0.1", "0,1"},
        {1e-5, "0.00001", "0,00001"},
        {1e21, "1000000000000000000000", "1000000000000000000000"},
        {123456.789, "123456.789", "123456,789"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity", "-Infinity"},
    };
    for (const auto& [value, invariant, withComma] : cases) {
        EXPECT_EQ(text::formatDouble(value), invariant);
        EXPECT_EQ(text::formatDouble(value, comma), withComma);
    }
    EXPECT_EQ(text::formatDouble(std::numeric_limits<double>::max()).size(), 309u);
    EXPECT_EQ(text::formatDouble(-std::numeric_limits<double>::denorm_min()).size(), 327u);
}

TEST(FormatFloat, UsesTheFloatsOwnShortestDigits) {
    EXPECT_EQ(text::formatFloat(0.1F), "0.1");
    EXPECT_EQ(text::formatFloat(40.4168F), "40.4168");
    EXPECT_EQ(text::formatFloat(2.5F, comma), "2,5");
    EXPECT_EQ(text::formatFloat(3.0F), "3");
}

TEST(FormatPercent, TwoDecimalsTheCulturesSeparatorAndSign) {
    struct Case {
        double fraction;
        text::NumberCulture culture;
        std::string expected;
    };
    for (const auto& [fraction, culture, expected] :
         std::vector<Case>{{0.25, text::invariantCulture, "25.00%"},
                           {0.5, comma, "50,00 %"},
                           {1.0, text::invariantCulture, "100.00%"},
                           {0.0, comma, "0,00 %"},
                           {1.0 / 3.0, text::invariantCulture, "33.33%"},
                           {0.123456, comma, "12,35 %"},
                           {-0.00001, text::invariantCulture, "0.00%"}})
        EXPECT_EQ(text::formatPercent(fraction, culture), expected) << fraction;
}

TEST(FormatFixed, RoundsToTheGivenPlaces) {
    EXPECT_EQ(text::formatFixed(1.2345, 2), "1.23");
    EXPECT_EQ(text::formatFixed(1234.5, 1, comma), "1234,5");
    EXPECT_EQ(text::formatFixed(2.0, 0), "2");
    EXPECT_EQ(text::formatFixed(-0.001, 1), "0.0");
    EXPECT_EQ(text::formatFixed(0.125, 2), "0.12");
}

TEST(FormatGeneral, AtMostTheGivenSignificantDigits) {
    EXPECT_EQ(text::formatGeneral(41.3879, 15), "41.3879");
    EXPECT_EQ(text::formatGeneral(0.1 + 0.2, 15), "0.3");
    EXPECT_EQ(text::formatGeneral(0.0, 15), "0");
    EXPECT_EQ(text::formatGeneral(-2.1686, 15, comma), "-2,1686");
    EXPECT_EQ(text::formatGeneral(1.0 / 3.0, 15), "0.333333333333333");
}

TEST(NumberText, FormattedNumbersReadBackInTheSameCulture) {
    for (const double value : {0.0, -0.5, 40.416775, -3.70379, 1.0 / 3.0, 6.02214076e23, 1.6e-19}) {
        for (const auto culture : {text::invariantCulture, comma}) {
            EXPECT_EQ(text::parseDouble(text::formatDouble(value, culture), culture), value) << value;
        }
        const auto single = static_cast<float>(value);
        EXPECT_EQ(text::parseFloat(text::formatFloat(single)), single) << value;
    }
}

}  // namespace
