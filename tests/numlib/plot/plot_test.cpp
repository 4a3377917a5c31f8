/*
 * Pins down the arithmetic that turns axis ranges, counts and diffraction lines into the ticks,
 * rows and points of a drawing. Rows grow downwards, so a larger count gets a smaller row; a
 * RowScale holds that mapping for one of three modes, and the curve functions take it as part of
 * their frame. Many expected values are exact, so a change in rounding or in the choice between
 * equal points shows up here.
 */
#include "numlib/plot/curve.h"
#include "numlib/plot/lineprofile.h"
#include "numlib/plot/markers.h"
#include "numlib/plot/ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kelo {

TEST(Ticks, AngleStepsFollowTheRange)
{
    EXPECT_EQ(TickMark(20).Major, 5);
    EXPECT_EQ(TickMark(30.3F - 10.3F).Minor, 1);
    // Just under 20 the major step drops from 5 to 1, so the limit between the two classes lies
    // above 19.9 and no higher than 20.
    EXPECT_EQ(TickMark(19.9).Major, 1);
    EXPECT_EQ(TickMark(0.4).Major, 0.05);
    // An empty range still gets a step above 0, so that a loop adding it moves on.
    EXPECT_EQ(TickMark(0).Minor, 0.005);
}

TEST(Ticks, CountStepsWidenUntilTheLabelsHaveRoom)
{
    EXPECT_EQ(ScaleTick(6000, 450, false, 0, 250000, 0).Step, 50000);
    // Over a length of 1500 a step of 50000 would put the labels 1500 / 5 = 300 apart, less than
    // the 450 they need; 100000 puts them 600 apart.
    EXPECT_EQ(ScaleTick(1500, 450, false, 0, 250000, 0).Step, 100000);
    EXPECT_EQ(ScaleTick(6000, 450, false, 0, 1050, 0).Step, 250);
    EXPECT_EQ(ScaleTick(6000, 450, true, 0, 105, 0).Step, 10);
    EXPECT_EQ(ScaleTick(6000, 450, false, 0, 4.3, 0).Step, 1);
    // The first tick may lie below the low end of the range.
    EXPECT_EQ(ScaleTick(6000, 450, false, 1130, 2200, 0).First, 1000);
    EXPECT_EQ(ScaleTick(6000, 450, false, 7, 7, 0).Count, 0);
}

TEST(Rows, BaseAndTopLieJustInsideThePlotInEveryScale)
{
    for (const ScaleMode mode : {ScaleMode::Linear, ScaleMode::SquareRoot, ScaleMode::Logarithmic}) {
        const RowScale scale = CalcPScale(500, 3000, mode, 100, 10000);
        // A margin of 15 is kept at both ends: the base lies at 500 + 3000 - 15 and the top at 500
        // + 15.
        EXPECT_NEAR(CalcRows(scale, 100), 3485, 1e-6);
        EXPECT_NEAR(CalcRows(scale, 10000), 515, 1e-6);
        EXPECT_NEAR(CountAtRow(scale, CalcRows(scale, 1234)), 1234, 1e-6);
    }
    // On a logarithmic scale 1000 is halfway from 100 to 10000, so it falls in the middle, at 3030
    // / 2.
    EXPECT_NEAR(CalcRows(CalcPScale(0, 3030, ScaleMode::Logarithmic, 100, 10000), 1000), 1515, 1e-6);
    // With no span between base and top there is nothing to divide by; the count goes to the base
    // row, 3000 - 15.
    EXPECT_EQ(CalcRows(CalcPScale(0, 3000, ScaleMode::Linear, 5, 5), 9), 2985);
}

TEST(Curve, ThinningKeepsEverySpikeAndBothEnds)
{
    std::vector<int> counts(32001);
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = 100 + static_cast<int>((i + 3) % 7);
    // Both spikes fall in column 205 (3086.25 / 15 and 3086.5 / 15), so one column has to keep its
    // highest and its lowest point.
    counts[12345] = 9000;
    counts[12346] = 1;

    // A PerUnit of -1 with the other row values left at 0 makes Y equal to the count itself.
    const auto points = Calc2D({.StepX = 0.25, .ColumnWidth = 15, .Rows = {.PerUnit = -1}}, counts);

    // The places 0 to 8000 touch 534 columns, each giving two points at most, and the two ends may
    // come on top.
    EXPECT_LE(points.size(), 2 * (8000 / 15 + 1) + 2);
    EXPECT_TRUE(std::ranges::is_sorted(points, {}, &PlotPoint::X));
    EXPECT_EQ(std::ranges::max(points, {}, &PlotPoint::Y), (PlotPoint{12345 * 0.25, 9000}));
    EXPECT_EQ(std::ranges::min(points, {}, &PlotPoint::Y), (PlotPoint{12346 * 0.25, 1}));
    EXPECT_EQ(points.front().X, 0);
    EXPECT_EQ(points.back().X, 8000);
}

