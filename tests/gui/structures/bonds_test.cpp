/*
 * Drives the structure window as a user would and checks its bond tab against the shared
 * CurrentStructure. Each test fills that global first, opens the window, clicks or types by widget
 * name, then reads the tables, the bond count or the files written. BondOK starts the search that
 * fills dList with distances and rList with angles; later edits to switches, cell, atoms or radii
 * must keep those lists current. User radii are set through oList and txtRad and saved when the
 * window closes, so the tests that change them reset them at the end.
 */
#include "engine/core/commands/fitting.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/structures/geometry/radii.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/support/teststructures.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/pages.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "structurewindowtest.h"
#include "support/gui/driver.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST_F(StructureWindow, ListsTheBondsOfTheStructure)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    CurrentStructure.Header.BondAngles = true;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(4);
    // Before a search the lists stand with their columns.
    for (const char* list : {"dList", "rList"}) {
        const Table& empty = Find<TableView>(list).Shown();
        EXPECT_EQ(empty.RowCount(), 0) << list;
        // Asserted rather than expected, because the next line indexes into the columns.
        ASSERT_EQ(empty.Columns.size(), 5U) << list;
        EXPECT_EQ(empty.Columns[1].Caption, "From") << list;
    }
    Click("BondOK");
    const Table& distances = Find<TableView>("dList").Shown();
    ASSERT_GT(distances.RowCount(), 0);
    // Table rows count from 1, while the cells within a row count from 0.
    EXPECT_TRUE(distances.Row(1).Cells.join(u' ').contains("2.82")) << distances.Row(1).Cells.join(u' ').toStdString();
    EXPECT_GT(Find<TableView>("rList").Shown().RowCount(), 0);
    Shoot("xTrace-bonds");
}

TEST_F(StructureWindow, TheBondSwitchesRedoTheListedBonds)
{
    CurrentStructure = Halite();
    // With angles off, BondOK leaves rList empty, so the rows that appear after BACheck can only
    // come from that switch.
    CurrentStructure.Header.BondAngles = false;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(4);
    Settle();
    Click("DACheck");
    EXPECT_EQ(CurrentStructure.Header.BondCount, 0) << "without listed bonds only the switch changes";
    // The second click puts the switch back as it was before the search.
    Click("DACheck");
    Click("BondOK");
    ASSERT_GT(Find<TableView>("dList").Shown().RowCount(), 0);
    EXPECT_EQ(Find<TableView>("rList").Shown().RowCount(), 0);
    Click("BACheck");
    EXPECT_GT(Find<TableView>("rList").Shown().RowCount(), 0) << "the angles of the bonds listed";
    // The search runs again with a switch of its own: the distances follow the cell as it is now.
    SetCellConstant(CurrentStructure, 0, 6.0F);
    Click("DPCheck");
    EXPECT_TRUE(Find<TableView>("dList").Shown().Row(1).Cells.join(u' ').contains("3.0"))
        << Find<TableView>("dList").Shown().Row(1).Cells.join(u' ').toStdString();
}

TEST_F(StructureWindow, ListedBondsFollowTheCellAndTheAtoms)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    ShowStructureTab(0);
    // The edge typed here also sets the first distance found later: 5.8 / 2 = 2.9000.
    Type("txtABC(0)", "5.8");
    EXPECT_EQ(CurrentStructure.Header.BondCount, 0) << "without listed bonds a cell change searches none";
    ShowStructureTab(4);
    Click("BondOK");
    // Looks the table up on each call, so it reads the row as it stands after the latest edit.
    const auto firstDistance = [] { return Find<TableView>("dList").Shown().Row(1).Cells[3]; };
    ASSERT_EQ(firstDistance(), "2.9000");
    const int count = CurrentStructure.Header.BondCount;
    ShowStructureTab(0);
    Type("txtABC(0)", "5.9");
    ShowStructureTab(4);
    EXPECT_EQ(firstDistance(), "2.9500") << "half the new edge, not the distance of the cell before";
    EXPECT_EQ(CurrentStructure.Header.BondCount, count);
    // With the last atom gone no bond of it stays listed.
    CurrentStructure.Atoms.Clear();
    // The atoms were cleared directly in the data, so the window has to be told before it can drop
    // the bonds.
    StructureChanged(CurrentStructure);
    Settle();
    EXPECT_EQ(CurrentStructure.Header.BondCount, 0);
    EXPECT_EQ(Find<TableView>("dList").Shown().RowCount(), 0);
}

