#include "engine/core/windows.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "gui/kit/lists/tableview.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class StructureWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
        ClearStructurePattern();
    }
    void TearDown() override { DiscardWindows(); }
};

TEST_F(StructureWindow, CalculatesTheCurrentStructureAndListsItsLines)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_EQ(TextOf("txtABC(0)"), "5.6402");
    EXPECT_FALSE(IsEnabled("txtABC(1)")) << "a cubic cell has one edge";
    EXPECT_EQ(TextOf("txtDXC"), "2.1633");
    Shoot("xTrace-phase");

    Click("CalcOK");
    EXPECT_GT(StructurePattern.Lines.Count(), 5);
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::Structure);
    EXPECT_EQ(Find<TableView>("qList").Shown().RowCount(), StructurePattern.Lines.Count());
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), StructurePattern.Reflections.Count());

    Type("txtABC(0)", "5.7");
    EXPECT_EQ(CurrentStructure.Cell.Lengths, (std::array<float, 3>{5.7F, 5.7F, 5.7F}));
    Type("txtABC(0)", "abc");
    EXPECT_EQ(CurrentStructure.Cell.Lengths[0], 5.7F) << "a text that is no edge changes nothing";

    const int overlays = OverlayCount();
    Click("OverOK");
    ASSERT_EQ(OverlayCount(), overlays + 1);
    EXPECT_EQ(RefOverlay.Last().LineCount(), StructurePattern.Lines.Count());
    EXPECT_EQ(RefOverlay.Last().Lines.front().Hkl(), StructurePattern.Lines[1].Hkl());
}

TEST_F(StructureWindow, InstantRecalculationFollowsTheCell)
{
    CurrentStructure = Silicon();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    const float first = StructurePattern.Lines[1].TwoTheta;
    Click("DoCalc");
    ASSERT_TRUE(StructSettings.InstantRecalc);
    Type("txtABC(0)", "5.5");
    EXPECT_LT(StructurePattern.Lines[1].TwoTheta, first) << "a larger cell moves the lines to lower angles";
    Click("DoCalc");
}

TEST_F(StructureWindow, SimulatesTheLinesAsANewPattern)
{
    StartWithPatternF();
    CurrentStructure = Silicon();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    const int scans = ScanCount();
    Click("Profile");
    EXPECT_EQ(ScanCount(), scans) << "over a loaded pattern the profile is its comparison curve";
}

} // namespace
} // namespace kelo