TEST(Curve, EachColumnKeepsItsFirstLowestAndLastHighest)
{
    std::vector<int> counts(997);
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<int>((i * 7919) % 101);
    // Places and widths that are exact in binary, so that the columns of the values are plain to work out.
    for (const auto& [first, step, width] : {std::array{0.0, 0.25, 15.0}, std::array{3.375, 0.75, 2.0},
                                             std::array{-5.5, 1.875, 2.0}, std::array{1.0, 0.5, 1.5}}) {
        std::vector<PlotPoint> expected;
        const auto add = [&](std::size_t i) {
            expected.push_back({first + step * static_cast<double>(i), -static_cast<double>(counts[i])});
        };
        for (std::size_t begin = 0, end = 0; begin < counts.size(); begin = end) {
            // Columns are counted from place 0, not from the first point, and floor matters below
            // 0: with a width of 2, -1.75 belongs to column -1 and 0.125 to column 0, where
            // truncation would merge them.
            const auto columnOf = [&](std::size_t i) { return std::floor((first + step * double(i)) / width); };
            for (end = begin; end < counts.size() && columnOf(end) == columnOf(begin); ++end) {
            }
            const auto lowest = std::min_element(counts.begin() + begin, counts.begin() + end) - counts.begin();
            // Searching backwards finds the last of equal highest counts, while min_element above
            // finds the first lowest.
            const auto highest = std::max_element(std::make_reverse_iterator(counts.begin() + end),
                                                  std::make_reverse_iterator(counts.begin() + begin));
            // Turns the reverse position into a forward index; the last element gives size - 1.
            const auto last = counts.rend() - highest - 1;
            const auto earlier = static_cast<std::size_t>(std::min(lowest, last));
            const auto later = static_cast<std::size_t>(std::max(lowest, last));
            if (begin == 0 && earlier > 0)
                add(0);
            add(earlier);
            // A column whose lowest and highest are the same point gives that point once.
            if (later > earlier)
                add(later);
            if (end == counts.size() && later + 1 < end)
                add(end - 1);
        }
        const CurveFrame frame{.FirstX = first, .StepX = step, .ColumnWidth = width, .Rows = {.PerUnit = 1}};
        EXPECT_EQ(Calc2D(frame, counts), expected) << first << " " << step << " " << width;
    }
}

TEST(Curve, SurvivesAFrameWithoutAPlace)
{
    EXPECT_EQ(Calc2D({.FirstX = NAN, .StepX = 1, .ColumnWidth = 15}, std::vector{1, 2, 3}).size(), 3U);
}

TEST(Curve, DifferenceIsTakenInTheScaleOfTheAxis)
{
    const CurveFrame frame{.StepX = 10, .Rows = {ScaleMode::SquareRoot, 2, 999}};
    // Roots are taken before subtracting: 50 - 2 * (10 - 5) = 40 and 50 - 2 * (2 - 3) = 52; the
    // 999 plays no part.
    EXPECT_EQ(Calc0D(frame, 50, std::vector{100, 4}, std::vector{25, 9}), (std::vector<PlotPoint>{{0, 40}, {10, 52}}));
}

TEST(Curve, ThumbnailDropsRepeatsWithinAColumn)
{
    // A count of 100 rises 96 rows from the bottom row 100, to row 4. Below, 50 gives 100 - 48 =
    // 52, while -40 and 300 are held at rows 100 and 0.
    EXPECT_EQ(CalcIcon(2, 101, 100, std::vector{0, 100, 0, 0, 0, 0}),
              (std::vector<PlotPoint>{{0, 100}, {0, 4}, {1, 100}}));
    // A difference of two scans goes below 0; a stale largest count is passed.
    EXPECT_EQ(CalcIcon(3, 101, 100, std::vector{-40, 50, 300}), (std::vector<PlotPoint>{{0, 100}, {1, 52}, {2, 0}}));
}

TEST(LineProfile, HasTheWidthAndTheReachAskedFor)
{
    const LinePlotFrame frame{.From = 10, .To = 30, .Step = 0.02, .PointCount = 1001};
    const auto curve = ProfileFromLines(frame, std::vector<ProfileLine>{{20, 100}, {10, 100}, {30, 100}}, 0.2);
    // Index 500 is the angle 10 + 500 * 0.02 = 20; five points away is 0.1 degrees, half the width
    // of 0.2, where the height has halved.
    EXPECT_EQ(curve[500], 10000);
    EXPECT_EQ(curve[495], 5000);
    EXPECT_EQ(curve[505], 5000);
    // The lines sitting exactly on 10 and 30 raise no peak at the ends, which stay at 1.
    EXPECT_EQ(curve.front(), 1);
    EXPECT_EQ(curve.back(), 1);

    const auto narrow = ProfileFromLines(frame, std::vector<ProfileLine>{{20, 100}}, 0.01);
    EXPECT_EQ(narrow, ProfileFromLines(frame, std::vector<ProfileLine>{{20, 100}}, 0.1));
}

TEST(Markers, CompanionLinesOfQuartzWithCopper)
{
    const CompanionAngles lines = Ka2Calc(26.64, 1.540562, 1.544390, 1.392218);
    EXPECT_NEAR(*lines.KAlpha2, 26.707, 0.001);
    EXPECT_NEAR(*lines.KBeta, 24.034, 0.002);
    // The sine of 87.5 degrees times 1.544390 / 1.540562 is about 1.0015, for which no angle
    // exists, so the result is empty.
    EXPECT_FALSE(Ka2Calc(175, 1.540562, 1.544390, 1.392218).KAlpha2);
}

} // namespace kelo
