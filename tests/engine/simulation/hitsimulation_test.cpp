/*
 * Simulates checked search hits twice, once with as many as one simulation holds and once with
 * three more, and reads the status messages to see whether the surplus is reported. Both runs must
 * still give a comparison curve, so too many hits shorten the simulation rather than stop it.
 */
#include "engine/model/cards.h"
#include "engine/model/globals.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/simulation/simulation.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Checked hits, each of one line at its own place in a pattern from 20 to 80 degrees.
void CheckedHits(int count)
{
    InitGlobals();
    InstallPattern(GaussianScan({{40, 1000, 0.2}}, 20, 80));
    SMHits.Clear();
    for (int i = 0; i < count; ++i) {
        CardEntry& hit = SMHits.Add();
        hit.Checked = true;
        hit.DRatio = 1;
        hit.IScale = 1;
        hit.MaxIntensity = 100;
        // Even the most hits used, 19, run only from 4.0 down to 2.2, so no two lines coincide.
        hit.Lines = {{.D = 4.0F - 0.1F * float(i), .Intensity = 100}};
    }
    SMState.SimulateChecked = true;
}

TEST(SearchHitSimulation, PhasesBeyondThoseThatOneSimulationHoldsAreCounted)
{
    CheckedHits(MostSimulatedPhases);
    User().Statuses.clear();
    SimulateSearchHits();
    EXPECT_FALSE(ComparisonCounts.empty());
    EXPECT_TRUE(User().Statuses.filter("Phases Left Out").isEmpty()) << User().Statuses.join(" | ").toStdString();

    CheckedHits(MostSimulatedPhases + 3);
    // Drops the first run's messages, so that what is found comes from this run.
    User().Statuses.clear();
    SimulateSearchHits();
    EXPECT_FALSE(ComparisonCounts.empty());
    EXPECT_TRUE(User().Statuses.contains("The Simulation Holds the First 16 Phases; Phases Left Out: 3"))
        << User().Statuses.join(" | ").toStdString();
}

} // namespace
} // namespace kelo
