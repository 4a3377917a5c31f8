/*
 * Checks which two-theta range a pattern simulated from a structure covers. Reflections, either
 * listed by hand or calculated from a cell, go to SimulateFromStructure, which draws them beside
 * the loaded scan or makes a new pattern. A new pattern is caught through the InstallSimulation
 * command, so its end angle can be compared with the last reflection. The tests work on shared
 * globals, so each starts with InitGlobals.
 */
#include "engine/core/commands/workspace.h"
#include "engine/model/calibration.h"
#include "engine/model/globals.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/simulation/structuresimulation.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(StructureSimulation, AStructureWithoutReflectionsInThePatternsRangeSaysSo)
{
    InitGlobals();
    InstallPattern(GaussianScan({{40, 1000, 0.2}}, 20, 60));
    // A copy taken before the call, so that the refused simulation can be shown to leave the
    // counts as they were.
    const CountArray measured = WorkCounts;
    CalibSet.ReflKind = ReflContent::Structure;
    Refl.Clear();
    // Both lines, at 100 and 120 degrees, lie beyond the scan's end at 60, so nothing can be
    // drawn.
    Refl.Add({.TwoThetaCalc = 100, .Strength = 1000});
    Refl.Add({.TwoThetaCalc = 120, .Strength = 500});
    User().Statuses.clear();
    EXPECT_FALSE(SimulateFromStructure("calculated", "Calculated", 1, StructureCurve::BesideLoaded));
    EXPECT_TRUE(User().Statuses.contains("No Reflection in the Two-Theta Range!"))
        << User().Statuses.join(" | ").toStdString();
    EXPECT_EQ(WorkCounts, measured);
}

TEST(StructureSimulation, ANewPatternEndsWithTheRangeOfTheCalculatedLines)
{
    InitGlobals();
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = Silicon();
    CurrentStructure.Atoms[1].AtomicNumber = 14;
    CurrentStructure.Header.TwoThetaFrom = 10;
    CurrentStructure.Header.TwoThetaTo = 80;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Quiet), CalcOutcome::Calculated);
    // A range typed since the calculation, which the lines do not reach.
    CurrentStructure.Header.TwoThetaTo = 150;
    Pattern simulated;
    // The handler copies the scan it is given, which keeps the pattern for the checks after the
    // call.
    Command::InstallSimulation.Handle([&simulated](const Pattern& scan) { simulated = scan; });
    ASSERT_TRUE(SimulateFromStructure("calculated", "Calculated", 1, StructureCurve::NewPattern));
    // The handler refers to a local variable, so it is taken off before that variable goes out of
    // scope.
    Command::InstallSimulation.Handle(nullptr);
    EXPECT_LE(simulated.EndAngle, 80.01);
    EXPECT_GE(simulated.EndAngle, Refl.Last().TwoThetaCalc);
    ClearStructurePattern();
}

TEST(StructureSimulation, ANewPatternOfListsCutShortOfTheRangeEndsWhereTheyEnd)
{
    // A cell of 30 angstrom to 150 degrees: only the reflections of largest spacing are calculated, which end far
    // short of the range; a profile to 150 degrees would show no lines where they were never calculated.
    InitGlobals();
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure =
        MakeStructure("P1 (1)", {30, 31, 32, 90, 90, 90}, {{"Si", {0.1F, 0.2F, 0.3F}}, {"O", {0.4F, 0.1F, 0.7F}}});
    CurrentStructure.Header.TwoThetaFrom = 5;
    CurrentStructure.Header.TwoThetaTo = 150;
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Quiet), CalcOutcome::Calculated);
    const float cut = StructurePattern.CutAtTwoTheta;
    // A cut above 0 and below 100 shows that the lists stop well short of 150 degrees; otherwise
    // the end angle could not tell the cut from the range asked for.
    ASSERT_GT(cut, 0);
    ASSERT_LT(cut, 100);
    Pattern simulated;
    Command::InstallSimulation.Handle([&simulated](const Pattern& scan) { simulated = scan; });
    ASSERT_TRUE(SimulateFromStructure("calculated", "Calculated", 1, StructureCurve::NewPattern));
    Command::InstallSimulation.Handle(nullptr);
    // On the step's grid, within a step of the last line.
    EXPECT_NEAR(simulated.EndAngle, cut, simulated.StepSize);
    EXPECT_NEAR(simulated.EndAngle, Refl.Last().TwoThetaCalc, simulated.StepSize);
    ClearStructurePattern();
}

} // namespace
} // namespace kelo
