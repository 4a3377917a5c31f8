/*
 * Draws the pane above the zoom pane and turns mouse actions in it into changes of the view.
 * SMState.SMHighFrame picks between two modes: in the overview a drag moves the frame or draws a
 * zoom box, and in the profile of a hit it tracks the region under the mouse. Pressed settles
 * which drag begins, Dragged carries it on, and Released clears m_movedView, m_box and the tracked
 * region. The view itself lives in PlotState, so the frame is worked out from there and not
 * stored.
 */
#include "gui/searchmatch/results/highpane.h"

#include "engine/graphics/match/hitprofile.h"
#include "engine/graphics/match/hitsticks.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/searchmatch/results/strings.h"

namespace kelo {
namespace {

/// `txtXBeg` with its two buttons.
PanelBox& StartAngleBox(float& start)
{
    // The start cannot lie above the first angle of the scan: with a scan from 10 degrees,
    // entering 15 gives 10, while 5 stays 5.
    const auto setStart = [&start](double angle) {
        start = std::min(static_cast<float>(angle), CurrentScan.StartAngle);
        Notify(Changed::View);
    };
    const auto hiddenLine = [&start] { return SelectedHit() ? StrongLineBelow(*SelectedHit(), start) : std::nullopt; };
    // Rounds down to a whole degree below the line, but not under 1. With a BGRange of 0.5, a line
    // at 7.6 gives a start of 7. The dereference relies on AlertOK being enabled only while there
    // is a hidden line.
    const auto showHiddenLine = [=] { setStart(std::max(std::floor(*hiddenLine() - PeakHeader.BGRange), 1.0F)); };
    const auto reset = [=] { setStart(CurrentScan.StartAngle); };

    PanelBox& box = Panel(
        "XBegBox", Tight(Row{
                       Number("txtXBeg", {[&start] { return start; }, setStart})
                           .Accept([](double angle) { return angle > 0 && angle < 180; })
                           .Decimals(3)
                           .Width(7) // "179.999"
                           .Tip(Str::OverviewStartTip),
                       BarButton("ResetOK", "scroll-right", Str::OverviewResetTip, reset, IconSide::Tiny),
                       BarButton("AlertOK", "message-warning", Str::LowAngleAlertTip, showHiddenLine, IconSide::Tiny)
                           .EnabledIf([=] { return hiddenLine().has_value(); }),
                   }));
    box.setAutoFillBackground(true);
    return box.VisibleIf([] { return SMState.SMHighFrame; });
}

} // namespace

// The mode is read at each drawing, so switching it needs no new pane.
MatchHighPane::MatchHighPane(MatchSession& session)
    : MatchPane("wHigh", session, [&session](Surface& surface) {
          (SMState.SMHighFrame ? DrawMatchOverview : DrawHitProfile)(surface, session.View);
      })
{
    LayOut(*this, Row{Stretch{}, Column{StartAngleBox(session.View.SMRangeStart), Stretch{}}});
}

std::optional<QRectF> MatchHighPane::FrameFromRange() const
{
    // The upper left corner is the lowest angle at the highest count, the lower right one the
    // highest angle at the lowest count.
    const PlotMap map = Map();
    const QRectF frame(map.MarkTop(PlotState.ViewFrom, PlotState.ViewHi),
                       map.MarkTop(PlotState.ViewTo, PlotState.ViewLo));
    // Both limits must be passed: a frame with 99% of the width but 80% of the height is still
    // shown.
    const bool whole = frame.width() > 0.98 * Box().width() && frame.height() > 0.9 * Box().height();
    return whole ? std::nullopt : std::optional(frame);
}

void MatchHighPane::MoveFrame(double distance)
{
    // The distance is counted from the press, so it is applied to the view as it was then. Applied
    // to the current view, it would be added again with each mouse move. At 150 twips per degree,
    // 300 twips slide the view by 2 degrees.
    ViewRange view = *m_movedView; // NOLINT(bugprone-unchecked-optional-access): only while a frame is held
    SlideView(view, static_cast<float>(distance / Map().TwipsPerDegree()), DataFrom(), DataTo());
    PlotState.View() = view;
    Notify(Changed::View);
}

/// Marks the region under the mouse, and brings it into the view.
void MatchHighPane::TrackHighRegion(double x)
{
    for (const HitCutout::Region& region : SMCutout(SMHits[SMHitIndex], Box().width()).Regions) {
        if (x < region.Left || x > region.Right)
            continue;
        const float from = CurrentScan.AngleAt(region.Points.First);
        const float to = CurrentScan.AngleAt(region.Points.Last);
        if (from + PlotState.ZeroShift < PlotState.ViewFrom || to + PlotState.ZeroShift > PlotState.ViewTo) {
            // Keeps the width of the view unless the region is wider, and centres the region. For
            // a region from 30 to 32 and a width of 10, the view starts at 26; if the data ended
            // at 35, it would start at 25. The lower limit is applied last and so wins.
            const float width = std::max(PlotState.ViewWidth(), to - from);
            const float start = std::max(std::min((from + to - width) / 2, OverallEnd - width), OverallStart);
            SetPlotRange(start, start + width, 0, 0);
        }
        // The region is kept in degrees for the session, and its bar in the coordinates of this
        // pane for DrawPaneMarks.
        m_session.Track.Region = {from, to};
        m_regionBar = {region.Left, 0, region.Right, 0};
        Notify(Changed::Marks);
    }
}

void MatchHighPane::Pressed(const Mouse& mouse)
{
    m_start = mouse.At;
    if (mouse.Button != Qt::LeftButton)
        return;
    if (!SMState.SMHighFrame)
        return TrackHighRegion(mouse.At.x());
    // A frame of half the pane or wider is not grabbed, so a zoom box can still be drawn inside
    // it.
    if (const auto frame = FrameFromRange(); frame && frame->width() < Box().width() / 2 && frame->contains(mouse.At)) {
        m_movedView = PlotState.View();
        setCursor(Qt::SizeHorCursor);
    }
}

void MatchHighPane::Dragged(const Mouse& mouse)
{
    if (mouse.Button != Qt::LeftButton)
        return;
    if (!SMState.SMHighFrame)
        TrackHighRegion(mouse.At.x());
    else if (m_movedView)
        MoveFrame(mouse.At.x() - m_start.x());
    else
        m_box = RubberBox(m_start, mouse);
}

void MatchHighPane::Hovered(const Mouse& mouse)
{
    if (SMState.SMHighFrame)
        ShowReadout(mouse.At);
}

void MatchHighPane::Released(const Mouse& mouse)
{
    setCursor(Qt::CrossCursor);
    m_session.Track.Region.reset();
    Notify(Changed::Marks);
    // A moved frame ends here, so that letting go of it does not also count as a click with Shift
    // or the right button.
    if (std::exchange(m_movedView, {}))
        return;
    // A drawn box comes first, then a click with Shift, then the right button. The exchange
    // empties m_box before the zoom.
    if (const std::optional<QRectF> box = std::exchange(m_box, {}))
        ZoomToBox(*box);
    else if (SMState.SMHighFrame && mouse.Keys & Qt::ShiftModifier)
        ZoomToBox(SideBox(mouse));
    else if (mouse.Button == Qt::RightButton)
        ShowWindow(WindowId::xColor);
}

/// The higher the click, the wider the window.
void MatchHighPane::DoubleClicked(const Mouse& mouse)
{
    // The box reaches from the click to the bottom and is two thirds as wide as it is high: 600
    // twips above the bottom give 400, with 200 on either side.
    const double height = Box().bottom() - mouse.At.y();
    if (SMState.SMHighFrame)
        ZoomToBox({mouse.At.x() - height / 3, mouse.At.y(), 2 * height / 3, height});
}

void MatchHighPane::Wheel(int amount, Qt::KeyboardModifiers keys)
{
    ZoomWindowState(PanMode::AutoScale, amount, keys);
}

/// The profile of a hit takes no keys.
bool MatchHighPane::TakeKey(int key, Qt::KeyboardModifiers keys)
{
    return SMState.SMHighFrame && MatchPane::TakeKey(key, keys);
}

void MatchHighPane::DrawPaneMarks(const Plot& plot) const
{
    if (m_session.Track.Region)
        DrawRegionMarker(plot, m_regionBar.x1(), m_regionBar.x2());
    // A box being drawn takes the place of the frame until the button is released.
    if (const auto frame = m_box ? m_box : FrameFromRange(); frame && SMState.SMHighFrame)
        DrawMatchBox(plot, *frame, Prefs.OpaqueZoomBox);
}

} // namespace kelo
