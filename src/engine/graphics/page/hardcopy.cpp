/*
 * Draws the complete graph page and brings it to the printer or a preview. DrawHardCopy does the
 * drawing for both, and its PageGeometry tells what found no room. A printed sheet can collect
 * several graphs: PrintGraph leaves the page open and notes the area of each until FeedPage is
 * set, and the preview outlines those already there. SetGraphPage stands apart from this and draws
 * just the zoom view into a box of a page.
 */
#include "engine/graphics/page/hardcopy.h"

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/layers/reflectionmarks.h"
#include "engine/graphics/page/captions.h"
#include "engine/graphics/page/layouts.h"
#include "engine/graphics/page/pageaxes.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/page/pagezooms.h"
#include "engine/graphics/page/printing.h"
#include "engine/graphics/page/stamp.h"
#include "engine/graphics/page/strings.h"
#include "engine/graphics/panes.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/surface/printer.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {
namespace {

void DrawDScales(const GraphPage& page, const std::vector<DScaleMark>& marks)
{
    if (page.Geometry.Layout >= PageLayoutKind::SplitPlot)
        return;
    // A plot over a pane that is already drawn; making it paints no ground, so the curves stay.
    const Plot plot = page.PlotAt(page.Geometry.Panes[1].Box());
    for (const DScaleMark& mark : marks) {
        if (plot.Map.Holds(mark.TwoTheta))
            DrawDScale(plot, plot.Map.YOf(mark.Counts), mark.TwoTheta);
    }
}

void DrawPageGraphOutlines(Surface& surface, const PlotInk& ink)
{
    const TextStyle style{ink.FontOf(10), ink[PlotColor::Foreground]};
    int number = 0;
    for (const SheetGraph& graph : PageGraphs()) {
        // PrintGraph noted the areas as fractions of the sheet, so they fit a preview of any size.
        const QRectF box(PagePoint(surface.Bounds(), graph.Area.left(), graph.Area.top()),
                         PagePoint(surface.Bounds(), graph.Area.right(), graph.Area.bottom()));
        surface.PlotRect(box, {style.Color}, {ink[PlotColor::PatternBackground]});
        surface.PlotTextOut(box.topLeft() + QPointF(90, 30), InAngles(NumText(++number) + '-' + graph.FileName), style);
    }
}

Surface& BeginPrinterGraph(Printer& printer)
{
    constexpr int LeastZoom = 10; // percent
    // With a page in progress the graph joins it. Copies, zoom and ground are set only at the
    // start, since painting the ground again would cover the earlier graphs.
    if (printer.Printing())
        return printer.Page();
    EndGraphPage(); // forgets the graphs of a sheet that a report has taken with it
    printer.SetCopies(PrintLayout.PrintCopies);
    // A zoom below 10 percent counts as not set: 5 prints at 100, while 10 stays 10.
    printer.SetZoom(PrintLayout.PrintZoom < LeastZoom ? 100 : PrintLayout.PrintZoom);
    PaintPageBack(printer.Page(), PlotInk::Page());
    return printer.Page();
}

bool PrintGraph(Printer& printer, const PageExtras& extras, QString& noRoom)
{
    Surface& sheet = BeginPrinterGraph(printer);
    const PageGeometry page = DrawHardCopy(sheet, extras);
    const QRectF area = page.PageRect;
    noRoom = NoRoomText(page);
    // Without a page feed the sheet stays open for further graphs, and it gets its stamp only with
    // the graph that ends it.
    if (PrintPage.FeedPage) {
        DrawPlotStamp(sheet, PlotInk::Page());
        return EndGraphPage();
    }
    // On a sheet 12000 twips wide, an x of 3000 is kept as 0.25.
    const QTransform toFractions = QTransform::fromScale(1 / sheet.SurfaceWidth(), 1 / sheet.SurfaceHeight());
    AddSheetGraph({toFractions.mapRect(area), CurrentScan.FileName});
    return true;
}

constexpr double CurveClearance = 0.02; // of the box's height, between the highest counts and what lies above

/// Where the curves of the zoom view may reach on a page: below the deviation band, if there is one.
QRectF PageZoomCurveBox(const Plot& plot)
{
    QRectF room = plot.Box();
    if (DeviationBandShown(plot.Map))
        room.setTop(DeviationBandBox(plot).bottom());
    // The share is taken from what is left beneath the band: a room 3000 twips high starts 60
    // lower.
    room.setTop(room.top() + CurveClearance * room.height());
    return room;
}

} // namespace

// Also writes the usable layout back into the print settings, whereas DrawHardCopy only draws with
// it.
QString GraphTitle()
{
    PrintLayout.PlotLayout = UsableLayout();
    return LayoutName(PrintLayout.PlotLayout);
}

// The note and the page items are reserved before DrawLayout, because labels placed in the panels
// can no longer give way. What is drawn after the layout lies over it, with the note on top.
PageGeometry DrawHardCopy(Surface& surface, const PageExtras& extras)
{
    GraphPage page(surface, UsableLayout());
    PlaceNoteBox(page);
    for (const QRectF& cover : PageItemCovers(PageAnnotations, surface.Bounds(), surface.Kind(), page.Scale))
        page.Reserve(cover);
    DrawLayout(page);
    DrawDScales(page, extras.DScales);
    DrawRangeMarks(page);
    DrawAnnotations(page);
    DrawPageItems(surface, page.Ink, PageAnnotations, surface.Bounds(), page.Scale);
    DrawNoteBox(page);
    return page.Geometry;
}

