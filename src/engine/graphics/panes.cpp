/*
 * Draws the overview pane and the zoom pane from the shared plot state, and writes back what the
 * mouse needs to pick things. Both panes paint their ground first and then the layers, where a
 * later layer covers an earlier one. DrawZoomPane goes through PaintZoomWindow, which guards
 * DrawZoomLayers against errors and pauses after one. Layers only collect their labels in the
 * plot; these are placed together once all reservations are known. The map that a pane returns is
 * what the rulers and StorePickPositions have to be given, so that they agree with the picture.
 */
#include "engine/graphics/panes.h"

#include "engine/core/errorhandler.h"
#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/layers/backgroundlayer.h"
#include "engine/graphics/layers/cardsticks.h"
#include "engine/graphics/layers/fittedprofiles.h"
#include "engine/graphics/layers/overlaysticks.h"
#include "engine/graphics/layers/paintedareas.h"
#include "engine/graphics/layers/peakmarkers.h"
#include "engine/graphics/layers/reflectionmarks.h"
#include "engine/graphics/layers/scancurves.h"
#include "engine/graphics/layers/scanpair.h"
#include "engine/graphics/layers/standardline.h"
#include "engine/graphics/layers/wholefitlayer.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "platform/convert.h"

#include <QDeadlineTimer>

