#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/indexing/indexingrun.h"
#include "engine/macros/runner.h"
#include "engine/model/cellgraph.h"
#include "engine/model/indexing.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/refdb/databases.h"
#include "engine/structures/formula.h"
#include "engine/structures/spacegroups.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/taskmacros.h"
#include "support/sandbox.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IndexingTasks, IndexesAndRefinesSilicon)
{
    // The first four lines of silicon.
    InstallPattern(GaussianScan({{28.44, 10000}, {47.30, 5500}, {56.12, 3000}, {69.13, 800}}, 20, 90));
    const QString report = Scratch("si.hkl");
    RunMacroInBatch({"[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0", "[10081] " + report});
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_NEAR(Indexing.Hits[1].Lengths[0], 5.431, 0.005);
    const QString text = ReadText(report);
    EXPECT_TRUE(text.contains("5.43")) << text.toStdString();
    EXPECT_TRUE(text.contains("PROC: Rapid Indexing, Two-Theta Error Window = 0.3")) << text.toStdString();
    // A step that names its file collects a summary: the hits without their reflections.
    EXPECT_TRUE(text.contains("01=")) << text.toStdString();
    EXPECT_FALSE(text.contains("2T(c)")) << text.toStdString();

    const QString cell = Scratch("si.abc");
    Cell = Indexing.Hits[1];
    RunMacroInBatch({"[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (8=Si)", "[10091] " + cell});
    EXPECT_TRUE(ReadText(cell).contains("Refined Cell = 5.43")) << ReadText(cell).toStdString();
    EXPECT_TRUE(ReadText(cell).contains("Initial Cell = 5.4")) << ReadText(cell).toStdString();
    EXPECT_EQ(CellFormula, "Si");
    // The density of Si with Z = 8 in the refined cell, as the window shows it.
    EXPECT_TRUE(ReadText(cell).contains("Density(c)= 2.32")) << ReadText(cell).toStdString();

    // The refined cell joins the collection that the step names, which is saved with its graph report.
    CellData.Clear();
    CellDataFile.clear();
    RunMacroInBatch({"[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (8=Si)", "[10092] lattice"});
    EXPECT_EQ(CellDataFile, "lattice");
    ASSERT_EQ(CellData.Count(), 1);
    EXPECT_NEAR(CellData[1].Abc[0], 5.431, 0.005);
    EXPECT_TRUE(QFileInfo::exists(UserFolder + "lattice.ucd"));
    EXPECT_TRUE(QFileInfo::exists(UserFolder + "lattice.cdg"));
    // A second run of the same pattern replaces its point.
    RunMacroInBatch({"[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (8=Si)", "[10092] lattice"});
    EXPECT_EQ(CellData.Count(), 1);
    // A collection of a new name starts without the points of the set in hand, which stays as it was saved.
    CellData.Assign(std::vector<CellDataRec>(3, CellData[1]));
    CellDataFile = "other";
    RunMacroInBatch({"[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (8=Si)", "[10092] fresh"});
    EXPECT_EQ(CellDataFile, "fresh");
    EXPECT_EQ(CellData.Count(), 1);
    EXPECT_TRUE(ReadText(UserFolder + "fresh.ucd").contains("data= 1 "))
        << ReadText(UserFolder + "fresh.ucd").toStdString();
}

// As the cell window does when it opens, a refinement step takes the overlaid card's cell, formula and Z over the cell
// that the step stored: the refined cell and the density that the graph collects are the window's.
// A space group that no ticked crystal system searches, or that is no entry of the table, leaves nothing to search:
// the step says so, where it said that no new cell was found; one of a ticked system indexes.
TEST(IndexingTasks, ASpaceGroupThatNoTickedSystemSearchesIsSaid)
{
    InstallPattern(GaussianScan({{28.44, 10000}, {47.30, 5500}, {56.12, 3000}, {69.13, 800}}, 20, 90));
    const std::vector<int> cubic = SearchedGroups(CrystalSystem::Cubic);
    ASSERT_FALSE(cubic.empty());
    const QString group = NumText(cubic.back());
    struct Case {
        QString Step;
        QString Said; // empty for a step that indexes
    };
    for (const Case& c : {Case{"[10080] " + group + ", 0, 0, 1, 0, 0, 0, 0, 25, 60, 0.3, 0",
                               "Space Group " + SpaceGroupName(true, cubic.back()) +
                                   " of the Indexing Is None That Its Ticked Crystal Systems Search: [" +
                                   CurrentScan.FileName + "] Is Not Indexed"},
                          Case{"[10080] 9999, 0, 1, 1, 0, 0, 0, 0, 25, 60, 0.3, 0", "Space Group 9999 of the Indexing"},
                          Case{"[10080] " + group + ", 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0", ""}}) {
        SCOPED_TRACE(c.Step.toStdString());
        Indexing.Hits.Clear();
        RunMacroInBatch({c.Step});
        const QString messages = User().Messages.join('\n');
        if (c.Said.isEmpty()) {
            EXPECT_FALSE(Indexing.Hits.Empty());
            EXPECT_FALSE(messages.contains("Is Not Indexed")) << messages.toStdString();
        } else {
            EXPECT_TRUE(messages.contains(c.Said)) << messages.toStdString();
            EXPECT_FALSE(messages.contains("No New Cell")) << messages.toStdString();
        }
        User().Messages.clear();
        User().Asked.clear();
    }
    IndexSGOption = 0;
}

TEST(IndexingTasks, ARefinementStartsFromTheOverlaidCardAsTheCellWindowDoes)
{
    LoadPDFIndex();
    InstallPattern(GaussianScan({{28.44, 10000}, {47.30, 5500}, {56.12, 3000}, {69.13, 800}}, 20, 90));
    CellData.Clear();
    CellDataFile.clear();
    CellFormula.clear();
    CellUnits = 1;
    // A cell left from another pattern, stored with the step, with no formula.
    RunMacroInBatch({"[10078] 99-5331",
                     "[10090] 0, 0, 0, 5.7, 5.7, 5.7, 90, 90, 90, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (1=?)",
                     "[10092] overlaid"});
    EXPECT_EQ(CellFormula, "Si");
    EXPECT_EQ(CellUnits, 8);
    ASSERT_EQ(CellData.Count(), 1);
    EXPECT_NEAR(CellData[1].Abc[0], 5.431, 0.005);
    EXPECT_NEAR(CellData[1].Density, 2.33, 0.01);
}

// As the windows do: a cell has a zero offset of its own.
TEST(IndexingTasks, IndexAndRefineStepsSetTheZeroShiftOfTheDisplayBackTo0)
{
    InstallPattern(GaussianScan({{28.44, 10000}, {47.30, 5500}, {56.12, 3000}, {69.13, 800}}, 20, 90));
    PlotState.ZeroShift = 0.2F;
    RunMacroInBatch({"[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0"});
    EXPECT_EQ(PlotState.ZeroShift, 0);
    ASSERT_FALSE(Indexing.Hits.Empty());

    Cell = Indexing.Hits[1];
    Cell.Lengths = {5.42F, 5.42F, 5.42F};
    PlotState.ZeroShift = 0.2F;
    RunMacroInBatch({"[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (8=Si)"});
    EXPECT_EQ(PlotState.ZeroShift, 0);
    EXPECT_NEAR(Cell.Lengths[0], 5.431, 0.002);
}

} // namespace
} // namespace kelo
