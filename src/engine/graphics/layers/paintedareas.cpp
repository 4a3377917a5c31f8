/*
 * Fills the areas of painted peaks between the pattern and their base lines, and draws a box of
 * measured values for each. InfoRows makes the text, LayOutBox derives one common size from it,
 * and PlaceBox turns the stored position into a place on the plot. PaintedPeakBoxPlaces and
 * DrawPaintedPeakBoxes go through the same layout and placement, so the places reported match the
 * boxes drawn. PaintInView decides for areas and boxes alike whether a peak takes part.
 */
#include "engine/graphics/layers/paintedareas.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/graphics/layers/strings.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {
namespace {

constexpr double BoxPoints = 10;
// Margins and gaps are in plot units, unlike BoxPoints, which is a font size. BoxMargin and
// RightMargin enter the size in LayOutBox, and DrawPaintedPeakBoxes must place its text by the
// same values.
constexpr double BoxMargin = 150;
constexpr double ColumnGap = 90;
constexpr double RightMargin = 120;
constexpr double RowGap = 60;

struct InfoRow {
    QString Label;
    QString Value;
};

// Which rows appear depends on preferences and options, not on the record, so all boxes have the
// same number of rows. The stored angles are without the zero shift, which is added here for
// display.
std::vector<InfoRow> InfoRows(const PaintRec& paint)
{
    const float shift = PlotState.ZeroShift;
    const int options = PeakHeader.OptionBits;
    std::vector<InfoRow> rows;
    const auto add = [&rows](const QString& label, const QString& value) { rows.push_back({label + ':', value}); };

    if (!Prefs.HideCentroidRows) {
        add(Str::CentroidAngle, PaintFigure(paint, Format2Theta(paint.CentroidAngle + shift)));
        add(Str::CentroidD, PaintFigure(paint, DSpacingText(paint.CentroidAngle + shift)));
    }
    add(Str::LeftAngle, Format2Theta(paint.LeftAngle + shift));
    add(Str::RightAngle, Format2Theta(paint.RightAngle + shift));
    if (!Prefs.HideCountRows) {
        add(Str::LeftCounts, FormatNum(paint.LeftCounts, 1));
        add(Str::RightCounts, FormatNum(paint.RightCounts, 1));
    }
    add(options & PeakOption::NormalizeAreas ? Str::AreaTimesStep : Str::AreaCounts,
        FormatArea(true, ScaledArea(paint.PaintArea)));
    add(Str::PeakHeight, PaintFigure(paint, NumText(paint.PaintHeight)));
    if (options & PeakOption::EstimateFwhm) {
        add(Str::PeakFwhm, PaintFigure(paint, FormatFWHM(paint.PaintFwhm)));
        // The size row needs the width option as well, since it is nested under it.
        if (options & PeakOption::EstimateSize)
            add(GetResText(Str::Crystallite) + SizeUnitCaption(), PaintFigure(paint, FormatSize(PaintedSize(paint))));
    }
    return rows;
}

// LabelWidth marks where the labels end and the values begin, so the columns line up in all boxes.
struct BoxLayout {
    double LabelWidth = 0;
    double RowHeight = 0;
    QSizeF Size;
};

/// The same for all boxes.
BoxLayout LayOutBox(const Font& font)
{
    BoxLayout layout{.RowHeight = PlotTextHeight(font) + RowGap};
    // Seven digits set the least width of the value column, so short values do not make the box
    // narrower.
    double valueWidth = PlotTextWidth("9999999", font);
    for (const PaintRec& paint : PaintList.All()) {
        const std::vector<InfoRow> rows = InfoRows(paint);
        for (const InfoRow& row : rows) {
            layout.LabelWidth = std::max(layout.LabelWidth, PlotTextWidth(row.Label, font));
            valueWidth = std::max(valueWidth, PlotTextWidth(row.Value, font));
        }
        // Recomputed for each record from the widest texts so far, so the last pass holds the
        // final size. Six rows of 300 give a height of 6 * 300 + 150 = 1950. Without records the
        // size stays that of a default QSizeF, which is invalid.
        layout.Size = {BoxMargin + layout.LabelWidth + ColumnGap + valueWidth + RightMargin,
                       double(rows.size()) * layout.RowHeight + BoxMargin};
    }
    return layout;
}

/// A box keeps its relative place in a plot of another size, and stays inside it.
QRectF PlaceBox(const Plot& plot, const PaintRec& paint, QSizeF size)
{
    const QRectF& box = plot.Box();
    // The stored position refers to a pane of ZoomBoxSize; while that is empty the plot itself is
    // taken and nothing is rescaled. An x of 1000 in a pane 5000 wide becomes 2000 in a plot 10000
    // wide.
    const QSizeF pane = ZoomBoxSize.isEmpty() ? box.size() : QSizeF(ZoomBoxSize);
    const double x = std::min(paint.InfoBoxX * box.width() / pane.width(), box.width() - size.width());
    const double y = std::min(paint.InfoBoxY * box.height() / pane.height(), box.height() - size.height());
    // The limit at 0 comes last, so a box larger than the plot starts at its top left corner
    // instead of outside it.
    return {box.topLeft() + QPointF(std::max(x, 0.0), std::max(y, 0.0)), size};
}

void DrawPaintedArea(const Plot& plot, const PaintRec& paint, PointInterval visible)
{
    const int left = CurrentScan.PointAt(paint.LeftAngle);
    const int right = CurrentScan.PointAt(paint.RightAngle);
    // Only the drawn range is clipped. `left` and `right` stay whole, so the base line keeps its
    // slope when part of the peak is out of view.
    const PointInterval points{std::max(left, visible.First), std::min(right, visible.Last)};
    if (points.Count() < 2)
        return;

    // The base line is straight in counts, which on a root or logarithmic axis is a curve.
    std::vector<double> base;
    // With 100 counts at point 200 and 200 counts at point 300, point 250 gets 150. The check for
    // two points above also keeps right - left from being 0.
    for (int point = points.First; point <= points.Last; ++point)
        base.push_back(std::lerp(paint.LeftCounts, paint.RightCounts, double(point - left) / (right - left)));

    CurveFrame frame = ScanFrame(plot, CurrentScan, points.First);
    frame.Offset = plot.ScanYOffset(1);
    Curve outline = ToCurve(plot, Calc2D(frame, CountsOf(WorkCounts, points)));
    const Curve baseLine = ToCurve(plot, Calc2D(frame, base));
    // The base line is added backwards, from right to left, so the polygon closes without crossing
    // itself.
    outline.insert(outline.end(), baseLine.rbegin(), baseLine.rend());
    plot.Target.PlotPolygon(outline, plot.PenOf(plot.Ink[PlotColor::Pattern], PrintPen::Scan),
                            {plot.Ink.Own(paint.PaintColor), paint.PaintStyle});
}

} // namespace