namespace kelo {
namespace {

// A default-constructed timer has already expired, so the first drawing goes ahead. All callers of
// PaintZoomWindow share it: a fault in one plot holds up the others too.
QDeadlineTimer PauseAfterFault;
const WorkData resetPause{PauseAfterFault};

/// A panel of a page that shows one overlaid scan has nothing that belongs to the current pattern.
bool ShowsCurrentPattern(const Plot& plot)
{
    return plot.Options.PageScan < 2;
}

void DrawCurves(const Plot& plot)
{
    if (plot.Options.Grid)
        DrawPatternGrid(plot, PlotState.GridMode);
    DrawScans(plot);
    if (PlotState.DifferenceView && ShowsCurrentPattern(plot))
        DrawDifferenceCurve(plot);
    // The sum and the difference combine scans, so a panel for a single scan (PageScan not 0)
    // leaves them out.
    if (PlotState.ScanSumOn && plot.Options.PageScan == 0)
        DrawCombinedCurve(plot, Combination::Sum);
    if (PlotState.ScanDiffOn && plot.Options.PageScan == 0)
        DrawCombinedCurve(plot, Combination::Difference);
}

void DrawResults(Plot& plot)
{
    if (ShowsCurrentPattern(plot)) {
        if (!BackgroundPoints.Empty())
            DrawBackground(plot);
        DrawPaintedAreas(plot);
    }
    // Outside the condition above, so panels of overlaid scans get their profiles too.
    DrawFittedProfiles(plot);
    if (StressSet.StressFitted && StressSet.ParabolicFit)
        DrawPeakTopParabolas(plot);
}

void DrawMarks(Plot& plot)
{
    if (PlotState.ShowLayers.Peaks)
        DrawPeakMarkers(plot);
    DrawStandardLine(plot);
    if (!plot.Options.Reflections || ScanOutsideView(plot.Map))
        return;
    // Reserving only notes the box; it takes effect when DrawLabels places the labels. The band
    // itself is drawn after the reflection marks and so lies over them.
    if (DeviationBandShown(plot.Map))
        plot.Labels.Reserve(DeviationBandBox(plot));
    DrawReflectionMarks(plot);
    if (DeviationBandShown(plot.Map))
        DrawDeviationBand(plot);
}

void Store(std::optional<QPointF> position, int& x, int& y)
{
    // A missing position is told by x alone; the 0 in y has no meaning then.
    x = position ? ClampToInt(position->x()) : MarkerNotDrawn;
    y = position ? ClampToInt(position->y()) : 0;
}

} // namespace

PlotMap DrawFullPane(Surface& surface, const QRectF& box, const PlotOptions& options)
{
    Plot plot{.Target = surface, .Map = FullPaneMap(box), .Options = options};
    // The ground comes before the check, so a pane without scans is still painted and does not
    // keep an old picture.
    PaintPatternBack(plot, WindowColors.TopFade);
    if (ScanCount() == 0 || !plot.Map.Valid())
        return plot.Map;

    const ClipScope clip(surface, box);
    {
        // Scans count from 1. The inner block ends the batch before the peak and reference lines
        // are drawn over the outlines.
        std::vector<int> scans;
        for (int scan = 1; scan <= ScanCount(); ++scan) {
            if (scan != options.SkippedScan)
                scans.push_back(scan);
        }
        const CurveBatch batch(surface);
        DrawScanOutlines(plot, scans);
    }
    if (Prefs.PeaksInFullPane) {
        if (PlotState.ShowLayers.Peaks)
            DrawPeakLines(plot);
        DrawRefOverlays(plot, StickView::Overview);
    }
    return plot.Map;
}

OverviewLook CurrentOverviewLook()
{
    OverviewLook look{.Plot = PlotState, .FullScale = GetFullScale(), .From = OverallStart, .To = OverallEnd};
    // The view is blanked because the defaulted comparison of OverviewLook looks at the whole
    // record: two looks that differ only in the view must come out equal.
    look.Plot.View() = {};
    return look;
}

PlotMap DrawZoomPane(Surface& surface, const QRectF& box, const PlotOptions& options)
{
    Plot plot{.Target = surface, .Map = ZoomPaneMap(box), .Options = options};
    PaintPatternBack(plot, WindowColors.PatternFade);
    // After a fault, or during the pause that follows it, the ground stays without card lines, and
    // the map is returned all the same.
    if (PaintZoomWindow(plot))
        DrawCardLines(plot);
    return plot.Map;
}

void DrawZoomMargins(Surface& surface, const PlotMap& map)
{
    PaintXRuler(surface, map, map.Box().bottom());
    PaintRulerText(surface, {0, map.Box().top(), CaptionStripWidth, map.Box().height()}, IntensityCaption());
    if (MainLayout.ShowYAxis)
        PaintYRuler(surface, map, map.Box().left());
}

void DrawZoomLayers(Plot& plot)
{
    if (ScanCount() == 0 || !plot.Map.Valid())
        return;
    const bool patternShown = PlotState.ShowLayers.Pattern;
    {
        // The clip ends with this block, so the labels and info boxes below are not cut by it.
        const ClipScope clip(plot.Target, plot.Box());
        if (plot.Options.Sticks)
            DrawSpotlight(plot);
        if (patternShown)
            DrawCurves(plot);
        // Results belong to the current scan, so they go when it lies outside the view, while the
        // curves of other scans may still show.
        if (patternShown && !ScanOutsideView(plot.Map))
            DrawResults(plot);
        if (ShowsCurrentPattern(plot))
            DrawMarks(plot);
        if (plot.Options.Sticks)
            DrawRefOverlays(plot, StickView::ZoomPane);
        if (ShowsCurrentPattern(plot) && WholeFitLayerShown(false))
            DrawWholeFitLayer(plot);
    }
    // All reservations must be made before DrawLabels, which places the labels and then empties
    // the list.
    for (const QRectF& covered : plot.Options.Covered)
        plot.Labels.Reserve(covered);
    const bool infoBoxes =
        patternShown && ShowsCurrentPattern(plot) && plot.Options.InfoBoxes && PeakHeader.PaintLabels;
    if (infoBoxes) {
        for (const QRectF& box : PaintedPeakBoxPlaces(plot))
            plot.Labels.Reserve(box);
    }
    plot.DrawLabels();
    // Drawn last, on the places kept free for them above, so that no label covers a box.
    if (infoBoxes)
        DrawPaintedPeakBoxes(plot);
}

bool PaintZoomWindow(Plot& plot)
{
    using namespace std::chrono_literals;
    // True both in the five seconds after a fault and while a drawing is under way, so a repaint
    // from inside the error report returns here and does not recurse.
    if (!PauseAfterFault.hasExpired())
        return false;
    // Set first: reporting the error lets the windows repaint.
    PauseAfterFault = QDeadlineTimer::Forever;
    const bool drawn = Guarded("zoo", [&plot] { DrawZoomLayers(plot); });
    // Success puts back an expired timer, so the next repaint draws at once; a failure blocks
    // drawing for five seconds.
    PauseAfterFault = drawn ? QDeadlineTimer() : QDeadlineTimer(5s);
    return drawn;
}

void StorePickPositions(const PlotMap& map)
{
    // What the pane does not draw, the mouse cannot pick, nor erase out of sight.
    const bool peaksShown = PlotState.ShowLayers.Peaks;
    const bool resultsShown = PlotState.ShowLayers.Pattern && !ScanOutsideView(map);
    for (PeakRec& peak : PeakList) {
        const bool marked = peaksShown && PeakMarked(peak);
        // A peak is lifted by the offset of its own scan, whereas background points and profiles
        // below take that of the current scan. These must match the drawn layers, or the mouse
        // would pick beside the marks.
        const auto top = marked ? PeakMarkerAt(map, peak, ShownCountOffset(PeakScan(peak))) : std::nullopt;
        Store(top, peak.MarkerX, peak.MarkerY);
    }
    // Background points are numbered from 1, so the last number is Count() itself.
    for (int number = 1; number <= BackgroundPoints.Count(); ++number) {
        const auto centre = resultsShown ? BackgroundPointAt(map, number, CurrentScan.CountOffset) : std::nullopt;
        Store(centre, BackgroundPoints[number].MarkerX, BackgroundPoints[number].MarkerY);
    }
    for (FitProfileRec& profile : FitProfile) {
        // Profiles out of sight are stored as not drawn, which also overwrites handles left from
        // an earlier view.
        const auto top = resultsShown ? ProfileMarkerAt(map, profile, CurrentScan.CountOffset) : std::nullopt;
        Store(top, profile.HandleX, profile.HandleY);
    }

    const QSize box = PaintBoxSize().toSize();
    PeakHeader.LabelBoxWidth = box.width();
    PeakHeader.LabelBoxHeight = box.height();
}

bool RepairPlotSettings()
{
    // These two checks need no scans, so they run even when nothing is loaded.
    CheckDispersiveSettings();
    CheckMarkerSettings();
    if (ScanCount() == 0)
        return false;
    // The view is repaired first because the choice of the unit below depends on its limits.
    PlotState.View() = UsableView(PlotState.View(), PlotState.IntensityScale);
    const XUnit unit = UsableXUnit(PlotState.XAxisUnit, PlotState.ViewFrom, PlotState.ViewTo);
    // The exchange stores the new unit and yields the old one, so the result is true just when the
    // unit has changed.
    return std::exchange(PlotState.XAxisUnit, unit) != unit;
}

} // namespace kelo
