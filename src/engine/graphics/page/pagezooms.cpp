/*
 * Paints magnified ranges and inset pictures over panes that are already laid out. Both take their
 * place from page.Geometry, build a small Plot on that box and let DrawZoomLayers fill it. A range
 * mark keeps the lower end of its pane's scale and derives a new upper end, while an inset brings
 * its own range of counts.
 */
#include "engine/graphics/page/pagezooms.h"

#include "engine/graphics/page/pageaxes.h"
#include "engine/graphics/panes.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

/// A magnification is that much less than its record says, which leaves room above the curve.
constexpr double Headroom = 1.1;

Plot InsetPlot(const GraphPage& page, int pane, const QRectF& box, const ViewRange& view)
{
    // In the layouts up to SplitPlot a pane does not stand for one scan, so PlotAt gets 0 in place
    // of its number.
    const bool paneOfOneScan = page.Geometry.Layout > PageLayoutKind::SplitPlot;
    Plot plot = page.PlotAt(box, view, paneOfOneScan ? pane : 0);
    plot.Options.Grid = plot.Options.Reflections = plot.Options.InfoBoxes = false;
    plot.Scale = PageScale::Of(box.size());
    return plot;
}

void DrawRangeMark(const GraphPage& page, const VipZoom& zoom, const QRectF& box)
{
    const PlotMap& pane = page.Geometry.Panes[zoom.Pane];
    const double factor = zoom.Magnification > 1 ? zoom.Magnification / Headroom : zoom.Magnification;
    // The top count follows from the height of the box and the factor. With a magnification of 5.5
    // the factor is 5; in a pane that reaches 10000 counts, a height fraction of 0.5 gives 0.5 *
    // 10000 / 5 = 1000. The factor must not be zero, which DrawRangeMarks sees to.
    const int top = ClampToInt(zoom.HeightFraction * double(pane.View().ViewHi) / factor, 0, MaxCountCap);
    Plot plot = InsetPlot(page, zoom.Pane, box, {zoom.From, zoom.To, pane.View().ViewLo, top});

    const QColor ground = page.Ink[PlotColor::PatternBackground];
    const QColor line = page.Ink[PlotColor::Pattern];
    // Clears the pane's own curve from the box before the enlarged one is drawn, but spares the
    // lowest row of dots.
    page.Target.FillRect(box.adjusted(0, 0, 0, -page.Target.DotSize()), ground);
    for (const double x : {box.left(), box.right()})
        page.Target.PlotVLine(x, box.top(), box.bottom(), {line, 1, LineStyle::Dot});
    page.Target.PlotHLine(box.top(), box.left(), box.right(), {line});
    DrawZoomLayers(plot);

    const QString label = FormatNum(factor, 1) + 'x';
    const QPointF at(box.center().x(), box.top());
    const TextStyle style{page.Ink.FontOf(page.Scale.ScaledFontSize(6)), page.Ink[PlotColor::Foreground],
                          Qt::AlignCenter};
    // The label is centred on the top line, so this patch interrupts the line behind it.
    page.Target.FillRect(TextBounds(at, label, style).adjusted(-30, 0, 30, 0), ground);
    page.Target.PlotTextOut(at, label, style);
}

void DrawAnnotation(const GraphPage& page, const PipZoom& zoom)
{
    const QRectF frame = PipFramePlace(page.Geometry, zoom);
    DrawFramedBox(page.Target, page.Ink, frame, page.Geometry.UnitScale);

    const double labelHeight =
        PageScale::Of(frame.size()).ScaledFontSize(PrintLayout.PrintFontSize[PrintFont::Scales]) * TwipsPerPoint;
    // The bottom margin holds the labels of the x axis, whose height is reckoned from the size of
    // the frame.
    const QRectF box = frame.adjusted(120, 60, -120, -labelHeight - 120);
    Plot plot = InsetPlot(page, zoom.Pane, box, {zoom.From, zoom.To, zoom.CountsLow, zoom.CountsHigh});
    DrawZoomLayers(plot);
    DrawXAxis(plot, {.Line = true, .Small = true});
}

} // namespace

void DrawRangeMarks(const GraphPage& page)
{
    for (const VipZoom& zoom : VipZooms) {
        if (const auto box = RangeMarkPlace(page.Geometry, zoom); box && zoom.Magnification > 0)
            DrawRangeMark(page, zoom, *box);
    }
}

void DrawAnnotations(const GraphPage& page)
{
    std::vector<PipZoom> shown;
    std::ranges::copy_if(PipZooms, std::back_inserter(shown), [&](const PipZoom& zoom) {
        // The test for the pane is what makes the lookups by zoom.Pane further down valid.
        return LayoutHasItem(zoom.Layout, page.Geometry.Layout) && page.Geometry.Panes.Has(zoom.Pane);
    });
    // All regions first, so that no dotted outline runs across a picture.
    for (const PipZoom& zoom : shown) {
        const std::optional<QRectF> place = PipRangePlace(page.Geometry, zoom);
        if (!place)
            continue;
        // Clipped to the pane. A region wholly outside it gets no outline, though its picture is
        // still drawn.
        const QRectF region = *place & page.Geometry.Panes[zoom.Pane].Box();
        if (!region.isEmpty())
            page.Target.FrameRect(region, {page.Ink[PlotColor::Foreground], 1, LineStyle::Dot});
    }
    for (const PipZoom& zoom : shown)
        DrawAnnotation(page, zoom);
}

} // namespace kelo
