#include "engine/reports/page/reportpage.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "support/engine/reportsheets.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A refined mixture of two phases, 60 and 40 percent by weight, after three iterations.
WPFResult Mixture()
{
    WPFResult result;
    for (const auto& [name, fraction] : {std::pair{"Corundum", 0.6F}, std::pair{"Zincite", 0.4F}}) {
        WPFPhase phase = NewWPFPhase();
        phase.Model.Name = name;
        phase.Rec.WtFraction = fraction;
        SetParam(phase.Rec.CellLengths[0], 4.76F);
        result.Model.Phases.push_back(phase);
    }
    result.RHistory = {{1, 0.3}, {1, 0.2}, {2, 0.12}};
    result.End = WPFEnd::Converged;
    result.Message = "Fitting Converged at Iteration 3";
    return result;
}

TEST(WholeFitPrint, TheSummaryHasItsTableMessageAndGraph)
{
    const WPFResult result = Mixture();
    const Sheets quant =
        RecordReport([&](ReportPage& page) { DrawWholeFitSummary(page, result, WholeFitSummary::Quantitative); });
    ASSERT_EQ(quant.size(), 1U);
    const QStringList texts = quant[0].Texts();
    EXPECT_TRUE(texts.contains("Fitting Converged at Iteration 3")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Zincite = 40.0%")) << "the legend of the weight fractions";
    const Sheets cells =
        RecordReport([&](ReportPage& page) { DrawWholeFitSummary(page, result, WholeFitSummary::LatticeConstants); });
    EXPECT_TRUE(cells[0].Texts().contains("R=12.0%")) << cells[0].Texts().join('|').toStdString();
}

TEST(WholeFitPrint, TheGraphsLetteringGrowsWithTheWindowsText)
{
    const WPFResult result = Mixture();
    const auto lettering = [&result](double scale) {
        RecordingSurface surface({9000, 5000});
        WholeFitGraphData data{result.Model, result.RHistory, 0, true};
        data.TextScale = scale;
        DrawWholeFitGraph(surface, WholeFitGraphBox(surface.Size(), scale), WholeFitGraph::RHistory, data);
        const DrawnFigure* r = surface.FindText("R=30.0%");
        EXPECT_NE(r, nullptr);
        return r ? std::pair{r->Lettering.Face.Points, r->Points.front()} : std::pair{0.0, QPointF()};
    };
    const auto [points, at] = lettering(1);
    const auto [larger, largerAt] = lettering(1.5);
    EXPECT_DOUBLE_EQ(larger, 1.5 * points);
    EXPECT_DOUBLE_EQ(largerAt.x(), 1.5 * at.x()) << "the frame leaves room for the larger lettering";
    EXPECT_DOUBLE_EQ(largerAt.y(), 1.5 * at.y());
}

} // namespace
} // namespace kelo
