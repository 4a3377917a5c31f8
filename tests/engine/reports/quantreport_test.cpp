#include "../quant/quantfixture.h"
#include "engine/quant/rir.h"
#include "engine/reports/quantreport.h"
#include "support/engine/reportsheets.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Phase 2 as internal standard at 20 %: 10 and 20 % of the others, and a rest of 50 %.
void StandardCase()
{
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
}

TEST(QuantReport, ThePrintedPageHasTheRestFromTheResults)
{
    StandardCase();
    for (const bool peaks : {true, false}) {
        QuantSetup.PrintPeaks = peaks;
        const Sheets sheets = RecordReport(DrawQuantReport);
        ASSERT_FALSE(sheets.empty());
        EXPECT_TRUE(sheets[0].FindText("Others + Amorphous"));
        EXPECT_TRUE(sheets[0].FindText("50.0 (1.9)")) << peaks;
        EXPECT_EQ(bool(sheets[0].FindText("30.000 (?)")), peaks); // the first phase's peak
        EXPECT_TRUE(sheets[0].FindText("<Internal Standard>"));
        EXPECT_TRUE(sheets[0].FindText("<None>")); // no orientation correction
    }
}

TEST(QuantReport, TheTextReportListsThePhasesAndTheirPeaks)
{
    StandardCase();
    const Table table = QuantResultTable();
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Row(4).Cells[int(QuantColumn::Phase)], "Others + Amorphous");
    EXPECT_EQ(table.Row(4).Cells[int(QuantColumn::WtPct)], "50.0 (1.9)");
    EXPECT_EQ(table.Row(1).Cells[int(QuantColumn::WtNorm)].left(4), "12.5");
    EXPECT_EQ(QuantPeakTable(3).RowCount(), 1);
}

} // namespace
} // namespace kelo
