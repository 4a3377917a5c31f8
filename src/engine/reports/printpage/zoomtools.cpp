/*
 * Turns presses into drags that make, change, move or delete the two kinds of enlargement.
 * Existing ones are tested first, from the highest number down, and a new band starts only where
 * none was hit. Finish runs at the release, so it holds copies of the pane and the page size, and
 * finds an existing zoom by its number. A picture in the picture gathers its frame and its range
 * in m_zoom over separate drags, and AddIfComplete adds it to the list when both are there.
 */
#include "engine/reports/printpage/zoomtools.h"

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/scans.h"
#include "engine/reports/printpage/strings.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/convert.h"

namespace kelo {
namespace {

constexpr double SmallestDrag = 60;

bool IsDragged(const QRectF& band)
{
    // Both sides must reach the limit, so a click or a thin sliver does not count.
    return band.width() >= SmallestDrag && band.height() >= SmallestDrag;
}

/// The pane under the point, or 0.
int FindPlotPane(const PageGeometry& page, QPointF point)
{
    for (int pane = 1; pane <= page.Panes.Count(); ++pane) {
        if (page.Panes[pane].Box().contains(point))
            return pane;
    }
    return 0;
}

PageDrag::Rule StretchedWithin(const QRectF& area)
{
    // The pointer is clamped before the band is stretched, so the band stops at the edge when the
    // mouse leaves the area. The area is copied because the rule outlives this call.
    return [area](QRectF band, QPointF pointer) { return Stretched(band, ClampedTo(area, pointer)); };
}

ViewRange RangeOf(const QRectF& band, const PlotMap& pane)
{
    // Page places grow downwards, so the bottom of the band gives the low counts. The band has to
    // be normalized, or the ends of the range are swapped.
    return {float(pane.AngleAt(band.left())), float(pane.AngleAt(band.right())),
            ClampToInt(pane.CountsAt(band.bottom())), ClampToInt(pane.CountsAt(band.top()))};
}

/// A range that is worth enlarging takes at most half the pane, and has enough points for a curve.
bool SuitsZoom(const QRectF& band, const PlotMap& pane, int fewestSteps)
{
    // With a step size of 0.02, ten steps ask for a range at least 0.2 wide.
    return band.width() <= pane.Box().width() / 2 &&
           RangeOf(band, pane).ViewWidth() >= fewestSteps * CurrentScan.StepSize;
}

void AddVipZoom(const QRectF& band, int pane, const PlotMap& map, PageLayoutKind layout)
{
    constexpr double LowestBox = 300;
    constexpr int FewestSteps = 10;
    // A band that is too small is dropped without a sound, like a stray click, while one that fits
    // no zoom beeps.
    if (band.width() < SmallestDrag || band.height() < LowestBox)
        return;
    if (!SuitsZoom(band, map, FewestSteps))
        return Beep();

    const ViewRange range = RangeOf(band, map);
    // In the layouts after SplitPlot the pane's number serves as the scan's number. In the others
    // the scale is taken over all scans.
    const bool paneOfOneScan = layout > PageLayoutKind::SplitPlot;
    const int scale =
        ScanPlotScale(paneOfOneScan ? pane : 1, paneOfOneScan ? pane : ScanCount(), range.ViewFrom, range.ViewTo);
    // A band whose top lies at 5000 counts over a scale of 1000 is magnified 5 times, and one
    // whose top lies at 800 stays at 1. The inner limit keeps the division from meeting a scale of
    // 0.
    VipZooms.Add({.Layout = layout,
                  .Pane = pane,
                  .HeightFraction = float(band.height() / map.Box().height()),
                  .Magnification = std::max(float(range.ViewHi) / float(std::max(scale, 1)), 1.F),
                  .From = range.ViewFrom,
                  .To = range.ViewTo});
}

void StepVipZoom(VipZoom& zoom, bool less)
{
    constexpr float Highest = 1000;
    if (less && zoom.Magnification > 1)
        zoom.Magnification = std::max(zoom.Magnification * 0.95F, 1.F);
    else if (zoom.Magnification < Highest)
        zoom.Magnification = std::min(zoom.Magnification * 1.05F, Highest);
    else
        Beep();
}

/// Whether the band made a frame; says why not.
bool SetFrame(PipZoom& zoom, const QRectF& band, QSizeF page)
{
    constexpr double SmallestShare = 0.15; // of the page
    constexpr double Rounding = 1;         // twips, that a frame may lose in being stored
    if (!IsDragged(band))
        return false;
    const QRectF frame = band & QRectF(QPointF(), page);
    // On a page 12240 twips wide a frame needs 1836, less the one twip of rounding. Without that
    // twip, a frame exactly at the limit could be refused when it is merely moved, since a move
    // passes through here too.
    if (frame.width() + Rounding < SmallestShare * page.width() ||
        frame.height() + Rounding < SmallestShare * page.height()) {
        ShowMsg(GetResText(Str::ImageBoxUnfit) + '\n' + Str::HowToDragZoomRange, Msg::Information);
        return false;
    }
    // Nothing is written before the band has passed, so a refused one leaves the former frame as
    // it was. Shares of the page let the frame follow a change of paper.
    zoom.X = float(frame.x() / page.width());
    zoom.Y = float(frame.y() / page.height());
    zoom.Width = float(frame.width() / page.width());
    zoom.Height = float(frame.height() / page.height());
    return true;
}

MaybeDrag HitPipZoom(const PagePress& press, const PageGeometry& page)
{
    // A press with a modifier key skips the finished pictures, so a range can be dragged out with
    // Ctrl even beneath one.
    for (int number = PipZooms.Count(); number > 0 && press.Plain(); --number) {
        const QRectF frame = PipFramePlace(page, PipZooms[number]);
        if (!LayoutHasItem(PipZooms[number].Layout, page.Layout) || !frame.contains(press.At))
            continue;
        // Without a rule the band stays on the frame, and the picture is removed at the release. A
        // drag cancelled before that leaves it in place.
        if (press.Right())
            return PageDrag{frame, {}, [number](const QRectF&) { PipZooms.Remove(number); }};
        return PageDrag{frame, CarriedWithin(page.Size, frame, press.At),
                        [number, size = page.Size](const QRectF& band) { SetFrame(PipZooms[number], band, size); }};
    }
    return {};
}

} // namespace

MaybeDrag BeginVipZoom(const PagePress& press, const PageGeometry& page)
{
    for (int number = VipZooms.Count(); number > 0; --number) {
        const auto box = RangeMarkPlace(page, VipZooms[number]);
        if (!box || !box->contains(press.At))
            continue;
        if (press.Right() && press.Plain())
            return PageDrag{*box, {}, [number](const QRectF&) { VipZooms.Remove(number); }};
        return PageDrag{*box, {}, [=](const QRectF&) { StepVipZoom(VipZooms[number], press.Ctrl()); }};
    }

    const int pane = FindPlotPane(page, press.At);
    if (pane == 0 || !press.Left())
        return {};
    const PlotMap& map = page.Panes[pane];
    // The band stands on the bottom of the pane, so its height alone tells how tall the
    // enlargement is to be. The pane is copied, as a redraw may replace the page geometry before
    // the release.
    return PageDrag{
        {QPointF(press.At.x(), map.Box().bottom()), press.At},
        StretchedWithin(map.Box()),
        [pane, map, layout = page.Layout](const QRectF& band) { AddVipZoom(band.normalized(), pane, map, layout); }};
}

MaybeDrag PipTool::Begin(const PagePress& press, const PageGeometry& page)
{
    if (MaybeDrag hit = HitPipZoom(press, page))
        return hit;
    // Set by both drags, so the layout of the last one before completion is what gets stored.
    m_zoom.Layout = page.Layout;
    const QRectF start(press.At, press.At);
    // A frame may be drawn anywhere and is cut to the page later. A range needs a pane, whose
    // scales turn the band into angles and counts.
    if (!press.Ctrl() && !press.Right())
        return PageDrag{start, Stretched,
                        [this, size = page.Size](const QRectF& band) { PlacePipFrame(band.normalized(), size); }};

    const int pane = FindPlotPane(page, press.At);
    if (pane == 0)
        return {};
    const PlotMap& map = page.Panes[pane];
    return PageDrag{start, StretchedWithin(map.Box()),
                    [this, pane, map](const QRectF& band) { SetPipRange(band.normalized(), pane, map); }};
}

std::optional<QRectF> PipTool::PendingFrame(const PageGeometry& page) const
{
    return m_hasFrame ? std::optional(PipFramePlace(page, m_zoom)) : std::nullopt;
}

std::optional<QRectF> PipTool::PendingRange(const PageGeometry& page) const
{
    return m_hasRange ? PipRangePlace(page, m_zoom) : std::nullopt;
}

void PipTool::PlacePipFrame(const QRectF& band, QSizeF page)
{
    // A refused second attempt does not undo a frame that was accepted before.
    m_hasFrame |= SetFrame(m_zoom, band, page);
    AddIfComplete();
}

void PipTool::SetPipRange(const QRectF& band, int pane, const PlotMap& map)
{
    constexpr int FewestSteps = 30;
    constexpr int FewestCounts = 20;
    constexpr double HighestShare = 0.8; // of the pane
    if (!IsDragged(band))
        return;
    const ViewRange range = RangeOf(band, map);
    // Beyond the limits of SuitsZoom, the band may take at most 80 percent of the pane's height
    // and must span 20 counts. A refusal leaves an earlier range untouched.
    if (!SuitsZoom(band, map, FewestSteps) || band.height() > HighestShare * map.Box().height() ||
        range.ViewHi - range.ViewLo < FewestCounts)
        return Beep();

    m_zoom.Pane = pane;
    m_zoom.From = range.ViewFrom;
    m_zoom.To = range.ViewTo;
    m_zoom.CountsLow = range.ViewLo;
    m_zoom.CountsHigh = range.ViewHi;
    m_hasRange = true;
    AddIfComplete();
}

void PipTool::AddIfComplete()
{
    if (!m_hasFrame || !m_hasRange)
        return;
    PipZooms.Add(m_zoom);
    // Only the two flags are reset. The old values in m_zoom do no harm, because both halves must
    // be set again before the next picture is added.
    DropPending();
}

} // namespace kelo
