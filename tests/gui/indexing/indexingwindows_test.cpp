#include "engine/core/windows.h"
#include "engine/model/indexing.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "gui/kit/lists/tableview.h"
#include "support/engine/gaussianscan.h"
#include "support/gui/driver.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

const Table& Shown(const QString& list)
{
    return Find<TableView>(list).Shown();
}

TEST(IndexingWindow, FindsTheFaceCentredCellAndShowsItsLines)
{
    LoadSilicon();
    PeakList.Clear();
    for (const float angle : {27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F})
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
    CurrentScan.StartAngle = 20;
    CurrentScan.EndAngle = 90;
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    EXPECT_EQ(TextOf("Panel1"), "9/9 Peaks to Index (0 Reflections)");
    Type("ErrWin", "0.05");
    EXPECT_FLOAT_EQ(Cell.ErrWindow, 0.1F);
    Type("ErrWin", "0.3");
    Type("CutOff", "85");
    Click("IndexOK");
    Settle();
    ASSERT_GE(Shown("pList").RowCount(), 1);
    EXPECT_EQ(Shown("pList").Row(1).Cells[5], "C");
    EXPECT_EQ(Shown("pList").Row(1).Cells[7], "5.640");
    EXPECT_TRUE(IsEnabled("CopyOK"));

    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    EXPECT_GE(Shown("qList").RowCount(), 9);
    EXPECT_EQ(PeakList[1].H, 1); // 111 grafted onto the first peak

    Click("EraseOK");
    Settle();
    EXPECT_EQ(Indexing.Hits.Count() + 1, int(Shown("pList").RowCount()) + 1);
    DiscardWindows();
}

TEST(ReflectionWindow, SiliconMergedWithItsDensity)
{
    LoadSilicon();
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    Type("cABC(0)", "5.43088");
    Pick("sList", "Fd-3m (227) <origin 2>");
    Type("Cutoff(0)", "20");
    Type("Cutoff(1)", "100");
    if (!Cell.MergeLines)
        Click("Collapse");
    Click("DoCalc");
    Settle();
    const Table& lines = Shown("pList");
    ASSERT_GE(lines.RowCount(), 8);
    const int last = lines.RowCount();
    EXPECT_EQ(lines.Row(1).Cells.last(), "");
    EXPECT_EQ(lines.Row(last).Cells.last(), "m");
    EXPECT_EQ(Refl.Count(), last);
    Type("Formula", "Si");
    Type("Units", "8");
    EXPECT_NEAR(TextOf("Density").toDouble(), 2.329, 0.0005);
    DiscardWindows();
}

} // namespace
} // namespace kelo
