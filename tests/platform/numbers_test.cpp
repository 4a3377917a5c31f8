/*
 * Pins the numeric helpers down to exact results: conversions that round or throw, lists that
 * check their index, numbers turned into text and text read back as numbers. Tables of cases carry
 * much of it, with the input streamed into the failure message so that a broken row can be told
 * from its neighbours. The expected texts are compared letter by letter, so a change of one digit,
 * sign or space in a formatter shows here. The tests share no data of their own, but the random
 * test reseeds the program's shared generator.
 */
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/list.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/random.h"

#include <gtest/gtest.h>

using namespace kelo;

TEST(Convert, RoundsHalvesToEvenAndRefusesWhatDoesNotFit)
{
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is checked after
    // rounding: 2147483647.4 still fits, while 2147483647.5 rounds to 2147483648 and throws.
    EXPECT_EQ(ToInt(2.5), 2);
    EXPECT_EQ(ToInt(3.5), 4);
    EXPECT_EQ(ToInt(-2.5), -2);
    EXPECT_EQ(ToInt(2147483647.4), 2147483647);
    EXPECT_THROW(ToInt(2147483647.5), Error);
    EXPECT_THROW(ToInt(std::nan("")), Error);
    EXPECT_THROW(RoundTo<std::int16_t>(32767.5), Error);
    // 2^63 is one more than the largest 64-bit integer, but that integer becomes 2^63 itself when
    // turned into a double, so a plain "not above the largest" comparison would let this through.
    EXPECT_THROW(RoundTo<std::int64_t>(0x1p63), Error);
    EXPECT_THROW(Narrow<std::uint16_t>(-1), Error);
    EXPECT_THROW(ToFloat(1e39), Error);
    // Clamping does not throw: what is too large gives the upper bound, and NaN, which compares
    // with nothing, gives the lower one.
    EXPECT_EQ(ClampToInt(1e30, 0, 9), 9);
    EXPECT_EQ(ClampToInt(std::nan(""), 1, 9), 1);
}

TEST(Convert, ASingleIsWidenedToTheNumberOfItsShortestText)
{
    // The single nearest to 999.99 is about 999.98999. FromFloat gives the double that the
    // shortest text of the single, "999.99", stands for, so the error of the single does not show
    // up as extra digits.
    const std::pair<float, double> cases[]{{999.99F, 999.99},   {0.1F, 0.1},       {62.857F, 62.857},
                                           {-1.5e-7F, -1.5e-7}, {3.0e38F, 3.0e38}, {0.0F, 0.0}};
    for (const auto& [single, wide] : cases)
        EXPECT_EQ(FromFloat(single), wide) << wide;
    EXPECT_EQ(FormatNum(FromFloat(999.99F), 5), "999.99");
    EXPECT_EQ(FormatNum(double(999.99F), 5), "999.98999") << "what widening alone shows";
    EXPECT_TRUE(std::isinf(FromFloat(std::numeric_limits<float>::infinity())));
}

TEST(NumberedList, CountsFromOneAndKeepsElementZero)
{
    NumberedList<int> list{10, 20, 30};
    list[0] = 7;
    list.Insert(1, 5);
    // The 5 and the 10 go. Element zero holds 7, which is also below 15, yet it is neither counted
    // nor removed; it lies outside begin() to end() and outlives Clear as well.
    EXPECT_EQ(list.RemoveIf([](int n) { return n < 15; }), 2);
    EXPECT_EQ(std::vector(list.begin(), list.end()), (std::vector{20, 30}));
    EXPECT_THROW(list[3], Error);
    EXPECT_THROW(list.Remove(0), Error);
    list.Clear();
    EXPECT_EQ(list[0], 7);
    EXPECT_THROW(list.Last(), Error);
    EXPECT_THROW(List<int>(2)[-1], Error);
    EXPECT_THROW((FixedList<int, 2>{}[2]), Error);
}

