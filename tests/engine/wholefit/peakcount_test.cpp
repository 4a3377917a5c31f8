/*
 * Builds a pattern with a known number of peaks and checks two questions on it: how many peaks the
 * refined range holds, and whether the phase's refined parameters outnumber them. Flags are then
 * added one at a time to find which of them count.
 */
#include "engine/wholefit/peakcount.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

/// 10 to 60 degrees with three clear peaks over a flat background.
Pattern ThreePeaks()
{
    Pattern scan;
    scan.StartAngle = 10;
    scan.StepSize = 0.02F;
    for (int k = 0; k <= 2500; ++k) {
        const double t = 10 + 0.02 * k;
        double counts = 100;
        // Each peak rises 5000 above the background of 100 and falls to 1/e of that within 0.1
        // degrees, five steps, so the three stand far apart.
        for (const double centre : {20.0, 35.0, 50.0})
            counts += 5000 * std::exp(-std::pow((t - centre) / 0.1, 2));
        scan.Counts.push_back(int(counts));
    }
    scan.UpdateExtent();
    return scan;
}

TEST(WholeFitPeakCount, AsksWhenThePhaseParametersOutnumberThePeaksOfTheRange)
{
    const Pattern scan = ThreePeaks();
    WPFModel model = NewWPFModel();
    model.Global.From2T = 10;
    model.Global.To2T = 60;
    ASSERT_EQ(ObservablePeaks(model.Global, scan), 3);
    model.Global.To2T = 40;
    EXPECT_EQ(ObservablePeaks(model.Global, scan), 2) << "only those of the range";
    model.Global.To2T = 60;

    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 1, 1}, 100}});
    WPFPhaseRec& phase = model.Phases[0].Rec;
    phase.Use = PhaseUse::Refined;
    for (int k = 0; k < 3; ++k)
        phase.PhaseParam[k].Flag = true;
    // Global parameters are switched off so that only the phase's own flags decide the answer.
    for (WPFParamRec& term : model.Global.GlobalParam)
        term.Flag = false;
    EXPECT_FALSE(ParamsExceedPeaks(model, scan)) << "three parameters, three peaks";
    // The background and the widths do not count.
    model.Global.BackCoef[0].Flag = true;
    phase.FWHMParam[0].Flag = true;
    EXPECT_FALSE(ParamsExceedPeaks(model, scan));
    // The fourth counted parameter tips it: 4 exceeds 3, while 3 against 3 did not.
    phase.CellLengths[0].Flag = true;
    EXPECT_TRUE(ParamsExceedPeaks(model, scan));
    // The internal standard alone is never questioned.
    phase.IsStandard = true;
    EXPECT_FALSE(ParamsExceedPeaks(model, scan));
}

} // namespace
} // namespace kelo