// Empty when everything found its place, which PrintHardCopy takes as nothing to report.
QString NoRoomText(const PageGeometry& page)
{
    QStringList parts;
    if (page.ScansLeftOut > 0)
        parts << ResTextSub(Str::NoRoomForScans, NumText(page.ScansLeftOut), NumText(ScanCount()));
    if (page.ScanLabelsLeftOut > 0)
        parts << ResTextSub(Str::NoRoomForScanLabels, NumText(page.ScanLabelsLeftOut), NumText(page.ScanLabelsToShow));
    if (page.PhasesLeftOut > 0)
        parts << ResTextSub(Str::NoRoomForPhases, NumText(page.PhasesLeftOut), NumText(page.PhasesToShow));
    return parts.join(" - ");
}

void PaintPageBack(Surface& surface, const PlotInk& ink)
{
    if (PrintLayout.PrintFade && FadeAllowed(surface, ink)) {
        // These names refer to the stored colours themselves, so a change that KeepFadeVisible
        // makes to them stays in the settings.
        auto& [from, to] = PrintLayout.FadeColors;
        KeepFadeVisible(from, to);
        FillFade(surface, surface.Bounds(), FadeBetween(from, to, PrintLayout.PrintFadeHorizontal));
    } else {
        surface.FillRect(ReachableArea(surface), ink[PlotColor::Background]);
    }
}

PageGeometry DrawPagePreview(Surface& surface, const PageExtras& extras)
{
    const PlotInk ink = PlotInk::Page();
    PaintPageBack(surface, ink);
    // The outlines come before the graph, so that the current one lies over them where they
    // overlap.
    DrawPageGraphOutlines(surface, ink);
    PageGeometry geometry = DrawHardCopy(surface, extras);
    DrawPlotStamp(surface, ink);
    return geometry;
}

bool PrintHardCopy(const PageExtras& extras)
{
    if (!CheckPrinter(PrintLayout.PrintOrientation))
        return false;
    const BusyCursor busy;
    Printer& printer = *CurrentPrinter();
    // Stays false when the drawing fails under Guarded, as the assignment is then never reached.
    bool printed = false;
    QString noRoom;
    Guarded("hcp", [&] { printed = PrintGraph(printer, extras, noRoom); });
    // Half a graph is of no use, but the graphs that were on the sheet before it are.
    if (!printed && PageGraphs().empty())
        printer.KillDoc();
    if (printed && !noRoom.isEmpty())
        ShowStatus(Status::Held, noRoom);
    return printed;
}

PlotMap SetGraphPage(Surface& page, const QRectF& box, const ProfileFilter& starred)
{
    // A box at least half as high as the page keeps the full scale; one of an eighth gives the
    // root of 0.25, so 0.5.
    const PageScale scale{.Y = std::sqrt(std::clamp(2 * box.height() / page.SurfaceHeight(), 0.0, 1.0))};
    Plot plot{page, ZoomPaneMap(box), PlotInk::Page(), {.Grid = false, .InfoBoxes = false}, scale};
    // The page shows the zoom pane's angles, with the intensity axis raised where the highest counts in view would
    // reach into the deviation band or out of the box.
    if (plot.Map.Valid() && ScanCount() > 0) {
        ViewRange view = PlotState.View();
        const double highest = ScanPlotScale(1, ScanCount(), view.ViewFrom, view.ViewTo);
        const double ceiling = PageZoomCurveBox(plot).top();
        // Tells whether the highest counts stay below the ceiling when the axis ends at `top`; y
        // grows downwards, hence >=. It leaves its trial value in view.ViewHi, so that has to be
        // set again after the search.
        const auto fits = [&](int top) {
            view.ViewHi = top;
            return PlotMap(box, view, PlotState.IntensityScale, PlotState.ZeroShift).YOf(highest) >= ceiling;
        };
        const int shown = view.ViewHi;
        if (shown > view.ViewLo && !fits(shown)) {
            // Doubling looks for a top that fits, then halving the gap finds the least one, with
            // `low` never fitting. From 1000, where 2700 is needed, the top goes to 2000 and 4000,
            // and the halving closes in on 2700. Starting from at least 1 lets the doubling grow
            // when the shown top is 0 or negative.
            int low = shown, high = std::max(shown, 1);
            // The top stops at the largest int instead of overflowing, which takes 31 steps from
            // 1. The limit of 40 ends the loop when even that does not fit, and the largest int is
            // then used.
            for (int k = 0; k < 40 && !fits(high); ++k) {
                low = high;
                high = high > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : 2 * high;
            }
            while (high - low > 1) {
                const int middle = low + (high - low) / 2;
                (fits(middle) ? high : low) = middle;
            }
            view.ViewHi = high;
            plot.Map = PlotMap(box, view, PlotState.IntensityScale, PlotState.ZeroShift);
        }
    }
    // Drawn only now, because the curves, stars and axis all take their places from the final map,
    // which the caller gets as well.
    DrawZoomLayers(plot);
    DrawProfileStars(plot, starred);
    DrawXAxis(plot, {.Title = true, .Line = true, .Small = true});
    return plot.Map;
}

} // namespace kelo
