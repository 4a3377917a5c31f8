/*
 * Supplies the pane that shows the view and the pane that shows all scans, both on top of
 * ToolPane's event handling. Keys and the wheel change the shared view, and the panes hear of that
 * through their subscriptions: one drops its d scale and refreshes the read-out, the other
 * repaints its marks and redraws its picture only if the look differs. MouseMoved updates the
 * pointer or read-out before the tool acts.
 */
#include "gui/mainwindow/panes/viewpanes.h"

#include "engine/core/status.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/panes.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewsteps.h"
#include "engine/workspace/plot/stronglines.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/pointer.h"
#include "gui/mainwindow/tools/viewtools.h"

namespace kelo {

namespace {

// Modifiers are compared as a whole, so Ctrl with Shift matches no branch and the arrow is not
// taken.
bool SideArrow(StepWay way, Qt::KeyboardModifiers keys)
{
    if (!keys) {
        ScrollPlot(way);
    } else if (keys == Qt::ShiftModifier) {
        if (NudgeZeroShift(way))
            ShowStatus(Status::Transient, ZeroShiftText(PlotState.ZeroShift));
    } else if (keys == Qt::ControlModifier) {
        // The Shift passed here is a fixed argument; the user is holding Ctrl.
        ZoomPlotStep(way, Qt::ShiftModifier);
    } else if (keys == Qt::AltModifier) {
        PagePlot(way == StepWay::Secondary ? Qt::Key_PageUp : Qt::Key_PageDown);
    } else {
        return false;
    }
    return true;
}

bool ViewKey(int key, Qt::KeyboardModifiers keys)
{
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return SideArrow(key == Qt::Key_Right ? StepWay::Primary : StepWay::Secondary, keys);
    if (keys)
        return false;
    // What is not an arrow is left to PagePlot, whose answer decides whether the key was taken.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return PagePlot(key);
    ScaleYStep(key == Qt::Key_Up ? StepWay::Primary : StepWay::Secondary, Qt::ShiftModifier);
    return true;
}

} // namespace

ViewPane::ViewPane(const QString& name, Changes follows, Draw draw)
    : ToolPane(name, follows, std::move(draw), ZoomBoxSize, std::make_shared<ZoomBandTool>()),
      m_viewChanges(Changed::View | Changed::Scans | Changed::Wavelength, [this] { ViewChanged(); })
{
    // Replaces the click focus set by ToolPane, so that Tab reaches the pane as well.
    setFocusPolicy(Qt::StrongFocus);
}

void ViewPane::ViewChanged()
{
    // The scale was placed in the old view, and the pointer may now stand over another angle.
    m_dScale.reset();
    RefreshReadout();
}

void ViewPane::DrawPaneMarks(const Plot& plot) const
{
    for (const StrongMark& mark : StrongMarks) {
        if (plot.Map.Holds(mark.TwoTheta))
            DrawStickMark(plot, plot.Map.MarkTop(mark.TwoTheta, mark.Counts), PlotColor::Reflections,
                          Prefs.StickWidth + 1);
    }
    if (m_dScale)
        DrawDScale(plot, m_dScale->y(), m_dScale->x());
    if (Pointer.MarkerX && ShowsVerticalMarker())
        DrawZoomMarker(plot, *Pointer.MarkerX);
    // Drawn last, so that the tool's marks lie over the others.
    ToolPane::DrawPaneMarks(plot);
}

void ViewPane::MouseMoved(const PaneMouse& mouse)
{
    Pointer.At = Pointer.LastAt = mouse.At;
    // Cleared before the read-out, so that a marker from the last place does not outlive the move.
    Pointer.MarkerX.reset();
    if (!mouse.Right())
        PointerReadout(mouse.At);
}

bool ViewPane::PaneKey(int key, Qt::KeyboardModifiers keys)
{
    // D counts with or without Shift. With Ctrl or Alt it goes on like other keys, first to the
    // view and then to ToolPane.
    if (key != Qt::Key_D || (keys & ~Qt::ShiftModifier))
        return ViewKey(key, keys) || ToolPane::PaneKey(key, keys);
    // The scale keeps its angle when the pane is resized.
    m_dScale.reset();
    // With no pointer place, D only takes the scale away.
    if (Pointer.At)
        m_dScale = QPointF(Map().AngleAt(Pointer.At->x()), Pointer.At->y());
    return true;
}

void ViewPane::Wheel(int amount, Qt::KeyboardModifiers keys)
{
    ZoomWindowState(PanMode::Plain, amount, keys);
}

// The base is not told of view changes, which would otherwise redraw the picture at each scroll;
// the subscription handles them. drawsView is read from the full set, before View is taken out.
OverviewPane::OverviewPane(const QString& name, Changes follows, Draw draw)
    : ToolPane(name, follows & ~Changes(Changed::View), std::move(draw), FullBoxSize, std::make_shared<OverviewTool>()),
      m_viewChanges(Changed::View,
                    [this, drawsView = follows.testFlag(Changed::View)] {
                        // The box of the view is a mark; the picture changes only with what it shows.
                        if (const OverviewLook look = CurrentOverviewLook(); drawsView && look != m_look) {
                            m_look = look;
                            Invalidate();
                        }
                        update();
                    }),
      m_look(CurrentOverviewLook())
{
}

void OverviewPane::MouseMoved(const PaneMouse& mouse)
{
    OverviewReadout(mouse.At, mouse.Button == Qt::NoButton);
}

void OverviewPane::Wheel(int amount, Qt::KeyboardModifiers keys)
{
    ZoomWindowState(PanMode::AutoScale, amount, keys);
}

void OverviewPane::mousePressEvent(QMouseEvent* event)
{
    // The tool must see the press first, since DragsBox depends on the gesture it begins. The cast
    // allows for another tool set through SetTool.
    ToolPane::mousePressEvent(event);
    if (const auto* tool = dynamic_cast<const OverviewTool*>(&Tool()); tool && tool->DragsBox())
        setCursor(Qt::SizeHorCursor);
}

void OverviewPane::mouseReleaseEvent(QMouseEvent* event)
{
    unsetCursor();
    ToolPane::mouseReleaseEvent(event);
}

void OverviewPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    ToolPane::mouseDoubleClickEvent(event);
    // The arrow and paging keys then act on the view in the same window, if it has such a pane.
    if (auto* zoomPane = window()->findChild<QWidget*>("wZoom"))
        zoomPane->setFocus();
}

} // namespace kelo
