/*
 * Implements the tools that choose what the plot shows: zooming and panning in the zoom pane,
 * moving or drawing the view box in the overview, and placing the magnifier. A gesture builds up
 * in the tool's members from Press() through Drag(), and Release() takes it out and acts on it.
 * Zooms made with a band, a Shift-click or a double click end in ShowPanTip(), while dragging the
 * view box changes PlotState.View() at once.
 */
#include "gui/mainwindow/tools/viewtools.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/magnifier.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/surface.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/pointer.h"
#include "gui/mainwindow/tools/strings.h"
#include "platform/convert.h"

namespace kelo {

namespace {

constexpr int ClickSlack = 90;       // twips that the mouse may move in a click
constexpr int MarkerClearance = 300; // twips below the pane's top, within which no vertical marker shows

/// Shift changes between a free box and a band that stands on the axis.
bool BandReachesAxis(const PaneMouse& mouse)
{
    // Any held modifier reverses the preference. With the preference on, no key gives the band and
    // a held key gives the free box; with it off, the other way round.
    return Prefs.RubberbandToAxis != bool(mouse.Keys);
}

QLine BandOf(const PaneMouse& mouse, QSize pane)
{
    return {{mouse.Down.x(), BandReachesAxis(mouse) ? pane.height() : mouse.Down.y()}, mouse.At};
}

/// The whole width of the pane: below the click for the left button, above it for the right one.
QLine LevelBox(const PaneMouse& mouse, QSize pane)
{
    // In a pane of 6000 by 4000, a left click at height 1000 gives a box from 1000 down to 4000,
    // so the click becomes the top of the view. A right click gives 1000 up to 0, and the click
    // becomes the bottom.
    return {0, mouse.At.y(), pane.width(), mouse.Left() ? pane.height() : 0};
}

bool IsClick(const PaneMouse& mouse)
{
    return std::abs(mouse.Travel().x()) < ClickSlack && std::abs(mouse.Travel().y()) < ClickSlack;
}

void ShowPanTip(bool zoomed)
{
    if (zoomed && (MainLayout.HidePatternPane || ViewBoxRect()))
        ShowStatus(Status::Plain, Str::PanAndZoomTip);
}

void ZoomTo(QLine box)
{
    ShowPanTip(ZoomToRect(box.p1(), box.p2()));
}

DragMode DragModeOf(Qt::KeyboardModifiers keys)
{
    // The keys must match exactly, so Shift and Control together give the plain mode.
    return keys == Qt::ShiftModifier     ? DragMode::Fast
           : keys == Qt::ControlModifier ? DragMode::AngleZoom
                                         : DragMode::Plain;
}

bool GrabsViewBox(const PaneMouse& mouse)
{
    const auto box = ViewBoxRect();
    const auto [x, y] = mouse.At;
    // The box runs from its lower left to its upper right corner, so y2 is above y1. A box of half
    // the pane's width or more is not grabbed, which leaves room to draw a new band inside it.
    return box && !mouse.Keys && box->dx() < FullBoxSize.width() / 2 && x > box->x1() && x < box->x2() &&
           y > box->y2() && y < box->y1();
}

} // namespace

void ZoomBandTool::Hover(const PaneMouse& mouse)
{
    if (MainLayout.VerticalMarker && !Prefs.LongCrosshair && mouse.At.y() > MarkerClearance)
        Pointer.MarkerX = mouse.At.x();
}

void ZoomBandTool::Press(const PaneMouse& mouse)
{
    m_pannedTo = mouse.At;
    m_panned = false;
}

void ZoomBandTool::Drag(const PaneMouse& mouse)
{
    // Both roles go through SwapSide(), so they change buttons together. Once a step has panned,
    // m_panned stays true until the next press.
    if (mouse.Button == SwapSide(Qt::LeftButton))
        m_band = BandOf(mouse, ZoomBoxSize);
    else if (mouse.Button == SwapSide(Qt::RightButton))
        m_panned |= DragZoomView(DragModeOf(mouse.Keys), mouse.At, m_pannedTo);
}

AfterRelease ZoomBandTool::Release(const PaneMouse& mouse)
{
    // The order decides what a release means. A finished band or pan comes before the Shift test,
    // so a pan made with Shift held does not also set a level. The menu is left for a real click.
    if (const auto band = std::exchange(m_band, {}))
        ZoomTo(*band);
    else if (m_panned)
        ShowStatus(Status::Plain, Str::FasterPanTip);
    else if (mouse.Keys == Qt::ShiftModifier)
        ZoomTo(LevelBox(mouse, ZoomBoxSize));
    else if (IsClick(mouse))
        return MenuIfRight(mouse);
    return AfterRelease::Nothing;
}

bool ZoomBandTool::DoubleClick(const PaneMouse& mouse)
{
    if (!mouse.Left())
        return false;
    const int bottom = ZoomBoxSize.height();
    // The higher the click, the wider the zoom: 2500 twips above the bottom gives 8 * 50 = 400
    // twips to each side. The maximum keeps a negative number out of the root.
    const int reach = ToInt(8 * std::sqrt(std::max(bottom - mouse.At.y(), 0)));
    ZoomTo({mouse.At.x() - reach, bottom, mouse.At.x() + reach, mouse.At.y()});
    return true;
}

void ZoomBandTool::Draw(const Plot& plot) const
{
    if (m_band)
        DrawBandMark(plot, *m_band);
    else if (Pointer.At && Prefs.LongCrosshair)
        DrawReadoutTip(plot, *Pointer.At);
}

void OverviewTool::Press(const PaneMouse& mouse)
{
    // A stored view is what marks the gesture as a drag of the box, see DragsBox().
    if (mouse.Left() && GrabsViewBox(mouse))
        m_viewBefore = PlotState.View();
}

void OverviewTool::Drag(const PaneMouse& mouse)
{
    if (DragsBox())
        DragBox(mouse);
    else if (mouse.Left())
        m_band = BandOf(mouse, FullBoxSize);
}

void OverviewTool::DragBox(const PaneMouse& mouse)
{
    // Starts from the view at the press, because the travel is counted from there too.
    ViewRange view = *m_viewBefore; // NOLINT(bugprone-unchecked-optional-access): only while DragsBox()
    SlideView(view, float(mouse.Travel().x() * OverviewAngleStep()), DataFrom(), DataTo());
    // The fitted top stays at least LeastViewCounts above the bottom of the view.
    if (BandReachesAxis(mouse))
        view.ViewHi = std::max(AutoScaleTop(view.ViewFrom, view.ViewTo), view.ViewLo + LeastViewCounts);
    // Stores the new view and compares it with the old one in one step, so a move without effect
    // notifies nobody.
    if (std::exchange(PlotState.View(), view) != view)
        Notify(Changed::View);
}

AfterRelease OverviewTool::Release(const PaneMouse& mouse)
{
    // Drag() has already changed the view directly; SetPlotRange() now gets the final one. Its
    // angles are without the zero shift: a view from 20.1 to 40.1 with a shift of 0.1 is passed as
    // 20 to 40.
    if (const auto before = std::exchange(m_viewBefore, {})) {
        // The whole drag is one entry of the history.
        if (const ViewRange view = PlotState.View(); view != *before)
            SetPlotRange(view.ViewFrom - PlotState.ZeroShift, view.ViewTo - PlotState.ZeroShift, view.ViewLo,
                         view.ViewHi);
    } else if (const auto band = std::exchange(m_band, {})) {
        // The keys held at the release decide between band and box. A band uses only the two x
        // values.
        ShowPanTip(BandReachesAxis(mouse) ? ZoomToBand(band->x1(), band->x2()) : ZoomToBox(band->p1(), band->p2()));
    } else if (mouse.Keys == Qt::ShiftModifier) {
        const QLine box = LevelBox(mouse, FullBoxSize);
        ShowPanTip(ZoomToBox(box.p1(), box.p2()));
    } else {
        return MenuIfRight(mouse);
    }
    return AfterRelease::Nothing;
}

bool OverviewTool::DoubleClick(const PaneMouse& mouse)
{
    if (!mouse.Left())
        return false;
    // A click 3000 twips above the bottom zooms to 1000 twips on each side.
    const int reach = (FullBoxSize.height() - mouse.At.y()) / 3;
    ShowPanTip(ZoomToBand(mouse.At.x() - reach, mouse.At.x() + reach));
    return true;
}

void OverviewTool::Draw(const Plot& plot) const
{
    for (const auto& box : {ViewBoxRect(), m_band}) {
        if (box)
            DrawBandMark(plot, *box, Prefs.OpaqueZoomBox);
    }
}

void MagnifierTool::Hover(const PaneMouse& mouse)
{
    PlotState.MagPoint = mouse.At;
}

AfterRelease MagnifierTool::Release(const PaneMouse& mouse)
{
    MagnifierKey(mouse.Left() ? StepWay::Primary : StepWay::Secondary, mouse.Keys);
    return AfterRelease::Nothing;
}

bool MagnifierTool::Key(int key, Qt::KeyboardModifiers keys)
{
    // Reports the key as used only for an unmodified Enter.
    const bool enter = !keys && (key == Qt::Key_Return || key == Qt::Key_Enter);
    if (enter)
        MagnifierKey(StepWay::Primary, keys);
    return enter;
}

void MagnifierTool::Draw(const Plot& plot) const
{
    if (Pointer.At)
        plot.Target.FrameRect(MagnifierRect(), {plot.Ink[PlotColor::Crosshair]});
}

} // namespace kelo
