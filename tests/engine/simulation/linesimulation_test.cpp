#include "engine/model/globals.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/simulation/simulation.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelo {
namespace {

int TopOfCurveNear(float twoTheta)
{
    const int point = CurrentScan.PointAt(twoTheta);
    return *std::max_element(UndoCounts.begin() + point - 10, UndoCounts.begin() + point + 10);
}

/// An empty range stands for the range of the pattern at hand in each run, as a task macro simulates one pattern after
/// another: the second pattern's simulation and fit reach its own last line, not the end of the first pattern.
TEST(LineSimulation, AnEmptyRangeIsThatOfEachPatternInItsTurn)
{
    InitGlobals();
    AddOverlay({.FileName = "two.dsp",
                .Name = "Two lines",
                .Lines = {{.D = 3.1355F, .Intensity = 100, .AltIntensity = 100},    // 28.44 degrees
                          {.D = 1.1086F, .Intensity = 100, .AltIntensity = 100}}}); // 88.03 degrees
    SimSettings.NoiseLevel = 0;
    SimSettings.RangeStart = SimSettings.RangeEnd = 0;
    InstallPattern(GaussianScan({{28.44, 10000}}, 20, 60));
    ASSERT_TRUE(DISimulate(SimulationMode::Curve));
    EXPECT_EQ(SimSettings.RangeStart, SimSettings.RangeEnd) << "still the range of whatever pattern comes";

    InstallPattern(GaussianScan({{28.44, 10000}, {88.03, 10000}}, 20, 100));
    ASSERT_TRUE(DISimulate(SimulationMode::Curve));
    EXPECT_GT(TopOfCurveNear(88.03), 5000) << "the line beyond the first pattern";
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_GT(TopOfCurveNear(88.03), 5000) << "fitted there too";
}

/// The weight fractions of a fit are those of the mixture of the phases it fitted, and sum to 1: an overlay left out of
/// the fit has no share, whatever an earlier fit gave it, and a phase fitted alone is the whole of it.
TEST(LineSimulation, TheWeightFractionsOfAFitAreThoseOfThePhasesItFitted)
{
    InitGlobals();
    InstallPattern(GaussianScan({{28.44, 10000}, {35.89, 5000}, {47.30, 2500}}, 20, 60));
    for (const float d : {3.1355F, 2.5F, 1.9204F}) {
        AddOverlay(
            {.FileName = "line.dsp", .Name = "Line", .Lines = {{.D = d, .Intensity = 100, .AltIntensity = 100}}});
        RefOverlay.Last().RIR = 1;
    }
    SimSettings.NoiseLevel = 0;
    const auto weights = [] {
        std::vector<float> all;
        for (const OverlayRec& overlay : RefOverlay)
            all.push_back(overlay.WtPct);
        return all;
    };
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_NEAR(RefOverlay[1].WtPct / RefOverlay[2].WtPct, 2, 0.2);
    EXPECT_NEAR(RefOverlay[1].WtPct + RefOverlay[2].WtPct + RefOverlay[3].WtPct, 1, 1e-5);

    RefOverlay[3].Shown = OverlayShown::Hidden;
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_NEAR(RefOverlay[1].WtPct + RefOverlay[2].WtPct, 1, 1e-5);
    EXPECT_EQ(RefOverlay[3].WtPct, 0) << testing::PrintToString(weights());

    RefOverlay[2].Shown = OverlayShown::Hidden;
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_EQ(weights(), (std::vector<float>{1, 0, 0}));
}

} // namespace
} // namespace kelo
