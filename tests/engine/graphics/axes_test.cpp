/*
 * Paints the angle, intensity and d-spacing scales onto a recording surface, then checks the ticks
 * and texts left there. The tick functions are also called directly, and their labels are compared
 * as strings, so a change in rounding or step size shows up at once. Units, decimals and view
 * limits come from the shared Prefs and PlotState, which a test sets before the call that reads
 * them. The last test separates drawing, which leaves bad settings alone, from the repair that
 * changes them.
 */
#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/panes.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "plotfixture.h"

namespace kelo {
namespace {

QStringList Labels(const std::vector<AxisTick>& ticks)
{
    QStringList labels;
    for (const AxisTick& tick : ticks)
        labels << tick.Label;
    // Unlabelled ticks carry an empty string, and dropping those leaves just the texts a reader
    // would see.
    labels.removeAll({});
    return labels;
}

} // namespace

TEST(AngleRuler, TenToThirtyDegreesHasATickEachDegreeAndALabelEachFive)
{
    LoadFlatScan(100);
    RecordingSurface surface({20000, 400});
    PaintXRuler(surface, ZoomPaneMap(TestPane), 0);

    const auto ticks = surface.Figures(Figure::Line);
    ASSERT_EQ(ticks.size(), 21U);
    // Tick 7 stands for 17 degrees: 7 of the 20 degrees shown, at 1000 units each.
    EXPECT_NEAR(ticks[7].Points[0].x(), 7000, 1e-6);
    EXPECT_EQ(surface.Texts(), (QStringList{"10", "15", "20", "25", "30"}));
    ExpectTextsApartAndInside(surface);
}

TEST(AngleRuler, ANarrowPaneDropsLabelsBeforeTheyTouch)
{
    RecordingSurface surface({3000, 400});
    PaintXRuler(surface, {{0, 0, 3000, 100}, {100.5F, 119.5F, 0, 10}, ScaleMode::Linear}, 0);
    EXPECT_EQ(surface.Texts(), (QStringList{"105", "110", "115"}));
}

TEST(AngleTicks, AreLabelledInTheUnitOfTheAxis)
{
    EXPECT_EQ(Labels(XTickSteps(XUnit::TwoTheta, 34.2F, 34.4F)),
              (QStringList{"34.2", "34.25", "34.3", "34.35", "34.4"}));
    // The ticks stay on even angles, here 10 degrees apart, and only the labels are converted: at
    // 60 degrees, 1.540562 / (2 sin 30) gives 1.54.
    EXPECT_EQ(Labels(XTickSteps(XUnit::DSpacing, 20, 60)), (QStringList{"4.44", "2.98", "2.25", "1.82", "1.54"}));
    // At angle zero the spacing has no finite value, and the labels are the plain angles.
    EXPECT_EQ(Labels(XTickSteps(XUnit::DSpacing, 0, 40)), (QStringList{"0", "10", "20", "30", "40"}));
    EXPECT_TRUE(XTickSteps(XUnit::TwoTheta, 20, 20).empty());

    Prefs.EdxAngle = 0; // counts as 20
    EXPECT_NEAR(XUnitValue(XUnit::Energy, 60), 6.2 / (1.540562 * 0.34202), 1e-3);
    Prefs.DispersiveMode = Dispersion::Wavelength;
    EXPECT_NEAR(XUnitValue(XUnit::Wavelength, 60), 2.013, 1e-5);
}

TEST(AngleTicks, NeighbouringLabelsOfANarrowWindowReadApart)
{
    Prefs.EdxAngle = 0;
    const std::tuple<XUnit, double, double> windows[] = {{XUnit::DSpacing, 140, 140.2},    {XUnit::DSpacing, 100, 101},
                                                         {XUnit::DSpacing, 60, 60.05},     {XUnit::InverseD, 5, 5.2},
                                                         {XUnit::TwoPiOverD, 100, 100.05}, {XUnit::Energy, 60, 60.2},
                                                         {XUnit::Wavelength, 140, 140.2}};
    for (const auto& [unit, from, to] : windows) {
        const QStringList labels = Labels(XTickSteps(unit, from, to));
        SCOPED_TRACE(labels.join(' ').toStdString());
        ASSERT_GE(labels.size(), 3);
        for (qsizetype i = 1; i < labels.size(); ++i)
            EXPECT_NE(labels[i], labels[i - 1]);
        for (const auto& label : labels)
            EXPECT_LE(label.size() - label.indexOf('.') - 1, 6);
    }
    // The spacing falls by about 0.00013 per tick, so four decimals are just enough; rounding
    // makes one step look like 0.0002.
    EXPECT_EQ(Labels(XTickSteps(XUnit::DSpacing, 140, 140.2)),
              (QStringList{"0.8197", "0.8196", "0.8195", "0.8193", "0.8192"}));
}

TEST(IntensityTicks, LargeCountsAreLabelledInThousands)
{
    // The lowest label gives way to the multiplier, so the 0 is missing here but present in the
    // range up to 2100.
    EXPECT_EQ(Labels(IntensityTicks(6000, ScaleMode::Linear, 0, 250000)),
              (QStringList{"x10^3", "50", "100", "150", "200", "250"}));
    EXPECT_EQ(Labels(IntensityTicks(6000, ScaleMode::Linear, 0, 16000)), (QStringList{"x10^3", "5.0", "10.0", "15.0"}));
    EXPECT_EQ(Labels(IntensityTicks(6000, ScaleMode::Linear, 0, 2100)),
              (QStringList{"0", "500", "1000", "1500", "2000"}));
    EXPECT_EQ(Labels(IntensityTicks({TestPane, {10, 30, 0, 5}, ScaleMode::Logarithmic})), (QStringList{"0", "1.0"}));
    // Five whole decades, and in each of the four gaps between them the ticks for 2 to 9 times the
    // lower one: 37.
    EXPECT_EQ(IntensityTicks(6000, ScaleMode::Logarithmic, 1, 5).size(), 5U + 4 * 8);
}

TEST(IntensityTicks, ALabelInThousandsIsTheValueOfItsTick)
{
    const auto ticks = IntensityTicks(6000, ScaleMode::Linear, 7600, 19000);
    ASSERT_GT(ticks.size(), 2U);
    // The first tick is skipped because its label is the multiplier, not a number.
    for (const AxisTick& tick : std::span(ticks).subspan(1))
        EXPECT_EQ(tick.Label.toDouble() * 1000, tick.Value);
}

TEST(IntensityRuler, LabelsOfSixOrSevenDigitsFitTheRulerOfAViewZoomedInOnThem)
{
    for (const int low : {150000, 2500000}) {
        SCOPED_TRACE(low);
        PlotState.IntensityScale = ScaleMode::Linear;
        PlotState.ViewLo = low;
        PlotState.ViewHi = low + 500;
        // The width is worked out from PlotState, so the scale and view have to be set before this
        // call.
        const double width = YRulerWidth();
        RecordingSurface surface({width, 4000});
        PaintYRuler(surface, {{width, 0, 10000, 4000}, {10, 30, low, low + 500}, ScaleMode::Linear}, width);
        ASSERT_FALSE(surface.Texts().empty());
        EXPECT_EQ(surface.Texts().front().size(), QString::number(low).size()) << "labelled in full";
        ExpectTextsApartAndInside(surface);
    }
}

TEST(DScale, ShowsItsStepAndNeedsANarrowViewOfSomeWidth)
{
    const auto labels = [](float from, float to, double centre = 26.637) {
        RecordingSurface surface(TestPane.size());
        // The middle label adds the leading digit of the step in brackets: a step of 0.05 reads
        // [5], while 0.1 and 0.001 both read [1].
        DrawDScale({surface, {TestPane, {from, to, 0, 100}, ScaleMode::Linear}}, 3000, centre);
        return surface.Texts();
    };
    EXPECT_EQ(labels(24.6F, 28.6F), (QStringList{"3.3938", "3.3438[5]", "3.2938"}));
    // A view 20 degrees wide gets no scale, nor does one of zero width.
    EXPECT_TRUE(labels(10, 30).isEmpty());
    EXPECT_TRUE(labels(26, 26).isEmpty());

    // A step that would read as one unit of the last decimal shown is that unit, not a digit beyond it.
    EXPECT_EQ(labels(40, 40.1F, 40.05), (QStringList{"2.2505", "2.2495[1]", "2.2485"}));
    Prefs.DSpacingUnit = LengthUnit::Nanometre;
    EXPECT_EQ(labels(40, 40.1F, 40.05), (QStringList{"0.22505", "0.22495[1]", "0.22485"}));
    Prefs.DSpacingUnit = LengthUnit::Angstrom;
    Prefs.DecimalPlaces.DSpacing = 2;
    EXPECT_EQ(labels(24.137F, 29.137F), (QStringList{"3.44", "3.34[1]", "3.24"}));
    EXPECT_EQ(labels(24.6F, 28.6F), (QStringList{"3.39", "3.34[5]", "3.29"}));
    EXPECT_EQ(Prefs.DecimalPlaces.DSpacing, 2);
}

TEST(PlotSettings, AreRepairedApartFromDrawing)
{
    LoadFlatScan(100);
    // A lower limit below zero does not suit the square root scale, and a view from angle zero
    // does not suit d-spacings.
    PlotState.View() = {0, 30, -5, 4};
    PlotState.IntensityScale = ScaleMode::SquareRoot;
    PlotState.XAxisUnit = XUnit::DSpacing;
    RecordingSurface surface(TestPane.size());
    PaintXRuler(surface, DrawZoomPane(surface, TestPane), 0);
    EXPECT_EQ(PlotState.XAxisUnit, XUnit::DSpacing);

    EXPECT_TRUE(RepairPlotSettings());
    EXPECT_EQ(PlotState.XAxisUnit, XUnit::TwoTheta);
    // The counts from -5 to 4 become 0 to 9, so the view keeps its height of 9.
    EXPECT_EQ(PlotState.View(), (ViewRange{0, 30, 0, 9}));
    // The result tells whether anything was changed, so a second run has nothing to report.
    EXPECT_FALSE(RepairPlotSettings());
}

} // namespace kelo
