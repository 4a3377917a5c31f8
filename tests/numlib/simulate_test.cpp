/*
 * Checks simulated line profiles at their peaks, half heights and cut-off, then the scaling of
 * curves and their noise, with numbers that can be worked out by hand.
 */
#include "numlib/simulate/lineprofiles.h"
#include "numlib/simulate/scaling.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::ElementsAre;

TEST(LineProfiles, HaveTheirWidthAndEndBelowOneCount)
{
    for (const PeakShape shape :
         {PeakShape{ProfileShape::PseudoVoigt, 0.3}, PeakShape{ProfileShape::PearsonVII, 1.5}}) {
        const LineProfileModel model{shape, 0.01, true, 2};
        // K-alpha-1 on point 200, K-alpha-2 on point 700.
        const SimulatedLine line{3, 200, 700, 1000, 0, float(WidthCoefficient(shape, 0.1)), -2, -7};
        std::vector<float> curve(1000);
        CalcLPC(model, line, 1000, curve);
        // Points count from one and the curve from zero, so point 200 is index 199. Half the width
        // of 0.1 is five steps of 0.01, which puts the half heights at 194 and, for the K-alpha-2
        // peak of 500, at 704.
        EXPECT_NEAR(curve[199], 1000, 0.1);
        EXPECT_NEAR(curve[194], 500, 0.1);
        EXPECT_NEAR(curve[704], 250, 0.1);
        EXPECT_EQ(curve[450], 0);
        EXPECT_NEAR(CalcKPC(model, {&line, 1}, 3, 705), 250, 0.1);
        // The line carries the number 3, so asking for 4 finds nothing.
        EXPECT_EQ(CalcKPC(model, {&line, 1}, 4, 705), 0);
    }
}

TEST(Scaling, ReachesTheTarget)
{
    std::vector<float> curve{1, 3, 2};
    // Values are cut, not rounded: 2 * 100 / 3 = 66.7 gives 66.
    EXPECT_THAT(ScalePattern(curve, 100), ElementsAre(33, 100, 66));
    EXPECT_THAT(ScalePattern(std::vector<float>{0, NAN}, 100), ElementsAre(0, 0));
    ScalePowder(curve, 6, 1);
    EXPECT_THAT(curve, ElementsAre(1, 3, 2));
    ScalePowder(curve, 12, 0.5);
    EXPECT_THAT(curve, ElementsAre(2, 6, 4));
}

TEST(Scaling, NoiseGrowsWithTheRootOfTheCount)
{
    std::vector<float> curve{9996, 96, 0, -50};
    // A generator fixed at zero gives an exact result: 9996 + 4 = 10000 has the root 100, and 9800
    // lies two roots below. Results under one become 1.
    PoissonNoise(curve, 4, 4, [] { return 0.0; });
    EXPECT_THAT(curve, ElementsAre(9800, 80, 1, 1));
}

} // namespace
} // namespace kelo
