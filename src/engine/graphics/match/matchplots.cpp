/*
 * Paints the zoom and overview panes of the search/match results and finds the hit whose legend
 * lies at a place. DrawMatchZoom works from back to front, and its labels come at the very end
 * because AddHitLabels only collects them in plot.Labels. DrawMatchOverview uses the same pattern
 * and stick routines on a map that runs to the end of the scan, without legends. HitLegends
 * computes the legend boxes for both painting and HitAtLegend, so the two agree on where a legend
 * is.
 */
#include "engine/graphics/match/matchplots.h"

#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/layers/cardsticks.h"
#include "engine/graphics/layers/reflectionmarks.h"
#include "engine/graphics/layers/scancurves.h"
#include "engine/graphics/match/hitsticks.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/calibration.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/surface/typeface.h"

namespace kelo {
namespace {

void DrawCounts(const Plot& plot, const CountArray& counts, const QColor& color)
{
    if (const auto points = VisiblePoints(plot.Map, CurrentScan); points && !counts.empty()) {
        // The frame and the cut-out counts must begin at the same point, or the curve would be
        // shifted sideways.
        const CurveFrame frame = ScanFrame(plot, CurrentScan, points->First);
        plot.Target.PlotPolyline(ToCurve(plot, Calc2D(frame, CountsOf(counts, *points))), {color});
    }
}

void DrawPatterns(Plot& plot, const MatchView& view, StickView overlays)
{
    // While there is a residual, scan 1 is left out of DrawScans, and the residual is drawn in its
    // place and in its colour.
    plot.Options.SkippedScan = view.Residual.empty() ? 0 : 1;
    DrawScans(plot);
    if (!view.Residual.empty()) {
        DrawCounts(plot, view.Residual, plot.Ink.ScanColor(1));
        DrawCounts(plot, ComparisonCounts, plot.Ink[PlotColor::Derived]);
    }
    if (SMState.ShowMainOverlays)
        DrawRefOverlays(plot, overlays);
}

/// Those that rise above the foot of the plot.
std::vector<Stick> VisibleSticks(const Plot& plot, const CardEntry& hit)
{
    std::vector<Stick> sticks = CalcHitSticks(plot.Map, hit);
    // The comparison goes back to the line's counts, since the stick itself holds only a position
    // on the surface. A line at or under ViewLo would have no height to draw.
    std::erase_if(sticks,
                  [&](const Stick& s) { return HitLineCounts(hit, hit.Lines[s.Line]) <= plot.Map.View().ViewLo; });
    return sticks;
}

void DrawHitSticks(const Plot& plot, const CardEntry& hit, const QColor& color)
{
    for (const Stick& stick : VisibleSticks(plot, hit))
        plot.Target.PlotVLine(stick.Top.x(), plot.Box().bottom(), stick.Top.y(), {color, Prefs.StickWidth + 1.0});
}

void AddHitLabels(Plot& plot, const CardEntry& hit, const QColor& color)
{
    constexpr double WidestLabelledView = 30; // degrees
    if (!hit.Checked || !plot.Options.Labels || plot.Map.View().ViewWidth() >= WidestLabelledView)
        return;
    const TextStyle style{.Face = plot.FontOf(RefDbOptions.StickFontSize),
                          .Color = color,
                          .Angle = SMState.VerticalFont ? Plot::TurnedAngle() : 0};
    const LineLabelItems items{SMState.ShowLineID, SMState.ShowLineHkl, SMState.ShowLineIntensity};
    for (const Stick& stick : VisibleSticks(plot, hit)) {
        const LineRec& line = hit.Lines[stick.Line];
        // Both sides are multiplied out, so a MaxIntensity of zero needs no case of its own. With
        // a cut of 5 and a strongest line of 200, a line of 8 gives 800 against 1000 and stays
        // without a label.
        if (100 * line.Intensity >= RefDbOptions.StickLabelCut * hit.MaxIntensity)
            plot.Labels.Add({stick.Top, LineLabelText(hit, line, items), style});
    }
}

/// The selected hit comes last, so that nothing covers its lines.
void DrawZoomHits(Plot& plot, const MatchView& view)
{
    const auto draw = [&plot](const CardEntry& hit, const QColor& color) {
        DrawHitSticks(plot, hit, color);
        AddHitLabels(plot, hit, color);
    };
    // With ribbons on, the loop ends at once, as the checked hits then have rows of their own; the
    // selected hit is still drawn below.
    for (int hit = 1; hit <= SMHits.Count() && !SMState.ShowRibbons; ++hit) {
        if (SMHits[hit].Checked && hit != SMHitIndex)
            draw(SMHits[hit], ToQColor(SMHits[hit].ListColor));
    }
    // During a line drag the selected hit takes the Blinker colour, except on a black background,
    // where it keeps that of the peak markers.
    const bool blinking = view.LineDrag && plot.Ink.Palette[PlotColor::PatternBackground] != Colors::Black;
    if (SMHits.Has(SMHitIndex))
        draw(SMHits[SMHitIndex], plot.Ink[blinking ? PlotColor::Blinker : PlotColor::PeakMarkers]);
}

struct HitLegend {
    int Hit = 0;
    QRectF Box;
};

std::vector<HitLegend> HitLegends(const QRectF& box)
{
    constexpr double Inset = 60;
    const Font font = RulerStyle().Face;
    std::vector<HitLegend> legends;
    // An empty list while ribbons are shown turns off the legends and their hit test together.
    for (const int hit : SMState.ShowRibbons ? std::vector<int>() : TaggedHits()) {
        const QSizeF size(PlotTextWidth(HitLegendText(SMHits[hit]), font), PlotTextHeight(font));
        const double left = SMState.LegendSide == 0 ? box.left() + Inset : box.right() - Inset - size.width();
        // Each box starts at the bottom of the one before, so the third begins two text heights
        // below the top of the plot.
        legends.push_back({hit, {QPointF(left, legends.empty() ? box.top() : legends.back().Box.bottom()), size}});
    }
    return legends;
}

void DrawHitLegends(Plot& plot)
{
    for (const auto& [hit, box] : HitLegends(plot.Box())) {
        plot.Target.FillRect(box, plot.Ink[PlotColor::PatternBackground]);
        plot.Target.PlotTextOut(box.topLeft(), HitLegendText(SMHits[hit]),
                                RulerStyle().Colored(ToQColor(SMHits[hit].ListColor)));
        // Has to happen before DrawMatchZoom calls DrawLabels, so that the legend's place is known
        // when the labels are drawn.
        plot.Labels.Reserve(box);
    }
}

} // namespace

const CountArray& MatchView::Counts() const
{
    // The counts that the panes work on: the residual as soon as there is one, else the work
    // counts.
    return Residual.empty() ? WorkCounts : Residual;
}

void DrawMatchZoom(Surface& surface, const MatchView& view)
{
    Plot plot{.Target = surface, .Map = ZoomPaneMap(surface.Bounds()), .Options = {.Labels = !view.LineDrag}};
    PaintPatternBack(plot, WindowColors.PatternFade);
    // The background is already painted here, so a pane without a scan or a valid map is still
    // filled.
    if (ScanCount() == 0 || !plot.Map.Valid())
        return;
    if (SMState.SpotlightOn && SMHits.Has(SMHitIndex))
        DrawStickBands(plot, VisibleSticks(plot, SMHits[SMHitIndex]), SMState.SpotWidth);
    DrawPatternGrid(plot, PlotState.GridMode);
    DrawPatterns(plot, view, StickView::MatchPane);
    if (CalibSet.ReflKind >= ReflContent::Structure)
        DrawReflectionMarks(plot);
    DrawZoomHits(plot, view);
    DrawCardLines(plot, SMState.ApplyLineScaling ? CardMatch::Applied : CardMatch::Ignored);
    DrawHitLegends(plot);
    plot.DrawLabels();
}

int HitAtLegend(const QRectF& box, QPointF place)
{
    // Boxes are tried from the top down; 0 can mean no legend because hits are numbered from 1.
    for (const HitLegend& legend : HitLegends(box)) {
        if (legend.Box.contains(place))
            return legend.Hit;
    }
    return 0;
}

PlotMap MatchOverviewMap(const QRectF& box, const MatchView& view)
{
    return {box,
            {view.SMRangeStart, CurrentScan.EndAngle, 0, GetFullScale()},
            PlotState.IntensityScale,
            PlotState.ZeroShift};
}

void DrawMatchOverview(Surface& surface, const MatchView& view)
{
    Plot plot{.Target = surface, .Map = MatchOverviewMap(surface.Bounds(), view)};
    PaintPatternBack(plot, WindowColors.TopFade);
    if (ScanCount() == 0 || !plot.Map.Valid())
        return;
    DrawPatterns(plot, view, StickView::MatchOverview);
    for (int hit = 1; hit <= SMHits.Count(); ++hit) {
        // Unlike in the zoom pane, the selected hit keeps its list colour and its turn in the
        // list, so later hits may cover its sticks.
        if (SMHits[hit].Checked || hit == SMHitIndex)
            DrawHitSticks(plot, SMHits[hit], ToQColor(SMHits[hit].ListColor));
    }
}

} // namespace kelo
