/*
 * Turns mouse, wheel and key events into calls on the current tool, with places in twips. Most
 * handlers pass their work to Respond, which drops it while no scan is loaded, claims the shared
 * box size, freshens the picture outside a gesture and asks for a repaint. Press, drag and release
 * share m_mouse, whose Button stays set for the length of a gesture. Keys go to the tool first,
 * and to the pane when the tool declines them.
 */
#include "gui/mainwindow/panes/toolpane.h"

#include "engine/core/errorhandler.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/paintersurface.h"
#include "engine/surface/twips.h"
#include "gui/mainwindow/tools/pointer.h"

#include <QMouseEvent>

namespace kelo {

namespace {

Qt::KeyboardModifiers KeysOf(const QInputEvent& event)
{
    // Other bits, such as the keypad's, are dropped, since callers compare the result as a whole.
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

ToolPane::ToolPane(const QString& name, Changes follows, Draw draw, QSize& boxSize, std::shared_ptr<MouseTool> tool)
    : PlotPane(name, follows, std::move(draw)), m_boxSize(boxSize), m_tool(std::move(tool))
{
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void ToolPane::SetTool(std::shared_ptr<MouseTool> tool)
{
    m_tool = std::move(tool);
    // Forgetting the button ends a gesture of the old tool. Until that button comes up, moves are
    // neither drags nor hovers for the new tool, and the release is ignored because its button no
    // longer matches.
    m_mouse.Button = Qt::NoButton;
    update();
}

QRectF ToolPane::Box() const
{
    return ToTwips(QRectF(rect()));
}

void ToolPane::ClaimBoxSize()
{
    m_boxSize = Box().size().toSize();
}

void ToolPane::Respond(const std::function<void()>& work)
{
    // The work does not run then, so a result that a caller captures, such as taken, keeps its
    // first value.
    if (ScanCount() == 0)
        return;
    ClaimBoxSize();
    // Drawing stores where the items lie. A drag has picked its item, and need not wait for that.
    if (m_mouse.Button == Qt::NoButton)
        Picture();
    // The work may call SetTool; this copy keeps the old tool alive until its own method has
    // returned.
    const auto keptAlive = m_tool;
    Guarded("pan", work);
    update();
}

void ToolPane::DrawPicture(Surface& surface)
{
    ClaimBoxSize();
    PlotPane::DrawPicture(surface);
}

void ToolPane::DrawMarks(QPainter& painter)
{
    const PlotMap map = Map();
    if (ScanCount() == 0 || !map.Valid())
        return;
    ClaimBoxSize();
    PainterSurface surface(painter);
    DrawPaneMarks({.Target = surface, .Map = map});
}

void ToolPane::resizeEvent(QResizeEvent*)
{
    ClaimBoxSize();
}

void ToolPane::Follow(const QMouseEvent& event)
{
    m_mouse.At = ToTwips(event.position()).toPoint();
    m_mouse.Keys = KeysOf(event);
    Pointer.CtrlHeld = m_mouse.Keys.testFlag(Qt::ControlModifier);
}

void ToolPane::mousePressEvent(QMouseEvent* event)
{
    // A second button does not interrupt the gesture of the first.
    if (event->buttons() != event->button())
        return;
    Respond([&] {
        Follow(*event);
        m_mouse.Down = m_mouse.At;
        m_mouse.Button = event->button();
        MouseMoved(m_mouse);
        m_tool->Press(m_mouse);
    });
}

void ToolPane::mouseMoveEvent(QMouseEvent* event)
{
    Respond([&] {
        Follow(*event);
        MouseMoved(m_mouse);
        if (m_mouse.Button != Qt::NoButton)
            m_tool->Drag(m_mouse);
        else if (!event->buttons())
            m_tool->Hover(m_mouse);
    });
}

void ToolPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != m_mouse.Button)
        return;
    Respond([&] {
        Follow(*event);
        // The tool gets a copy that still names the button. The member is cleared first, so that
        // what Release or the menu sets off finds no gesture under way.
        const PaneMouse released = m_mouse;
        m_mouse.Button = Qt::NoButton;
        if (m_tool->Release(released) == AfterRelease::ShowMenu)
            ShowMenu();
    });
}

void ToolPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    bool taken = false;
    Respond([&] {
        Follow(*event);
        // m_mouse.Button is not set here, so a double click that the tool takes begins no gesture.
        taken = m_tool->DoubleClick({m_mouse.At, m_mouse.At, event->button(), m_mouse.Keys});
    });
    if (!taken)
        mousePressEvent(event);
}

void ToolPane::leaveEvent(QEvent*)
{
    RemoveCursors();
}

void ToolPane::wheelEvent(QWheelEvent* event)
{
    // With Alt held, some systems report the wheel as turning sideways.
    m_wheelTurn += event->angleDelta().y() + event->angleDelta().x();
    // Small turns add up to a notch of 120: a stored 100 and a turn of 50 give one notch and leave
    // 30. Both operators round toward zero, so -150 gives one notch back and keeps -30.
    const int notches = m_wheelTurn / QWheelEvent::DefaultDeltasPerStep;
    m_wheelTurn %= QWheelEvent::DefaultDeltasPerStep;
    for (int notch = 0; notch < std::abs(notches); ++notch)
        Respond([&] { Wheel(notches > 0 ? 1 : -1, KeysOf(*event)); });
}

bool ToolPane::OfferKeyToTool(const QKeyEvent& event)
{
    bool taken = false;
    Respond([&] { taken = m_tool->Key(event.key(), KeysOf(event)); });
    return taken;
}

void ToolPane::keyPressEvent(QKeyEvent* event)
{
    bool taken = OfferKeyToTool(*event);
    if (!taken)
        Respond([&] { taken = PaneKey(event->key(), KeysOf(*event)); });
    // A key that is not accepted goes on to the parent widget.
    event->setAccepted(taken);
}

bool ToolPane::PaneKey(int key, Qt::KeyboardModifiers keys)
{
    if (keys)
        return false;
    if (key == Qt::Key_Space && !MacroRunning)
        ZoomFull();
    if (key == Qt::Key_Menu)
        ShowMenu();
    return key == Qt::Key_Space || key == Qt::Key_Menu;
}

void ToolPane::ShowMenu()
{
    RemoveCursors();
    if (OnMenu)
        OnMenu(m_mouse.At, mapToGlobal(ToPixels(QPointF(m_mouse.At)).toPoint()));
}

} // namespace kelo