TEST(NumberText, FollowsTheMask)
{
    // Rounding works on the decimal digits that a number shows, not on its binary value: 1.005 is
    // stored slightly below that and still gives 1.01. A value rounded to zero loses its minus
    // sign, digits beyond the mask go in front (101-1097), and a carry can reach the exponent:
    // 0.00099996 is 9.9996E-4, which becomes 1.00E-3.
    const struct {
        Numeric Value;
        const char* Mask;
        const char* Text;
    } cases[] = {
        {2.25, "#0.0", "2.3"},
        {-2.25, "#0.0", "-2.3"},
        {2.675F, "#0.00", "2.68"},
        {1.005, "#0.00", "1.01"},
        {9.9996, "#0.000", "10.000"},
        {-0.004, "#0.00", "0.00"},
        {0.0005, "#0.000", "0.001"},
        {0.00005, "#0.000", "0.000"},
        {0.4, "#", ""},
        {0.5, "#0.", "1."},
        {0.5, "#.00", ".50"},
        {7, "000", "007"},
        {461045, "00-0000", "46-1045"},
        {50586, "00-0000", "05-0586"},
        {1011097, "00-0000", "101-1097"},
        {1234567, "#,#KB", "1,234,567KB"},
        {0.081, "(#0.0%)", "(8.1%)"},
        {0, "#0.0%", "0.0%"},
        {12345.6, "0.000E+00", "1.235E+04"},
        {0.00099996, "0.00E+0#", "1.00E-3"},
        {0, "0.00E+00", "0.00E+00"},
        {1e20, "#0", "100000000000000000000"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {2.5, "x#0.0y", "x2.5y"},
        {std::nan(""), "#0.0", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.Value, c.Mask), c.Text) << c.Mask;
}

TEST(NumberText, FixedDecimalsAreAllShownHoweverMany)
{
    // Halves go away from zero here, unlike in ToInt: -0.125 is exact in binary and gives -0.13,
    // not -0.12.
    EXPECT_EQ(FormatFixed(-0.125, 2), "-0.13");
    EXPECT_EQ(FormatFixed(2.4, 0), "2");
    EXPECT_EQ(FormatFixed(1.5, 20), "1.50000000000000000000");
    EXPECT_EQ(FormatFixed(1.5, 22), "1.5000000000000000000000");
}

TEST(NumberText, DropsTrailingZerosAfterTheFirstDecimal)
{
    EXPECT_EQ(FormatNum(2, 3), "2.0");
    // The point stays even with no decimals, which is why NonZeroText below has to take "0." for a
    // zero too.
    EXPECT_EQ(FormatNum(1234.5, 0), "1235.");
    EXPECT_EQ(FormatNum(0.05F, 1), "0.1");
    EXPECT_EQ(FormatNum(1.23456789, 9), "1.2345679");
    EXPECT_EQ(FormatAuto(3.14159265F), "3.14159");
    EXPECT_EQ(FormatAuto(12345.678F), "12345.7");
    EXPECT_EQ(FormatAuto(-0.000123F), "-0.000123");
    // The second number is an error in the units of the value. ValueVarianceText is given its
    // square, so 0.0004 shows as 0.02, and a negative variance, which has no root, shows as a
    // question mark.
    EXPECT_EQ(ValueEsdText(5.43214F, 0.000123F, 4), "5.4321 (0.00012)");
    EXPECT_EQ(ValueVarianceText(2.5F, 0.0004), "2.5 (0.02)");
    EXPECT_EQ(ValueVarianceText(2.5F, -1), "2.5 (?)");
}

TEST(NumberText, AValueThatTheDecimalsRoundAwayKeepsItsDigits)
{
    // The text passed in is kept unless it reads as zero while the value is not zero. 0.00001234
    // at four decimals is such a case and gets its own digits instead; a true zero keeps "0.0".
    EXPECT_EQ(NonZeroText(0.25F, FormatNum(0.25F, 4)), "0.25");
    EXPECT_EQ(NonZeroText(0.00001234F, FormatNum(0.00001234F, 4)), "0.00001234");
    EXPECT_EQ(NonZeroText(-0.00003F, FormatNum(-0.00003F, 4)), "-0.00003");
    EXPECT_EQ(NonZeroText(1.5e-9F, "0"), "0.0000000015") << "with no exponent";
    EXPECT_EQ(NonZeroText(0.03, "0."), "0.03");
    EXPECT_EQ(NonZeroText(0, "0.0"), "0.0");
}

TEST(NumberText, PlainAndPrintForms)
{
    // Each number takes a space or a minus sign in front and a space behind, so two spaces part 1
    // from .5 but one parts .5 from -3.
    EXPECT_EQ(PrintNums(1, 0.5F, -3, -0.25, 0), " 1  .5 -3 -.25  0 ");
    EXPECT_EQ(NumText(1.540562F), "1.540562");
    EXPECT_EQ(NumText(0.0131303F), "0.0131303");
    // A double shows at most 15 digits, which hides the error in 0.1 + 0.2. A single shows at most
    // 7, so 12345678 turns to the exponent form, while an integer is written out in full.
    EXPECT_EQ(NumText(0.1 + 0.2), "0.3");
    EXPECT_EQ(NumText(1.5e-9F), "1.5E-09");
    EXPECT_EQ(NumText(12345678.F), "1.234568E+07");
    EXPECT_EQ(NumText(16777215), "16777215");
    // Whole numbers on either side of the digits that the plain form shows.
    EXPECT_EQ(NumText(9999999.F), "9999999");
    EXPECT_EQ(NumText(-10000000.F), "-1E+07");
    EXPECT_EQ(NumText(-0.F), "0");
    EXPECT_EQ(NumText(-42), "-42");
    EXPECT_EQ(NumText(999999999999999.0), "999999999999999");
    EXPECT_EQ(NumText(1e15), "1E+15");
    EXPECT_EQ(FileSizeText(1), "1KB");
    EXPECT_EQ(FileSizeText(1023 * 1024), "1,023KB");
    EXPECT_EQ(FileSizeText(2560 * 1024), "2.5MB");
}

TEST(NumberParse, ReadsTheLeadingNumber)
{
    // Blanks within a number are skipped, so "1 2" is 12. D serves as an exponent letter and &H
    // starts a hexadecimal number. Text without a number and a number too large for a double both
    // give 0.
    const std::pair<QString, double> cases[] = {
        {" .5 ", 0.5}, {"-1.5e2x", -150}, {"+3", 3},  {"1 2", 12},   {"1.5D-1", 0.15}, {"12deg", 12},
        {"1,5", 1},    {"5.4(3)", 5.4},   {"abc", 0}, {"&HFF", 255}, {"nan", 0},       {"1e999", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(Val(text), value) << text;
    // Val gives 0 for " 0 " and for "abc" alike; this is the call that tells them apart.
    for (const auto& [text, number] : {std::pair{" 0 ", true},
                                       {"12deg", true},
                                       {"&HFF", true},
                                       {"abc", false},
                                       {" Angle: 10", false},
                                       {"", false},
                                       {"1e999", false}})
        EXPECT_EQ(StartsWithNumber(QString(text)), number) << text;
    // The whole text must be one number here, so "1 2" and "12x" fail although Val reads 12 from
    // both.
    for (const QString text : {"", "1 2", "12x", "1e", "-", "inf", "+-1"})
        EXPECT_FALSE(IsNumeric(text)) << text;
    EXPECT_EQ(LeadingNumbers(u" 10.5,\t+200 ;3e1 end 4"), (std::vector{10.5, 200.0, 30.0}));
    // A list is read whole or not at all.
    EXPECT_EQ(ListedNumbers(u" 10.5,\t+200 ;3e1 | 4, "), (std::vector{10.5, 200.0, 30.0, 4.0}));
    // A blank list is a valid list of no numbers, which differs from the failure that the texts
    // below give.
    EXPECT_EQ(ListedNumbers(u"  "), std::vector<double>());
    for (const char16_t* list : {u"1, 2, x", u"1, 2.5.1, 3", u"1, 0.3q", u"end 1"})
        EXPECT_FALSE(ListedNumbers(list)) << QString::fromUtf16(list).toStdString();
}

TEST(NumberParse, TakesListItemsInTurn)
{
    QString list = "1|2  -3,x y";
    // Each call cuts the item it reads, with its separator, off the front of the list. The x is no
    // number and gives 0, but is taken off all the same, which leaves "y".
    for (const double value : {1, 2, -3, 0})
        EXPECT_EQ(NextListVal(list), value);
    EXPECT_EQ(list, "y");
    list = "1 000\t2";
    // The blank in "1 000" does not end the item, but the tab does.
    EXPECT_EQ(NextListVal(list), 1000);
    EXPECT_EQ(NextListVal(list), 2);
    EXPECT_TRUE(list.isEmpty());
}

TEST(Random, RepeatsForASeedAndHasTheRightMoments)
{
    SeedRandom(5);
    const double first = Rnd();
    SeedRandom(5);
    EXPECT_EQ(Rnd(), first);

    constexpr int Draws = 20000;
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < Draws; ++i) {
        const double x = SharedRandom().Gaussian();
        sum += x;
        squares += x * x;
    }
    // The limits are about four standard errors wide for 20000 draws: 1/sqrt(20000) is about 0.007
    // for the mean, and sqrt(2/20000) is 0.01 for the mean square.
    EXPECT_NEAR(sum / Draws, 0, 0.03);
    EXPECT_NEAR(squares / Draws, 1, 0.04);
}
