/*
 * Checks smoothing weights, a Fourier transform and the removal of K-alpha-2 against published
 * tables, a direct sum and patterns built from known lines. The transform and the strip work in
 * place, so each test keeps or rebuilds what it compares with. The K-alpha-2 tests share one
 * copper doublet and draw the second line at half the height of the first, at the angle Bragg's
 * law gives. They go from stripping whole patterns of counts to judging lists of peaks, where
 * place and height decide.
 */
#include "numlib/signal/fft.h"
#include "numlib/signal/kalpha2.h"
#include "numlib/signal/savitzkygolay.h"

#include <gmock/gmock.h>

#include <complex>
#include <numbers>
#include <random>

namespace kelo {
namespace {

using testing::ElementsAre;

constexpr Doublet Copper{1.54056, 1.54439, 2, 0};

TEST(SavitzkyGolay, GivesThePublishedWeights)
{
    // Weights run from the leftmost point to the rightmost, and Norm turns them into the whole
    // numbers of the table. The first row sums to 35, so smoothing keeps a constant. The
    // second-derivative row gives 84/42 = 2 on x squared, so the result is the derivative itself
    // and not the Taylor coefficient. The row with no points on the left smooths the first point
    // of a window.
    const struct {
        int Left, Right, Derivative, Order;
        double Norm;
        std::vector<double> Weights;
    } tables[] = {
        {2, 2, 0, 2, 35, {-3, 12, 17, 12, -3}},     {4, 4, 0, 4, 429, {15, -55, 30, 135, 179, 135, 30, -55, 15}},
        {3, 3, 1, 2, 28, {-3, -2, -1, 0, 1, 2, 3}}, {3, 3, 1, 4, 252, {22, -67, -58, 0, 58, 67, -22}},
        {3, 3, 2, 2, 42, {5, 0, -3, -4, -3, 0, 5}}, {0, 4, 0, 2, 35, {31, 9, -3, -5, 3}},
    };
    for (const auto& table : tables) {
        const auto weights = CalcSGC(table.Left, table.Right, table.Derivative, table.Order);
        ASSERT_EQ(weights.size(), table.Weights.size());
        for (std::size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i] * table.Norm, table.Weights[i], 1e-4) << "table of norm " << table.Norm;
    }
}

TEST(SavitzkyGolay, TooFewPointsGiveNoWeights)
{
    // A fourth-order polynomial needs five points and this window has 1 + 1 + 1 = 3, so the result
    // keeps its length but holds zeros. A negative extent gives no weights at all.
    EXPECT_THAT(CalcSGC(1, 1, 0, 4), ElementsAre(0, 0, 0));
    EXPECT_TRUE(CalcSGC(-1, 2, 0, 2).empty());
}

TEST(Fft, AgreesWithTheDirectSumAndInverts)
{
    constexpr int Size = 64;
    std::vector<FFTRec> original;
    for (int i = 0; i < Size; ++i)
        original.push_back({float(i * 37 % 11), float(i * i % 7)});

    // The transform overwrites its records, so the input stays in original for the direct sum and
    // the way back.
    auto records = original;
    CalcFFT(records, FFTDirection::Forward);
    for (int k = 0; k < Size; ++k) {
        std::complex<double> sum;
        // The forward transform carries the factor 1/Size and the negative exponent.
        for (int i = 0; i < Size; ++i)
            sum += std::complex<double>(original[i].Real, original[i].Imag) *
                   std::polar(1.0 / Size, -2 * std::numbers::pi * i * k / Size);
        EXPECT_NEAR(records[k].Real, sum.real(), 1e-5);
        EXPECT_NEAR(records[k].Imag, sum.imag(), 1e-5);
        // Magnitude is the square root of the modulus, not the modulus, and it is zero from record
        // Size/2 on.
        EXPECT_NEAR(records[k].Magnitude, k < Size / 2 ? std::sqrt(std::abs(sum)) : 0, 1e-5);
    }

    // The inverse starts from the forward result and applies no further scale, since 1/Size was
    // already used on the way there.
    CalcFFT(records, FFTDirection::Inverse);
    for (int i = 0; i < Size; ++i)
        EXPECT_NEAR(records[i].Real, original[i].Real, 1e-5);
}

TEST(PurgeKa2, LeavesTheKa1Lines)
{
    // At 12 degrees the splitting is less than two steps; at 88 the doublet is resolved.
    const auto line = [](double x, double centre) { return 10000 * std::exp2(-4 * std::pow((x - centre) / 0.16, 2)); };
    // The split is 0.030 degrees at 12, or 1.5 steps of 0.02, and 0.276 at 88.03, nearly 14 steps.
    // With a full width of 0.16 at half height, the first pair overlaps and the second stands
    // apart.
    const auto ka1 = [&](double x) { return line(x, 12) + line(x, 88.03); };
    const auto ka2 = [&](double x) { return (line(x, 12.030) + line(x, 88.306)) / 2; };
    std::vector<int> counts;
    for (int i = 0; i <= 4500; ++i)
        counts.push_back(int(std::lround(ka1(10 + i * 0.02) + ka2(10 + i * 0.02))));

    std::vector<int> measuredWithout;
    for (int i = 0; i <= 4500; ++i)
        measuredWithout.push_back(int(std::lround(ka1(10 + i * 0.02))));

    // Strips counts in place; the loop below then compares them with the K-alpha-1 lines alone,
    // within one percent of the peak height.
    const Ka2Strip strip = PurgeKa2(Copper, 10, 0.02, counts);

    for (int i = 0; i <= 4500; ++i) {
        ASSERT_NEAR(counts[i], ka1(10 + i * 0.02), 100) << "at " << 10 + i * 0.02;
        ASSERT_GE(counts[i], 0);
    }
    EXPECT_LT(strip.Overdrawn, 0.001 * strip.Kept);

    // Without K-alpha-2, the strip would take half of the resolved line from the place of its twin.
    const Ka2Strip without = PurgeKa2(Copper, 10, 0.02, measuredWithout, std::vector<int>(4501, 100));
    // About 5000 counts are to be taken near 88.306, where this pattern has nothing. The shortfall
    // goes into Overdrawn, while the counts themselves stay at zero or above.
    EXPECT_GT(without.Overdrawn, 0.1 * without.Kept);
    EXPECT_GE(std::ranges::min(measuredWithout), 0);
}

TEST(PurgeKa2, TellsCountsWithoutKAlpha2FromNoisyOrCoarselyStepped)
{
    // Lines from a few steps across to one, over a background of 100, with counting noise.
    std::mt19937 random(7);
    // One generator runs through all 24 cases, so adding or reordering a step or width changes the
    // noise of every later case.
    for (const double step : {0.01, 0.02, 0.035, 0.05}) {
        for (const double width : {0.05, 0.12, 0.3}) {
            const auto line = [&](double x, double centre) {
                return 2500 * std::exp2(-4 * std::pow((x - centre) / width, 2));
            };
            // The split grows with the angle: about 0.10 degrees at 38 but 0.42 at 112, which is
            // more than the widest line here.
            const double ka2Angles[] = {CompanionAngle(38, Copper.KAlpha1, Copper.KAlpha2),
                                        CompanionAngle(65, Copper.KAlpha1, Copper.KAlpha2),
                                        CompanionAngle(112, Copper.KAlpha1, Copper.KAlpha2)};
            const int points = int(std::lround(110 / step));
            for (const bool doublet : {true, false}) {
                std::vector<int> counts;
                for (int i = 0; i < points; ++i) {
                    const double x = 10 + i * step;
                    double net = line(x, 38) + line(x, 65) + line(x, 112);
                    if (doublet)
                        net += (line(x, ka2Angles[0]) + line(x, ka2Angles[1]) + line(x, ka2Angles[2])) / 2;
                    // The noise is drawn on line and background together, then the background is
                    // taken off again. Net counts may therefore be negative, and the strip gets
                    // the 100 per point separately.
                    counts.push_back(std::poisson_distribution<int>(100 + net)(random) - 100);
                }
                const Ka2Strip strip = PurgeKa2(Copper, 10, step, counts, std::vector<int>(counts.size(), 100));
                // Broad lines at a low angle hide the hole; those at 112 degrees show it at every width.
                EXPECT_EQ(strip.HeldNoKa2(), !doublet)
                    << "step " << step << ", width " << width << ": " << strip.OverdrawnPercent() << "%";
            }
        }
    }
}

TEST(PurgeKa2, ChangesNothingWithoutADoubletOrAStep)
{
    std::vector<int> counts{5, 9, 7, 4};
    // Equal wavelengths, a zero step, a start that is no number and an empty pattern must each
    // return without touching the counts.
    PurgeKa2({1.5, 1.5, 1, 0}, 20, 0.02, counts);
    PurgeKa2(Copper, 20, 0, counts);
    PurgeKa2(Copper, NAN, 0.02, counts);
    PurgeKa2(Copper, 20, 0.02, {});
    EXPECT_THAT(counts, ElementsAre(5, 9, 7, 4));
}

TEST(ScreenKa2, DropsOnlyPeaksOfTheRightPlaceAndHeight)
{
    struct Peak {
        float TwoTheta;
        int Height;
        int Background;
    };
    // Heights include the background, so the net ratios are 500/1000, 900/1000 and 500/1000. The
    // third companion belongs near 76.60, a tenth of a degree below where it stands.
    std::vector<Peak> peaks{{47.303F, 1100, 100}, {47.427F, 600, 100},  // a doublet
                            {56.123F, 1100, 100}, {56.275F, 1000, 100}, // too high
                            {76.377F, 1100, 100}, {76.700F, 600, 100}}; // too far
    // The result is the number of peaks kept. They move to the front in their old order, and as a
    // span cannot shrink the vector, the element past that number is a leftover.
    ASSERT_EQ(ScreenKa2(std::span(peaks), Copper), 5);
    EXPECT_EQ(peaks[1].TwoTheta, 56.123F);
    EXPECT_EQ(peaks[4].TwoTheta, 76.700F);
}

TEST(FindKa2Peaks, TakesHeightsReadToWholeStepsWithTheirRounding)
{
    // Puts each twin exactly at the companion angle, so that the height alone decides.
    const auto twinOf = [](double twoTheta) { return CompanionAngle(twoTheta, Copper.KAlpha1, Copper.KAlpha2); };
    // Whole percent of the strongest line: the twins of lines of 6 % and 3 % read 3 % and 1 %, and a line of 6 %
    // beside a line of 100 % is none; 9 % at 20 % of a line's height is none either.
    const std::vector<PeakTop> lines{{30, 100}, {35, 6},         {twinOf(35), 3}, {48, 3},        {twinOf(48), 1},
                                     {60, 45},  {twinOf(60), 9}, {70, 100},       {twinOf(70), 6}};
    // The last argument is the step to which heights were rounded. A 3 may stand for 2.5 to 3.5,
    // whose half, 1.25 to 1.75, meets the 0.5 to 1.5 that a 1 may stand for.
    EXPECT_THAT(FindKa2Peaks(lines, Copper, 1),
                ElementsAre(false, false, true, false, true, false, false, false, false));
    // Taken as they stand, the heights of the faint lines leave no room for a twin.
    EXPECT_THAT(FindKa2Peaks(lines, Copper),
                ElementsAre(false, false, false, false, false, false, false, false, false));
    // Heights of counts keep the band of half the line's height.
    const std::vector<PeakTop> counts{{40, 1000}, {twinOf(40), 500}, {50, 1000}, {twinOf(50), 700}};
    // A rounding step of 1 hardly matters beside 1000 counts, so both calls accept 500 and refuse
    // 700.
    EXPECT_THAT(FindKa2Peaks(counts, Copper, 1), ElementsAre(false, true, false, false));
    EXPECT_THAT(FindKa2Peaks(counts, Copper), ElementsAre(false, true, false, false));
}

} // namespace
} // namespace kelo
