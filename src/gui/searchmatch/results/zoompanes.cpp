/*
 * Turns mouse and keys into zooming, panning and choosing in two panes, and draws the marks that
 * follow the mouse. The panes work together through the session's Track: the zoom pane sets
 * CursorX, which both draw as a vertical line, and the band pane sets LineMarker, which the zoom
 * pane draws at the matching line of the pattern. A gesture in the zoom pane runs from Pressed
 * through Dragged to Released, and m_dragged decides at the end whether it was a click.
 */
#include "gui/searchmatch/results/zoompanes.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/graphics/match/hitribbons.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/model/searchmatch.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/viewsteps.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/searchmatch/results/cardpanel.h"
#include "gui/searchmatch/results/strings.h"

#include <QScopedValueRollback>

namespace kelo {
namespace {

/// A mouse that has moved less has clicked.
constexpr double LeastDrag = 60;

// The modifiers are tested in the order Shift, Ctrl, Alt and the first one wins, so Shift with
// Ctrl nudges the zero shift. Plain scrolling takes the opposite step way from the other branches:
// the right arrow scrolls with Secondary.
void StepSideways(bool right, Qt::KeyboardModifiers keys)
{
    const StepWay way = right ? StepWay::Primary : StepWay::Secondary;
    if (keys & Qt::ShiftModifier)
        NudgeZeroShift(way);
    else if (keys & Qt::ControlModifier)
        ZoomPlotStep(way);
    else if (keys & Qt::AltModifier)
        PagePlot(right ? Qt::Key_PageDown : Qt::Key_PageUp);
    else
        ScrollPlot(right ? StepWay::Secondary : StepWay::Primary);
}

Pen CursorPen(const Plot& plot)
{
    return {plot.Ink[PlotColor::BackgroundCurve]};
}

} // namespace

MatchZoomPane::MatchZoomPane(MatchSession& session)
    : MatchPane("wZoom", session, [&session](Surface& surface) { DrawMatchZoom(surface, session.View); })
{
    // The stretches push the card panel into the top right corner; the band pane places its button
    // in the same way.
    LayOut(*this, Row{Stretch{}, Column{CardPanel(session), Stretch{}}});
}

// Starts a new gesture. m_start stays put until the next press, as the origin for the drag test
// and the rubber box.
void MatchZoomPane::Pressed(const Mouse& mouse)
{
    m_start = mouse.At;
    m_pannedTo = mouse.At.toPoint();
    m_dragged = false;
    m_session.ClearTrackMarks();
}

void MatchZoomPane::Dragged(const Mouse& mouse)
{
    // The distance is the sum of both directions: a move of 40 and 25 makes 65 and is a drag, 40
    // and 15 makes 55 and is still a click. Because of the |= a drag stays a drag, even if the
    // mouse returns to its start.
    m_dragged |= (mouse.At - m_start).manhattanLength() >= LeastDrag;
    if (m_dragged && SwapSide(mouse.Button) == Qt::LeftButton) {
        m_box = RubberBox(m_start, mouse);
    } else if (m_dragged) {
        // ZoomBoxSize is global and lent to this pane for one call, so that the pan is reckoned
        // with this pane's size. The rollback restores the old value when the block ends.
        const QScopedValueRollback thisPane(ZoomBoxSize, Box().size().toSize());
        DragZoomView(DragMode::Plain, mouse.At.toPoint(), m_pannedTo);
    }
}

void MatchZoomPane::Hovered(const Mouse& mouse)
{
    // The cursor line needs the marker option, visible ribbons and at least one checked hit.
    // Otherwise the position is emptied, which removes the line from both panes.
    const bool cursorShown = MainLayout.VerticalMarker && SMState.ShowRibbons && SMCheckedCount() > 0;
    m_session.Track.CursorX = cursorShown ? std::optional(mouse.At.x()) : std::nullopt;
    const int legend = HitAtLegend(Box(), mouse.At);
    setToolTip(legend > 0 ? CardPDFNum(SMHits[legend]) : QString());
    ShowReadout(mouse.At);
}

void MatchZoomPane::Released(const Mouse& mouse)
{
    // The exchange empties m_box as it is read, so the finished box is no longer drawn. This comes
    // before the test of m_dragged, since a box arises only from a drag.
    if (const std::optional<QRectF> box = std::exchange(m_box, {}))
        ZoomToBox(*box);
    if (m_dragged)
        return;
    // For a click Shift comes first, whichever button was used, then the right button, then a
    // legend under the mouse. A legend number of 0 or less means that there is none.
    if (mouse.Keys & Qt::ShiftModifier)
        ZoomToBox(SideBox(mouse));
    else if (mouse.Button == Qt::RightButton)
        m_session.NewSearchSetup();
    else if (const int legend = HitAtLegend(Box(), mouse.At); legend > 0)
        ChooseHitColor(legend);
}

/// The higher the click, the wider the window.
void MatchZoomPane::DoubleClicked(const Mouse& mouse)
{
    // A click below the box would give a negative height, whose square root is no number, hence
    // the limit at 0. A height of 100 gives a half width of 90 and a window 180 wide; a height of
    // 400 gives one 360 wide.
    const double height = std::max(Box().bottom() - mouse.At.y(), 0.0);
    const double half = 9 * std::sqrt(height);
    ZoomToBox({mouse.At.x() - half, mouse.At.y(), 2 * half, height});
}

// Arrows and Space count as handled with any modifiers. Other keys reach PagePlot only without
// modifiers, and its answer tells whether the key was used.
bool MatchZoomPane::TakeKey(int key, Qt::KeyboardModifiers keys)
{
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        StepSideways(key == Qt::Key_Right, keys);
    else if (key == Qt::Key_Up || key == Qt::Key_Down)
        ScaleYStep(key == Qt::Key_Up ? StepWay::Primary : StepWay::Secondary, keys);
    else if (key == Qt::Key_Space)
        ZoomBack(); // the view before, as the left click of the range tool
    else
        return !keys && PagePlot(key);
    return true;
}

void MatchZoomPane::DrawPaneMarks(const Plot& plot) const
{
    const MatchSession::Tracking& track = m_session.Track;
    const double foot = plot.Box().bottom();
    if (m_box)
        DrawMatchBox(plot, *m_box);
    if (track.CursorX)
        plot.Target.PlotVLine(*track.CursorX, foot, plot.ShortStickTop(2 * Prefs.MarkerHeight), CursorPen(plot));
    if (track.LineMarker) {
        const QPointF top = plot.Map.MarkTop(track.LineMarker->TwoTheta, track.LineMarker->Counts);
        plot.Target.PlotVLine(top.x(), foot, top.y(), {plot.Ink[PlotColor::BackgroundDots]});
    }
    // The region is held without the zero shift, so the shift is added before mapping: with a
    // shift of 0.1, a region from 30 to 31 is marked from 30.1 to 31.1.
    if (track.Region)
        DrawRegionMarker(plot, plot.Map.XOf(track.Region->first + PlotState.ZeroShift),
                         plot.Map.XOf(track.Region->second + PlotState.ZeroShift));
}

MatchBandPane::MatchBandPane(MatchSession& session) : MatchPane("wBand", session, DrawHitRibbons)
{
    const auto stepWidth = [this] {
        // Runs through the widths 0, 1, 2 and back to 0.
        SMMarkerWidth = (SMMarkerWidth + 1) % 3;
        Invalidate();
    };
    auto& LinePX = BarButton("LinePX", "hit-line-width", Str::RibbonLineWidthTip, stepWidth, IconSide::Tiny);
    LinePX.setAutoRaise(false);
    LinePX.setFixedSize(14, 14);
    LayOut(*this, Row{Stretch{}, Column{LinePX, Stretch{}}});
}

void MatchBandPane::Hovered(const Mouse& mouse)
{
    const int number = HitAtBandRow(mouse.At.y());
    const CardEntry& hit = SMHits[number];
    const std::optional<Stick> stick = HitStickNear(Map(), hit, mouse.At.x());
    setToolTip(stick ? LineLabelText(hit, hit.Lines[stick->Line], {.Hkl = true, .Intensity = true}) : QString());
    // Cleared first, so that the mark vanishes when the mouse leaves a line. It is set again only
    // for a line of a hit other than the one at SMHitIndex.
    m_session.Track.LineMarker.reset();
    if (stick && number != SMHitIndex)
        m_session.Track.LineMarker =
            MatchSession::Tracking::Line{stick->TwoTheta, HitLineCounts(hit, hit.Lines[stick->Line])};
    // The height of the mouse picks a ribbon here and is no position in the pattern, so the
    // readout takes the bottom of the box instead.
    ShowReadout({mouse.At.x(), Box().bottom()});
}

void MatchBandPane::Released(const Mouse& mouse)
{
    // A button other than the left one opens the colour window wherever it is clicked; the left
    // one needs a ribbon under the mouse.
    if (mouse.Button != Qt::LeftButton)
        ShowWindow(WindowId::xColor);
    else if (const int hit = HitAtBandRow(mouse.At.y()); hit > 0)
        ChooseHitColor(hit);
}

void MatchBandPane::DrawPaneMarks(const Plot& plot) const
{
    if (const std::optional<double> x = m_session.Track.CursorX)
        plot.Target.PlotVLine(*x, plot.Box().top(), plot.Box().bottom(), CursorPen(plot));
}

} // namespace kelo
