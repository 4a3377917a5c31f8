#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/background/backgroundsampling.h"
#include "support/engine/gaussianscan.h"

#include <gmock/gmock.h>

#include <numeric>

namespace kelo {
namespace {

using Points = NumberedList<BackgroundPoint>;

TEST(Background, EveryFunctionFollowsAFloorOfItsOwnKindUnderPeaks)
{
    const std::pair<BackgroundFunction, double (*)(double)> cases[] = {
        {BackgroundFunction::Linear, [](double x) { return 900 - 10 * x; }},
        {BackgroundFunction::Parabolic, [](double x) { return 0.3 * (x - 50) * (x - 50); }},
        {BackgroundFunction::CubicSpline, [](double x) { return 8000 / x + 20 * std::sin(x / 4); }},
    };
    for (const auto& [function, floor] : cases) {
        Pattern scan = SiliconScan();
        for (int i = 0; i < scan.NumPoints(); ++i)
            scan.Counts[i] += ToInt(floor(scan.AngleAt(i)));
        const CountArray curve = AutoBackground({.DownShift = 0, .BackFunction = function}, scan);
        for (int i = 0; i < scan.NumPoints(); ++i)
            ASSERT_NEAR(curve[i], 100 + floor(scan.AngleAt(i)), 3) << int(function) << " at " << i;
    }
}

TEST(Background, TheAmorphousCurveTakesAHumpButNoPeak)
{
    const Pattern scan = GaussianScan({{30, 3000}, {40, 1000, 15}});
    const CountArray curve = AutoBackground({.SamplingWidth = 0, .DownShift = 0}, scan);
    const CountArray hump = GaussianScan({{40, 1000, 15}}).Counts;
    for (const double angle : {30, 40, 50})
        EXPECT_NEAR(curve[scan.PointAt(angle)], hump[scan.PointAt(angle)], 50) << angle;
}

TEST(Background, AScanThatBeginsOrEndsOnAPeakHasItsFloorThereButARisingFloorStands)
{
    const auto startAndEnd = [](const Pattern& scan) {
        BackSetRec settings;
        const Points points = FindBackgroundPoints(settings, scan, scan.StartAngle, scan.EndAngle);
        return std::pair(points[1].Counts, points.Last().Counts);
    };
    // Peaks 0.3 degree inside either end, at a step of 0.1 degree: three of the five points averaged at each end are
    // the peak's, whose mean is 2844 counts.
    EXPECT_THAT(startAndEnd(GaussianScan({{20.3, 5000}, {59.7, 5000}}, 20, 60, 0.1)),
                testing::Pair(testing::Lt(600), testing::Lt(250)));

    // A first count below the others is no reason to lower the start.
    Pattern lowFirst = GaussianScan({}, 20, 60);
    lowFirst.Counts[0] = 40;
    EXPECT_EQ(startAndEnd(lowFirst).first, 88);

    // Nor is a floor that falls steeply from the start, as the air scatter at low angles.
    Pattern falling = GaussianScan({}, 2, 60);
    for (int i = 0; i < falling.NumPoints(); ++i)
        falling.Counts[i] += ToInt(5000 * std::exp(-falling.AngleAt(i) + 2));
    falling.UpdateExtent();
    const auto meanOfFirstFive = [](const Pattern& scan) {
        return ToInt(std::accumulate(&scan.Counts[0], &scan.Counts[5], 0.0) / 5);
    };
    EXPECT_EQ(startAndEnd(falling).first, meanOfFirstFive(falling));
    falling.Counts[0] /= 2;
    EXPECT_EQ(startAndEnd(falling).first, meanOfFirstFive(falling)) << "a low first count on a falling floor";
}

TEST(Background, TheSplineIsNaturalAndLoweredButNeverNegative)
{
    Pattern scan = GaussianScan({}, 20, 23);
    scan.MaxCount = 10000;
    BackSetRec settings;
    Points points{{20, 0}, {21, 1000}, {22, 1000}, {23, 0}};
    FitBackgroundPoints(settings, points, scan.StepSize);
    const CountArray curve = CalcBackgroundCurve(settings, points, scan, scan.MaxCount);
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[50], 1000 - 20);
    EXPECT_EQ(curve[75], 1150 - 20); // a curvature of -1200 at both inner points
}

TEST(Background, ThePolynomialIgnoresAnOutlier)
{
    BackSetRec settings{.BackFunction = BackgroundFunction::Linear};
    Points points;
    for (int x = 1; x <= 10; ++x)
        points.Add({float(x), x == 5 ? 900 : 100 + 2 * x});
    FitBackgroundPoints(settings, points, 0.02F);
    EXPECT_EQ(points[5].FitCounts, -1);
    EXPECT_NEAR(settings.PolyCoef[1], 2, 1e-4);
}

TEST(Background, VeryLongScansStayWithinThePointTable)
{
    const Pattern scan = GaussianScan({}, 0, 640);
    for (const int width : {0, 1}) {
        BackSetRec settings{.SamplingWidth = width};
        Pattern withPeak = scan;
        withPeak.MaxCount = 1000;
        const Points points = FindBackgroundPoints(settings, withPeak, 0, 640);
        EXPECT_THAT(points.Count(), testing::AllOf(testing::Ge(80), testing::Le(MaxBackgroundPoints)));
        EXPECT_EQ(points.Last().TwoTheta, 640);
    }
}

TEST(Background, TheNetAreaIsThatOfThePeaksInRange)
{
    LoadSilicon();
    BackgroundCurve.assign(WorkCounts.size(), 100);
    NetAreaRatio(25, 35);
    EXPECT_EQ(BackSet.NetArea, 106446);
    EXPECT_FLOAT_EQ(BackSet.AreaRatio, 106446.0F / (106446 + 501 * 100));
}

// The zeros of a gap in the measurement, a third of a degree wide, are no background: taken for its lowest point they
// held every minimum after them to the noise of 0 counts, and the curve lay at 0 from the gap to the end of the scan;
// the amorphous curve dipped to 702 counts in it amid 1000. So on a floor of 200 counts under lines of 100000.
TEST(Background, AGapInTheMeasurementIsNoBackground)
{
    for (const auto& [floor, height] : {std::pair(1000, 5000.0), {200, 100000.0}}) {
        Pattern scan = GaussianScan({{30, height}, {50, height}, {70, height}}, 20, 80);
        for (int& count : scan.Counts)
            count += floor - 100;
        for (int i = scan.PointAt(45); i <= scan.PointAt(45.3F); ++i)
            scan.Counts[i] = 0;
        // Nor does the hump of an amorphous background dip into it.
        for (const int sampling : {3, 0}) {
            const CountArray curve = AutoBackground({.SamplingWidth = sampling, .DownShift = 0}, scan);
            ASSERT_EQ(curve.Count(), scan.NumPoints());
            for (const float angle : {25.0F, 40.0F, 45.1F, 47.0F, 55.0F, 65.0F, 78.0F})
                EXPECT_NEAR(curve[scan.PointAt(angle)], floor, 10) << floor << ", " << sampling << " at " << angle;
            EXPECT_EQ(CurveAboveCounts(scan, curve), std::nullopt) << "where there are no counts to stand above";
        }
    }

    // A gap at either end of the scan, of half a degree, does not lower the curve after it: its end points had taken
    // the mean of its zeros, and the curve lay at 77 counts amid 110 a tenth of a degree from the gap.
    Pattern ends = GaussianScan({{30, 3000}, {50, 3000}});
    for (int i = 0; i < 25; ++i)
        ends.Counts[i] = ends.Counts[ends.NumPoints() - 1 - i] = 0;
    for (const int sampling : {3, 0}) {
        const CountArray curve = AutoBackground({.SamplingWidth = sampling, .DownShift = 0}, ends);
        ASSERT_EQ(curve.Count(), ends.NumPoints());
        for (const float angle : {20.6F, 21.0F, 59.0F, 59.4F})
            EXPECT_NEAR(curve[ends.PointAt(angle)], 100, 10) << sampling << " at " << angle;
    }

    // Counts of 0 among low counts are counts.
    Pattern low = GaussianScan({}, 20, 80);
    for (int i = 0; i < low.NumPoints(); ++i)
        low.Counts[i] = i % 40 < 8 ? 0 : 15;
    EXPECT_EQ(std::ranges::count(UnmeasuredPoints(low), true), 0);
    // So are those of a pattern net of its background, which the noise leaves between counts of 16 and more.
    Pattern net = CountingNoiseScan(20, 80);
    for (int i = 0; i < net.NumPoints(); ++i)
        net.Counts[i] = std::max(net.Counts[i] - ToInt(300 * (1.5 - i / double(net.NumPoints()))), 0);
    EXPECT_EQ(std::ranges::count(UnmeasuredPoints(net), true), 0);
}

TEST(Background, ACurveAboveTheCountsOverAStretchIsFound)
{
    const Pattern scan = GaussianScan({});                     // 100 counts from 20 to 60 degrees, a deviation of 10
    using Raised = std::vector<std::tuple<float, float, int>>; // from, to, counts
    const std::tuple<const char*, Raised, std::optional<std::pair<float, float>>> cases[] = {
        {"under the counts", {{20, 60, 90}}, std::nullopt},
        {"within twice the deviation", {{20, 60, 119}}, std::nullopt},
        {"above over two degrees", {{30, 32, 125}}, std::pair{30.0F, 32.0F}},
        {"above over fewer points than are averaged", {{30, 30.18F, 125}}, std::nullopt},
        {"the wider of two stretches", {{25, 26, 140}, {40, 43, 125}}, std::pair{40.0F, 43.0F}},
    };
    for (const auto& [name, raised, expected] : cases) {
        CountArray curve(scan.Counts.size(), 100);
        for (const auto& [from, to, counts] : raised)
            for (int i = scan.PointAt(from); i <= scan.PointAt(to); ++i)
                curve[i] = counts;
        const auto above = CurveAboveCounts(scan, curve);
        ASSERT_EQ(above.has_value(), expected.has_value()) << name;
        if (expected) {
            EXPECT_NEAR(above->first, expected->first, 0.001) << name;
            EXPECT_NEAR(above->second, expected->second, 0.001) << name;
        }
    }
}

} // namespace
} // namespace kelo
