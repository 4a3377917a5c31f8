/*
 * Moves options of both records away from the values expected after a reset, calls ResetWPFOptions
 * once, and checks which come back and which stay as they were set.
 */
#include "engine/wholefit/optiondefaults.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitOptionDefaults, PutBackTheBuiltInOptionsAndKeepTheLocksAndTheReport)
{
    WPFGlobalRec g;
    // Each flag of this record starts opposite to what the reset gives, so one that the reset
    // passed over would fail below.
    g.OptCaglioti = g.OptWeightSqrt = g.OptNegScale = g.OptDampShifts = g.OptFileWeights = true;
    g.OptNegB = g.OptNegOcc = g.OptAnomalous = g.OptToConvergence = false;
    g.LPKind = LPGeometry::Guinier;
    g.BackOrder = 5;
    WPFWindowOptions o;
    o.DisplayFlags = 0;
    o.Eps = 1.5;
    o.AtomShift = 0.9;
    o.InitScales = false;
    o.InstrumentCurve = true;
    o.PrintEsd = true;
    // The two locks and the report parts are set here to be found again: the reset writes into the
    // same record but must pass over them.
    o.BackLocked = o.PhaseLocked = true;
    o.ReportParts = 3;

    ResetWPFOptions(g, o);
    EXPECT_FALSE(g.OptCaglioti || g.OptWeightSqrt || g.OptNegScale || g.OptDampShifts || g.OptFileWeights);
    EXPECT_TRUE(g.OptNegB && g.OptNegOcc && g.OptAnomalous && g.OptToConvergence);
    EXPECT_EQ(g.LPKind, LPGeometry::Diffractometer);
    EXPECT_EQ(o.DisplayFlags, 7169);
    EXPECT_EQ(o.Eps, 0.5);
    EXPECT_EQ(o.AtomShift, 0.3);
    EXPECT_TRUE(o.InitScales && o.InitBackground && o.BackgroundInR);
    EXPECT_FALSE(o.InstrumentCurve || o.PrintEsd);
    // What the reset leaves alone.
    EXPECT_EQ(g.BackOrder, 5);
    EXPECT_TRUE(o.BackLocked && o.PhaseLocked);
    EXPECT_EQ(o.ReportParts, 3);
}

} // namespace
} // namespace kelo
