/*
 * Checks the list, the drawing and the mouse readout of a scattering curve against values that can
 * be worked out by hand. Falling supplies an entry with a simple slope, and DrawScatteringCurve
 * draws it on a RecordingSurface, whose figures and texts are then examined. The frame that the
 * drawing returns holds the scale, and ScatteringReadout needs it to turn a point back into an
 * angle and electrons. A surface used for several drawings is cleared in between, so that the
 * figures found belong to the latest one.
 */
#include "engine/structures/calculation/scatteringplot.h"
#include "engine/surface/recordingsurface.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// An entry that falls from `f0` by one electron a step, to no lower than 1.
ScatFactorRec Falling(float f0)
{
    ScatFactorRec entry{.Species = "Fe"};
    // With f0 = 26 the value at index 3 is 23; from index 25 on it stays at 1.
    for (size_t i = 0; i < entry.F.size(); ++i)
        entry.F.at(i) = std::max(1.0F, f0 - float(i));
    return entry;
}

TEST(ScatteringPlot, ListsTheTwentyNineValues)
{
    // Index i stands for 0.05 * i, so the last of the 29 values is at 28 * 0.05 = 1.40.
    const QStringList lines = ScatteringValueLines(Falling(26));
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines.front(), "0.00: 26.0");
    EXPECT_EQ(lines.at(1), "0.05: 25.0");
    EXPECT_EQ(lines.back(), "1.40: 1.0");
}

TEST(ScatteringPlot, FillsThePartThatThePatternCovers)
{
    constexpr double CuKa1 = 1.54056;
    RecordingSurface surface(QSizeF(4200, 2400));
    const ScatteringPlotFrame frame = DrawScatteringCurve(surface, Falling(26), "Fe+3", 10, 80, CuKa1);
    ASSERT_TRUE(frame.Scaled());
    // 29 values leave 28 intervals across the frame.
    EXPECT_DOUBLE_EQ(frame.XStep, (frame.Right - frame.Left) / 28);
    const std::vector<DrawnFigure> areas = surface.Figures(Figure::Polygon);
    ASSERT_EQ(areas.size(), 1U);
    // 10 to 80 degrees are 0.056 to 0.417 per angstrom: the steps from 0.05 to 0.45 lie within the margins.
    const std::vector<QPointF>& area = areas.front().Points;
    // Nine points of the curve, steps 1 to 9, and two more that close the area. Point 8 is
    // therefore step 9, at 0.45.
    ASSERT_EQ(area.size(), 9U + 2);
    EXPECT_DOUBLE_EQ(area.front().x(), std::round(frame.Left + frame.XStep));
    EXPECT_DOUBLE_EQ(area.at(8).x(), std::round(frame.Left + 9 * frame.XStep));
    EXPECT_EQ(area.back().y(), frame.Bottom);
    EXPECT_TRUE(surface.Texts().contains("26")) << "f(0) without a decimal from 10 on";
    EXPECT_TRUE(surface.Texts().contains("Sin(Theta)/Lambda"));
    EXPECT_TRUE(surface.Texts().contains("Fe+3"));

    surface.Clear();
    const ScatteringPlotFrame oxygen = DrawScatteringCurve(surface, Falling(8), "O", 2, 80, CuKa1);
    EXPECT_TRUE(surface.Texts().contains("8.0"));
    ASSERT_EQ(surface.Figures(Figure::Polygon).size(), 1U);
    // 2 degrees is sin(1) / 1.54056 = 0.011 per angstrom, so step 0 belongs to the area.
    EXPECT_DOUBLE_EQ(surface.Figures(Figure::Polygon).front().Points.front().x(), std::round(oxygen.Left))
        << "a pattern from below 0.05 starts at the axis";

    surface.Clear();
    const ScatteringPlotFrame flat = DrawScatteringCurve(surface, ScatFactorRec{}, "X", 10, 80, CuKa1);
    EXPECT_FALSE(flat.Scaled());
    EXPECT_TRUE(surface.Figures(Figure::Polygon).empty()) << "no area without f(0)";
}

TEST(ScatteringPlot, TheLabelOfALongFZeroFitsBesideTheAxis)
{
    ScatFactorRec iron = Falling(26);
    // Six characters instead of the two of "26" make the widest label of these tests.
    iron.F[0] = 25.995F;
    RecordingSurface surface(QSizeF(4200, 2400));
    DrawScatteringCurve(surface, iron, "Fe", 10, 80, 1.54056);
    const DrawnFigure* label = surface.FindText("25.995");
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->Bounds.left(), 0) << "the label is not cut at the left edge";
}

TEST(ScatteringPlot, ReadsTheMouseBackAsTwoThetaAndElectrons)
{
    RecordingSurface surface(QSizeF(3960, 2510)); // 120 twips a step, 73.1 twips an electron
    const ScatteringPlotFrame frame = DrawScatteringCurve(surface, Falling(26), "Fe", 10, 80, 1.54056);
    // The points and texts below are worked out from this step, so the test stops if it differs.
    ASSERT_DOUBLE_EQ(frame.XStep, 120);
    const double x = frame.Left + 5 * frame.XStep; // 0.25 per angstrom
    // 2 * asin(0.25 * 1.54056) is 45.305 degrees. The height is 13 electrons above the bottom,
    // where the readout is 0.
    EXPECT_EQ(ScatteringReadout(frame, {x, frame.Bottom - 13 * frame.YScale}, 1.54056), "2T=45.305, E=13.0");
    EXPECT_EQ(ScatteringReadout(frame, {frame.Right, frame.Bottom}, 1.54056), "2T=N/A, E=0.0")
        << "sin(theta) passes 1 at 1.4 per angstrom";
    // Only x lies outside the frame here, so the left edge alone must empty the text.
    EXPECT_TRUE(ScatteringReadout(frame, {frame.Left - 10, frame.Bottom - 10}, 1.54056).isEmpty());
    // A default frame has no scale to read from.
    EXPECT_TRUE(ScatteringReadout({}, {x, frame.Bottom - 10}, 1.54056).isEmpty());
}

} // namespace
} // namespace kelo
