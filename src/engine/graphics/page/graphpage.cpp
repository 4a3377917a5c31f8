/*
 * Keeps what the parts of a graph page share while it is drawn: its geometry, captions, reserved
 * areas and widest axis label. Captions and reservations must be in place before DrawPanel, which
 * passes them to the labels of the marks as it draws. DrawCaptions writes the texts afterwards,
 * over the finished panels. DrawIntensityTitle also belongs after them, because it needs the
 * widest label that they met.
 */
#include "engine/graphics/page/graphpage.h"

#include "engine/graphics/page/pageaxes.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/panes.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/scans.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/convert.h"

namespace kelo {
namespace {

/// A preview or an exported picture is the printed page in another size, and its page unit is in proportion.
PageGeometry EmptyGeometry(const Surface& surface, PageLayoutKind layout)
{
    constexpr QSizeF SmallestArea(1800, 900);
    // A preview half as wide as the page gets 0.5, which halves the margins and every distance
    // that goes through Twips.
    const double proportion =
        surface.Kind() == Medium::Paper ? 1 : surface.SurfaceWidth() / PageSize(PrintLayout.PrintOrientation).width();
    const double unit = TwipsPerUnit() * proportion;
    const QMarginsF margins(PrintLayout.MarginLeft, PrintLayout.MarginTop, PrintLayout.MarginRight,
                            PrintLayout.MarginBottom);
    const QRectF area = surface.Bounds().marginsRemoved(margins * unit);
    // Wide margins can leave little or nothing, so the area is held to a least size and may then
    // reach beyond the surface.
    return {surface.Size(), layout, unit, QRectF(area.topLeft(), area.size().expandedTo(SmallestArea))};
}

bool HasRibbons(PageLayoutKind layout)
{
    return layout == PageLayoutKind::OnePlotRibbons || layout == PageLayoutKind::IndividualRibbons;
}

/// Each of several panels can be scaled to what it shows.
ViewRange PanelView(PageLayoutKind layout, ViewRange view, int scan)
{
    // The comparison relies on the order of the enumerators: SplitPlot and those after it are the
    // layouts with several panels.
    if (layout < PageLayoutKind::SplitPlot || !PrintLayout.AnnotateFlags[PrintItem::AutoYScaling])
        return view;
    // A panel of one scan ignores the scan offsets; one that shows all scans has to leave room for
    // them.
    view.ViewHi = scan == 0 ? ScanPlotScale(1, ScanCount(), view.ViewFrom, view.ViewTo)
                            : ScanPlotScale(scan, scan, view.ViewFrom, view.ViewTo, ScanOffsets::Ignored);
    // Keeps the range from being empty or reversed: 500 to 300 becomes 0 to 300.
    if (view.ViewLo >= view.ViewHi)
        view.ViewLo = 0;
    return view;
}

} // namespace

// Scale is computed from Area(), which reads Geometry, so Geometry has to stay declared before
// Scale in the class.
GraphPage::GraphPage(Surface& surface, PageLayoutKind layout)
    : Target(surface), Geometry(EmptyGeometry(surface, layout)), Scale(PageScale::Of(Area().size()))
{
    if (PrintLayout.WatermarkOn && surface.Kind() == Medium::Paper)
        m_watermark.emplace().Draw(surface);
}

int GraphPage::Gap(PrintGap gap) const
{
    return ToInt(Twips(PrintLayout.PrintGaps[gap]) * Scale.Y);
}

int GraphPage::LabelRoom(PrintFont font) const
{
    // At 10 points and a full scale this is 22 * 10 + 90 = 310 twips.
    return ToInt(22 * FontOf(font).Points + 90 * Scale.Y);
}

Font GraphPage::FontOf(PrintFont font) const
{
    return Ink.FontOf(Scale.ScaledFontSize(PrintLayout.PrintFontSize[font]));
}

Plot GraphPage::PlotAt(const QRectF& box, const ViewRange& view, int scan) const
{
    const PlotOptions options{.Sticks = !HasRibbons(Geometry.Layout),
                              .InfoBoxes = Geometry.Layout < PageLayoutKind::SplitPlot,
                              .PageScan = scan};
    return {Target, {box, view, PlotState.IntensityScale, PlotState.ZeroShift}, Ink, options, Scale};
}

// The map joins the panes first, and all areas to avoid are reserved before DrawZoomLayers runs.
// The frame follows the layers so that these do not paint over it.
Plot GraphPage::DrawPanel(const QRectF& box, const ViewRange& view, int scan)
{
    Plot plot = PlotAt(box, PanelView(Geometry.Layout, view, scan), scan);
    Geometry.Panes.Add(plot.Map);
    for (const PlacedText& caption : m_captions)
        plot.Labels.Reserve(caption.Box);
    for (const QRectF& reserved : m_reserved)
        plot.Labels.Reserve(reserved);
    for (const VipZoom& zoom : VipZooms) {
        if (const auto covered = RangeMarkPlace(Geometry, zoom))
            plot.Labels.Reserve(*covered);
    }
    DrawGround(plot, WindowColors.PatternFade);
    DrawZoomLayers(plot);
    DrawFrame(plot);
    m_widestLabel = std::max(m_widestLabel, DrawIntensityAxis(plot));
    return plot;
}

void GraphPage::DrawGround(const Plot& plot, bool faded) const
{
    PaintPatternBack(plot, faded);
    // The ground has just covered the watermark that the constructor drew over the whole sheet, so
    // it is drawn again, clipped to this panel.
    if (m_watermark) {
        const ClipScope clip(Target, plot.Box());
        m_watermark->Draw(Target);
    }
}

void GraphPage::DrawFrame(const Plot& plot) const
{
    Target.FrameRect(plot.Box(), plot.PenOf(Ink[PlotColor::Foreground], PrintPen::Frame));
}

void GraphPage::DrawIntensityTitle(const QRectF& box) const
{
    kelo::DrawIntensityTitle(PlotAt(box), m_widestLabel);
}

void GraphPage::AddCaptions(const std::vector<PlacedText>& captions)
{
    m_captions.insert(m_captions.end(), captions.begin(), captions.end());
}

void GraphPage::DrawCaptions() const
{
    // Inside a panel a caption stands on a patch of the panel's ground, which leaves the frame whole.
    const bool plainGround = !(WindowColors.PatternFade && FadeAllowed(Target, Ink));
    for (const PlacedText& caption : m_captions) {
        for (const PlotMap& pane : Geometry.Panes) {
            // The patch is the caption widened by 15 twips, cut to the inside of the pane. A
            // caption outside the pane gives an empty one, and nothing is filled. On a faded
            // ground a patch of one colour would stand out, so none is drawn there.
            const QRectF patch = caption.Box.adjusted(-15, 0, 15, 0) & pane.Box().adjusted(15, 15, -15, -15);
            if (plainGround && !patch.isEmpty())
                Target.FillRect(patch, Ink[PlotColor::PatternBackground]);
        }
        Target.PlotTextOut(caption.Box.topLeft(), caption.Text, caption.Style);
    }
}

} // namespace kelo
