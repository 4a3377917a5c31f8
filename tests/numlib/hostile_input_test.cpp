// Kernels take numbers from files and settings as they come: none may crash, loop, or hand back nonsense for them.

#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/plot/curve.h"
#include "numlib/plot/lineprofile.h"
#include "numlib/plot/markers.h"
#include "numlib/plot/ticks.h"
#include "numlib/projection/projection.h"
#include "numlib/signal/fft.h"
#include "numlib/signal/kalpha2.h"
#include "numlib/signal/savitzkygolay.h"
#include "numlib/simulate/lineprofiles.h"
#include "numlib/simulate/scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
// Both signs of zero's neighbourhood, overflow and NaN: the square of 1e300 is infinite and that
// of 1e-300 is 0, and a cast to float already turns 1e-300 into 0.
constexpr double Odd[] = {0, -1, 1e-300, 1e300, -1e300, Inf, -Inf, NAN};

int Whole(double x)
{
    // A cast of NaN or of a value beyond the range of int is undefined, and clamp does not bound
    // NaN, so that is taken out first: Inf gives 1000000, -1e300 gives -1000000, 1e-300 gives 0.
    return std::isnan(x) ? 0 : static_cast<int>(std::clamp(x, -1e6, 1e6));
}

// Runs all 64 ordered pairs of the odd values through the kernels, so that each value meets each
// other one in a second parameter. Where a result is not looked at, the call passes by returning
// at all.
TEST(HostileInput, KernelsGiveSaneResults)
{
    const std::vector<int> counts{1, 5, -3, 100000, 0};
    for (const double a : Odd) {
        for (const double b : Odd) {
            for (const CountTicks ticks :
                 {ScaleTick(a, 450, false, 0, b, Whole(b)), ScaleTick(6000, a, true, b, 100, 3),
                  ScaleTick(6000, 450, false, 0, 1000, std::numeric_limits<int>::max())}) {
                EXPECT_GE(ticks.Count, 0);
                // A step of 0 or less would keep a loop that advances by it from ending.
                EXPECT_GE(ticks.Step, 1);
            }
            TickMark(a);

            // The scale made from odd limits goes on into the frame, so the curve functions below
            // meet whatever it came to.
            const RowScale rows = CalcPScale(0, a, ScaleMode::Logarithmic, b, 1000);
            const CurveFrame frame{.FirstX = a, .StepX = b, .ColumnWidth = 1, .Rows = rows};
            EXPECT_LE(Calc2D(frame, counts).size(), counts.size());
            EXPECT_LE(Calc2D(frame, std::vector<double>{a, b, 3}).size(), 3U);
            EXPECT_LE(Calc0D(frame, a, counts, counts).size(), counts.size());
            EXPECT_LE(CalcIcon(Whole(a), 50, Whole(b), counts).size(), counts.size());
            Ka2Calc(a, b, 1.54, 1.39);

            // One buffer goes through all three calls, each working on what the one before left.
            std::vector<int> purged(200, 100);
            PurgeKa2({1.5406, 1.5444, b, 0}, a, 0.02, purged);
            PurgeKa2({1.5406, 1.5444, 2, 0}, 20, a, purged);
            PurgeKa2({b, 1.5444, 2, 0}, 20, 0.02, purged);
            EXPECT_GE(std::ranges::min(purged), 0);

            const auto profile = ProfileFromLines({.From = a, .To = b, .Step = 0.02, .PointCount = 100, .FullScale = a},
                                                  std::vector<ProfileLine>{{b, 50}, {30, a}}, b);
            // An empty profile passes too.
            EXPECT_TRUE(std::ranges::all_of(profile, [](int count) { return count >= 1; }));

            const LineProfileModel model{.Shape = {ProfileShape::PearsonVII, a, 0}, .StepSize = b, .Ka2 = true};
            const SimulatedLine line{.PointIndex = 5, .Ka2PointIndex = 7, .Height = float(a), .WidthCoef = float(b)};
            // The points start at 0 and pass through several kernels in turn, which must have
            // raised each to 1 or more by the check at the end.
            std::vector<float> curve(50);
            CalcLPC(model, line, a, curve);
            CalcKPC(model, std::span(&line, 1), 0, 3);
            ScalePattern(std::vector<float>{float(a), float(b)}, 10000);
            ScalePowder(curve, 1000, a);
            PoissonNoise(curve, 10, b, [] { return 0.3; });
            EXPECT_GE(std::ranges::min(curve), 1);

            TriCell({float(a), 0.1F, float(b), 0, 0, 0});
            CellRec cell{
                .CrystalSystem = CrystalSystem::Monoclinic, .Lengths = {float(a), 5, 6}, .Angles = {90, float(b), 90}};
            for (const auto& lines : {CalcHKL(cell, {.LowDStar = a, .HighDStar = 0.5}),
                                      CalcHKL(CellRec{}, {.HighDStar = b, .MaxIndex = Whole(a), .MaxLines = 50})}) {
                EXPECT_LE(lines.size(), 20000U);
                // The comparison is false for NaN, so a spacing that is no number fails as well.
                EXPECT_TRUE(std::ranges::all_of(lines, [](const LineRec& each) { return each.D > 0; }));
            }

            const Frame3DRec box{.Perspective = true,
                                 .PerspectiveDepth = float(a),
                                 .HalfWidth = 100,
                                 .HalfHeight = 100,
                                 .PixelTwipsX = float(b),
                                 .FirstIndex = 1,
                                 .LastIndex = 5,
                                 .StepX = float(a),
                                 .ScaleY = float(b),
                                 .CountDivisor = float(a)};
            const auto outline = Calc3D(box, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, counts);
            // Drawing nothing is a valid answer, but one or two points are no polygon.
            EXPECT_TRUE(outline.empty() || (outline.size() >= 3 && outline.size() <= 7)) << outline.size();

            std::vector<FFTRec> spectrum(8, {float(a), float(b)});
            CalcFFT(spectrum, FFTDirection::Forward);
        }
    }
    for (const int n : {-5, 0, 1, 2, 3, 60, 40000}) {
        // A full set has left + right + 1 weights: 4 + n for the first two calls, 9 for the third.
        // The signed size matters at n = -5, where 4 + n is -1 and would wrap if unsigned.
        for (const auto& weights : {CalcSGC(n, 3, 1, 2), CalcSGC(3, n, 2, 4), CalcSGC(4, 4, n, n)})
            EXPECT_TRUE(weights.empty() || std::ssize(weights) == 4 + n || weights.size() == 9U);
    }
}

} // namespace
} // namespace kelo
