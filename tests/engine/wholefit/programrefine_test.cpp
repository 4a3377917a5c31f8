#include "engine/core/changes.h"
#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "engine/wholefit/wholefit.h"
#include "support/engine/flatscan.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// The program's model as a flat background of 90 counts to be refined.
void RefineFlatBackground()
{
    CurrentWPFModel = NewWPFModel();
    WPFGlobalRec& g = CurrentWPFModel.Global;
    g.From2T = 10;
    g.To2T = 90;
    g.BackOrder = 0;
    SetParam(g.BackCoef[0], 90);
    g.BackCoef[0].Flag = true;
    g.BackCoef[0].Round = 1;
    RefineCurrentModel();
}

TEST(WholeFitResult, IsForgottenButForItsLogWhenAnotherPatternIsLoaded)
{
    InstallPattern(LevelScan("first.xy", 10, 0.02F, 4001, 100));
    RefineFlatBackground();
    ASSERT_FALSE(LastWPFResult.Pattern.Calc.empty()) << qPrintable(LastWPFResult.Message);
    const QStringList log = LastWPFResult.Log;
    ASSERT_FALSE(log.isEmpty());

    // Its own pattern changed, or another scan overlaid: the refinement is still of this pattern.
    Notify(Changed::Scans);
    EXPECT_FALSE(LastWPFResult.Pattern.Calc.empty());

    // Another pattern: the report of the refinement would give the first pattern's R and weights as its own.
    InstallPattern(LevelScan("second.xy", 10, 0.02F, 4001, 200));
    EXPECT_TRUE(LastWPFResult.Pattern.Calc.empty());
    EXPECT_EQ(LastWPFResult.Iterations, 0);
    EXPECT_EQ(LastWPFResult.Log, log) << "the log goes on";

    // Refined on the second, the result is the second's, and stays while it is current.
    RefineFlatBackground();
    EXPECT_FALSE(LastWPFResult.Pattern.Calc.empty());
    Notify(Changed::Scans);
    EXPECT_FALSE(LastWPFResult.Pattern.Calc.empty());
}

} // namespace
} // namespace kelo
