/*
 * Works out where zooms lie on a drawn page and stores a page's geometry in the global state that
 * later code reads. StorePageGeometry copies panes, strips, label boxes and the note's box, then
 * has the page items measured at the page's scale. The place functions only read the page and the
 * zoom, so they serve before anything has been stored.
 */
#include "engine/graphics/page/pagegeometry.h"

#include "engine/graphics/page/pageitems.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "platform/convert.h"

namespace kelo {
namespace {

void StorePanes(const PageGeometry& page)
{
    PlotPanes.Clear();
    for (const PlotMap& pane : page.Panes) {
        const ViewRange& view = pane.View();
        PlotPanes.Add({ToInt(pane.Box().top()), ToInt(pane.Box().height()), view.ViewFrom, view.ViewTo,
                       float(view.ViewLo), float(view.ViewHi)});
    }
    // A zoom that has no place on this page gets zeros, so that it does not keep the place it had
    // on an earlier one.
    for (VipZoom& zoom : VipZooms) {
        const QRect box = RangeMarkPlace(page, zoom).value_or(QRectF()).toRect();
        zoom.Top = box.top();
        zoom.Left = box.left();
        zoom.Width = box.width();
    }
}

void StoreStrips(const PageGeometry& page)
{
    // The count becomes the number of strips really drawn: if 6 were wanted and 4 fitted, 4 are
    // wanted from now on.
    PrintLayout.SplitCount = page.Panes.Count();
    PrintLayout.SplitStripsValid = true;
    // Entry 0 describes the whole set: the gap, and in Height the number of strips. StripHeights
    // in the layouts uses the stored shares only while that number equals its own count.
    PrintLayout.SplitStrips[0] = {float(page.StripGap), page.Panes.Count()};
    for (int strip = 1; strip <= page.Panes.Count(); ++strip) {
        const double height = page.Panes[strip].Box().height();
        PrintLayout.SplitStrips.at(strip) = {float(height / page.PageRect.height()), ToInt(height)};
    }
}

void StoreLabels(const PageGeometry& page)
{
    // One entry more than there are scans lets the scan number be the index. Scans without a label
    // on the page get an empty box rather than an old one.
    LabelBlocks.resize(ScanCount() + 1);
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        const auto label = page.ScanLabels.find(scan);
        const QRectF box = label == page.ScanLabels.end() ? QRectF() : label->second;
        LabelBlocks[scan] = {ToInt(box.left()),
                             ToInt(box.top()),
                             ToInt(box.width()),
                             ToInt(box.height()),
                             float(box.left() / page.Size.width()),
                             float(box.top() / page.Size.height())};
    }
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        const auto entry = page.LegendEntries.find(overlay);
        RefOverlay[overlay].LegendBox = entry == page.LegendEntries.end() ? QRect() : entry->second.toRect();
    }
    PrintLayout.NoteBoxRect = page.NoteBox.toRect();
}

} // namespace

bool LayoutHasItem(PageLayoutKind madeIn, PageLayoutKind layout)
{
    // The single plot with and without ribbons share their items; each other layout shows only its
    // own. A zoom made in OnePlot also appears in OnePlotRibbons, but one made in Individual does
    // not appear in IndividualRibbons.
    return layout < PageLayoutKind::SplitPlot ? madeIn < PageLayoutKind::SplitPlot : madeIn == layout;
}

std::optional<QRectF> RangeMarkPlace(const PageGeometry& page, const VipZoom& zoom)
{
    if (!LayoutHasItem(zoom.Layout, page.Layout) || !page.Panes.Has(zoom.Pane))
        return {};
    const PlotMap& pane = page.Panes[zoom.Pane];
    // The range must lie wholly in the pane's view: a zoom from 30 to 40 has no place in a view
    // from 35 to 60.
    if (zoom.From < pane.View().ViewFrom || zoom.To > pane.View().ViewTo)
        return {};
    const double bottom = pane.Box().bottom();
    return QRectF(QPointF(pane.XOf(zoom.From), bottom - zoom.HeightFraction * pane.Box().height()),
                  QPointF(pane.XOf(zoom.To), bottom));
}

QRectF PipFramePlace(const PageGeometry& page, const PipZoom& zoom)
{
    const double width = page.Size.width();
    const double height = page.Size.height();
    return {zoom.X * width, zoom.Y * height, zoom.Width * width, zoom.Height * height};
}

std::optional<QRectF> PipRangePlace(const PageGeometry& page, const PipZoom& zoom)
{
    if (!page.Panes.Has(zoom.Pane))
        return {};
    const PlotMap& pane = page.Panes[zoom.Pane];
    // The upper edge is never taken below 10 counts nor the lower below 0, so a range of 0 to 0
    // still spans 10 counts.
    return QRectF(QPointF(pane.XOf(zoom.From), pane.YOf(std::max(zoom.CountsHigh, 10))),
                  QPointF(pane.XOf(zoom.To), pane.YOf(std::max(zoom.CountsLow, 0))));
}

void StorePageGeometry(const PageGeometry& page)
{
    // An empty page leaves the stored state as it was, and StoreLabels can divide by the size.
    if (page.Size.isEmpty())
        return;
    StorePanes(page);
    // Other layouts leave the stored strips alone, so their heights are still there when the split
    // view returns.
    if (page.Layout == PageLayoutKind::SplitPlot)
        StoreStrips(page);
    StoreLabels(page);
    MeasurePageItems(PageAnnotations, PageScale::Of(page.PageRect.size()));
}

} // namespace kelo
