#include "engine/model/calibration.h"
#include "engine/model/globals.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/simulation/structuresimulation.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(StructureSimulation, AStructureWithoutReflectionsInThePatternsRangeSaysSo)
{
    InitGlobals();
    InstallPattern(GaussianScan({{40, 1000, 0.2}}, 20, 60));
    const CountArray measured = WorkCounts;
    CalibSet.ReflKind = ReflContent::Structure;
    Refl.Clear();
    Refl.Add({.TwoThetaCalc = 100, .Strength = 1000});
    Refl.Add({.TwoThetaCalc = 120, .Strength = 500});
    User().Statuses.clear();
    EXPECT_FALSE(SimulateFromStructure("calculated", "Calculated", 1, StructureCurve::BesideLoaded));
    EXPECT_TRUE(User().Statuses.contains("No Reflection in the Two-Theta Range!"))
        << User().Statuses.join(" | ").toStdString();
    EXPECT_EQ(WorkCounts, measured);
}

} // namespace
} // namespace kelo
