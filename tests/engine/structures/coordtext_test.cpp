/*
 * Checks how a coordinate is written and read back: CoordText picks a fraction or a decimal,
 * CoordField fits that text to a column, and ParseFraction turns text into a number again.
 */
#include "engine/structures/coordtext.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CoordText, WritesSimpleFractionsAndNumbers)
{
    // The tolerance lies just under 0.0001: 0.3334 is 0.00007 from 1/3 and becomes the fraction,
    // 0.33345 is 0.00012 away and stays decimal. Sevenths are never offered, so 0.14286 stays too.
    const std::vector<std::pair<float, const char*>> cases{
        {0.25F, "1/4"},
        {-0.3333F, "-1/3"},
        {0.14286F, "0.14286"},
        {0.3334F, "1/3"},
        {0.33345F, "0.33345"},
        {0.3336F, "0.3336"},
        // A coordinate a whole 0.0001 from a fraction is not within it, whichever way its Single rounds.
        {0.2501F, "0.2501"},
        {0.2499F, "0.2499"},
        {-0.5001F, "-0.5001"},
        {0.12509F, "1/8"},
        {2, "2"},
        {-1, "-1"},
        {1.5F, "1.5"},
        {0.5F, "1/2"},
        {0.875F, "7/8"},
        {0.6F, "3/5"},
        {0, "0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CoordText(value, true), text) << value;
    EXPECT_EQ(CoordText(0.25F, false), "0.25");

    // A negative width allows fractions, a positive one forces decimals even with the flag set.
    // Text that is too long is cut, not rounded: 12.345678 ends in 3456.
    EXPECT_EQ(CoordField(0.25F, -8, true), " 1/4    ");
    EXPECT_EQ(CoordField(-0.5F, 8, true), "-0.5    ");
    EXPECT_EQ(CoordField(-0.12345F, -8, true), "-0.12345");
    EXPECT_EQ(CoordField(12.345678F, 8, true), " 12.3456");
    EXPECT_EQ(CoordField(1, 0, true), "");
}

TEST(ParseFraction, ReadsFractionsOfAnyLength)
{
    EXPECT_NEAR(ParseFraction(u"1/3"), 0.33333, 1e-5);
    EXPECT_FLOAT_EQ(ParseFraction(u"-1/4"), -0.25F);
    EXPECT_NEAR(ParseFraction(u"11/12"), 0.91667, 1e-5);
    EXPECT_NEAR(ParseFraction(u"-11/12"), -0.91667, 1e-5);
    // A zero or negative divisor is ignored and the numerator stands alone.
    EXPECT_FLOAT_EQ(ParseFraction(u"1/0"), 1);
    EXPECT_FLOAT_EQ(ParseFraction(u"1/-2"), 1);
    EXPECT_FLOAT_EQ(ParseFraction(u"0.125"), 0.125F);
    EXPECT_FLOAT_EQ(ParseFraction(u""), 0);
    EXPECT_NEAR(ParseFraction(u" 1 / 3 "), 0.33333, 1e-5);
    // A bar further on, after other text, divides nothing.
    EXPECT_FLOAT_EQ(ParseFraction(u"0.6, Ca=2/5"), 0.6F);
    EXPECT_FLOAT_EQ(ParseFraction(u"0.5 x/2"), 0.5F);
}

} // namespace
} // namespace kelo
