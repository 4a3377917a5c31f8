#include "engine/graphics/quant/quantchart.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/surface/recordingsurface.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// The fractions of the internal-standard case: 10, 20 (the standard) and 20 %.
void StandardResults()
{
    RefOverlay.Clear();
    RefOverlay.Add(
        {.Name = "First", .Formula = "Al2 O3", .Color = Colors::Red, .WtPct = 0.1F, .WtVar = 1e-6F, .Density = 4});
    RefOverlay.Add({.Name = "Standard", .Color = Colors::Green, .IntStd = true, .WtPct = 0.2F, .Density = 3});
    RefOverlay.Add({.Name = "Third", .Color = Colors::Blue, .WtPct = 0.2F, .WtVar = 4e-6F, .Density = 5});
}

TEST(QuantChart, TheRestIsOthersAndAmorphousFromTheResults)
{
    StandardResults();
    QuantSetup.ShowWtPct = QuantSetup.ShowWtNorm = true;
    EXPECT_EQ(OthersLegendText(true), "Others + Amorphous <Wt%=50.0 (0.2), Wt(n)%=62.5 (0.3)>");
    EXPECT_EQ(PhaseLegendText(1, true), "First - Al2 O3 <Wt%=10.0 (0.1), Wt(n)%=12.5 (0.1)>");

    for (const QuantChart kind : {QuantChart::Pies, QuantChart::Bars}) {
        QuantSetup.ChartKind = kind;
        RecordingSurface surface({9000, 6000});
        const std::vector<ChartShape> shapes = DrawQuantChart(surface, surface.Bounds());
        EXPECT_TRUE(surface.Texts().contains(OthersLegendText(true)));
        // Both charts have a slice or bar of the rest, in its white.
        const auto rest = std::ranges::count_if(shapes, [](const ChartShape& s) { return s.Entry == 0; });
        EXPECT_EQ(rest, 3); // two charts and the legend row
        // The first phase is drawn in its overlay's colour: the legend's swatch and its slice or bar.
        const auto red = std::ranges::count_if(surface.Figures(), [](const DrawnFigure& figure) {
            return figure.Inside.Visible() && figure.Inside.Color == ToQColor(Colors::Red);
        });
        EXPECT_GE(red, 3);
    }
}

TEST(QuantChart, ACaptionStandsCloseBelowItsChartAtEveryScale)
{
    StandardResults();
    QuantSetup.ShowWtPct = true;
    QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = false;
    QuantSetup.LabelPies = true;
    for (const QuantChart kind : {QuantChart::Pies, QuantChart::Bars}) {
        for (const bool tilted : {false, true}) {
            for (const float scale : {0.5F, 1.0F, 1.5F}) {
                QuantSetup.ChartKind = kind;
                QuantSetup.Chart3D = tilted;
                QuantSetup.ReportScale = scale;
                RecordingSurface page({9000, 6000}, Medium::Paper);
                DrawQuantChart(page, page.Bounds());
                const DrawnFigure* caption = page.FindText("Wt%");
                ASSERT_NE(caption, nullptr);
                double chartBottom = 0;
                for (const DrawnFigure& figure : page.Figures()) {
                    if (&figure != caption)
                        chartBottom = std::max(chartBottom, figure.Bounds.bottom());
                }
                const auto where = testing::Message() << int(kind) << ' ' << tilted << ' ' << scale;
                EXPECT_GE(caption->Bounds.top(), chartBottom) << where;
                EXPECT_LT(caption->Bounds.top(), chartBottom + 400) << where;
            }
        }
    }
}

TEST(QuantChart, OnePhaseOrNoQuantityDrawsNoChart)
{
    StandardResults();
    QuantSetup.ShowWtPct = QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = false;
    RecordingSurface surface({9000, 6000});
    const std::vector<ChartShape> shapes = DrawQuantChart(surface, surface.Bounds());
    EXPECT_EQ(shapes.size(), 4); // the legend alone
    EXPECT_TRUE(surface.Texts().contains("First - Al2 O3"));
}

} // namespace
} // namespace kelo