bool PaintInView(const PlotMap& map, const PaintRec& paint)
{
    // The area must reach at least two steps into the view: with a step of 0.02 and a view ending
    // at 60, a left edge at 59.98 is out.
    const double margin = 2 * CurrentScan.StepSize;
    return map.Shown(CurrentScan, paint.LeftAngle) <= map.View().ViewTo - margin &&
           map.Shown(CurrentScan, paint.RightAngle) >= map.View().ViewFrom + margin;
}

void DrawPaintedAreas(const Plot& plot)
{
    const auto visible = VisiblePoints(plot.Map, CurrentScan);
    for (const PaintRec& paint : PaintList) {
        // `visible` may be empty and is tested before it is dereferenced.
        if (visible && PaintInView(plot.Map, paint))
            DrawPaintedArea(plot, paint, *visible);
    }
}

QSizeF PaintBoxSize()
{
    // Measured with the screen font, independent of any plot, while the boxes on a plot use that
    // plot's font.
    return LayOutBox(PlotInk::Screen().FontOf(BoxPoints)).Size;
}

std::vector<QRectF> PaintedPeakBoxPlaces(const Plot& plot)
{
    const QSizeF size = LayOutBox(plot.FontOf(BoxPoints)).Size;
    const double drop = FramedBoxDrop(plot.Ink, TwipsPerUnit());
    std::vector<QRectF> places;
    for (const PaintRec& paint : PaintList) {
        if (!PaintInView(plot.Map, paint))
            continue;
        const QRectF box = PlaceBox(plot, paint, size);
        // The place also takes in the box displaced by the drop, so it covers more than the
        // rectangle from PlaceBox.
        places.push_back(box | box.translated(drop, drop));
    }
    return places;
}

void DrawPaintedPeakBoxes(const Plot& plot)
{
    const TextStyle style{plot.FontOf(BoxPoints), plot.Ink[PlotColor::PeakMarkers]};
    // The layout must be measured with the font that draws the text, or the columns would not fit
    // the box.
    const BoxLayout layout = LayOutBox(style.Face);
    for (const PaintRec& paint : PaintList) {
        if (!PaintInView(plot.Map, paint))
            continue;
        const QRectF box = PlaceBox(plot, paint, layout.Size);
        DrawFramedBox(plot.Target, plot.Ink, box, TwipsPerUnit());
        // The point lies at the right end of the label column: labels end there and values start
        // ColumnGap further right.
        QPointF at = box.topLeft() + QPointF(BoxMargin + layout.LabelWidth, 90);
        for (const InfoRow& row : InfoRows(paint)) {
            plot.Target.PlotTextOut(at, row.Label, style.AnchoredAt(Qt::AlignRight));
            plot.Target.PlotTextOut(at + QPointF(ColumnGap, 0), row.Value, style);
            at.ry() += layout.RowHeight;
        }
    }
}

} // namespace kelo