TEST_F(StructureWindow, TheRadiusTableTakesTheUsersRadii)
{
    CurrentStructure = RockSalt();
    ShowStructureTab(4);
    auto& radii = Find<TableView>("oList");
    EXPECT_FALSE(radii.isVisible());
    EXPECT_FALSE(IsEnabled("txtRad"));
    Click("rTable");
    Settle();
    ASSERT_TRUE(radii.isVisible());
    ASSERT_GT(radii.Shown().RowCount(), 10);
    EXPECT_EQ(radii.Shown().Columns[1].Caption, "R(G)");
    ClickRow("oList", 3);
    // Cell 1 holds the standard radius and cell 2 the user's own, which stays blank while the
    // standard applies.
    const QString standard = radii.Shown().Row(3).Cells[1];
    EXPECT_EQ(TextOf("txtRad").toDouble(), standard.toDouble());
    Shoot("xTrace-radii");
    Type("txtRad", "1.23");
    Settle();
    EXPECT_EQ(radii.Shown().Row(3).Cells[2], "1.23");
    Type("txtRad", standard);
    Settle();
    EXPECT_EQ(radii.Shown().Row(3).Cells[2].trimmed(), "") << "the standard radius clears the user's";
    // Listed bonds are marked short by the radius as it is now.
    CurrentStructure.Atoms[1].Charge = 1;
    CurrentStructure.Atoms[2].Charge = -1;
    Click("BondOK");
    ASSERT_FALSE(BondLists().AnyShort);
    int sodium = 0;
    // Rows start at 1, so a result of 0 means that no row is labelled Na+1.
    for (int row = 1; row <= radii.Shown().RowCount() && sodium == 0; ++row)
        if (radii.Shown().Row(row).Cells[0] == "Na+1")
            sodium = row;
    ASSERT_GT(sodium, 0);
    ClickRow("oList", sodium);
    // 0.9 * 3.5 is already 3.15, above the 2.82 distance, so the bond counts as short whatever
    // radius the other atom adds.
    Type("txtRad", "3.5");
    Settle();
    EXPECT_TRUE(BondLists().AnyShort) << "2.82 is below 0.9 of the radii's sum";
    EXPECT_TRUE(Find<TableView>("dList").Shown().Row(1).CellColors.contains(3));
    const QString sodiumStandard = radii.Shown().Row(sodium).Cells[1];
    Type("txtRad", sodiumStandard);
    Settle();
    EXPECT_FALSE(BondLists().AnyShort);
    ClickRow("oList", 3);
    // Leaves one user radius in place, so that there is something to save on closing.
    Type("txtRad", "1.5");
    Settle();
    Click("ExitOK");
    Settle();
    EXPECT_TRUE(FileExists(ProgFileName("rad"))) << "saved when the window closed";
    SetUserRadius(3, 0);
}

TEST_F(StructureWindow, ARadiusTableThatCannotBeWrittenIsReportedUnderItsOwnTag)
{
    CurrentStructure = RockSalt();
    ShowStructureTab(4);
    // Clicks only when the table is hidden, so the test does not depend on how the tab opens.
    if (!Find<TableView>("oList").isVisible())
        Click("rTable");
    Settle();
    ClickRow("oList", 3);
    Type("txtRad", "1.25");
    Settle();
    // A folder of the same name makes the save fail, and must exist before ExitOK triggers it.
    ASSERT_TRUE(QDir().mkpath(ProgFileName("rad"))) << "a folder where the file should go";
    Click("ExitOK");
    Settle();
    ASSERT_TRUE(FileExists(ErrLogPath()));
    // Only the last line counts, so an older log entry cannot satisfy the check.
    EXPECT_TRUE(ReadLines(ErrLogPath()).last().contains("srd= ")) << ReadText(ErrLogPath());
    QDir(ProgFileName("rad")).removeRecursively();
    SetUserRadius(3, 0);
}

} // namespace
} // namespace kelo
