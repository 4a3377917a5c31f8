#include "../quant/quantfixture.h"
#include "engine/quant/rir.h"
#include "engine/reports/quantcalibration.h"
#include "engine/reports/quantreport.h"
#include "engine/services/work/loadedscans.h"
#include "support/engine/gaussianscan.h"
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

TEST(QuantReport, TheCalibrationPageHasItsPlotAndOnRequestThePattern)
{
    InstallPattern(GaussianScan({{30, 1000, 0.2}}));
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    QuantSamples.clear();
    AddMixtures({{0, 3000}, {0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}});
    QuantSetup.ExtZero = true;
    QuantSetup.QuantTitle = "Plot title";
    std::size_t lines = 0;
    for (const bool withPattern : {false, true}) {
        SCOPED_TRACE(withPattern);
        const Sheets sheets =
            RecordReport([&](ReportPage& page) { DrawCalibrationReport(page, QuantSource::External, 1, withPattern); });
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_TRUE(sheets[0].FindText("External Standard Calibration Plot"));
        EXPECT_TRUE(sheets[0].FindText("A=0  B=10000 (120)  C=0"));
        EXPECT_TRUE(sheets[0].FindText("Phase <X=30.0 (0.655)>")); // the plot's legend
        EXPECT_FALSE(sheets[0].FindText("Plot title"));            // the page has a title of its own
        const std::size_t drawn = sheets[0].Figures(Figure::Polyline).size();
        if (withPattern) {
            EXPECT_GT(drawn, lines); // the pattern's curve
        }
        lines = drawn;
    }
    EXPECT_EQ(QuantSetup.QuantTitle, "Plot title");
}

} // namespace
} // namespace kelo
