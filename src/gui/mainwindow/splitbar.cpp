/*
 * Turns mouse gestures on a bar into a new size for the part of the window beside it. A press
 * stores the size less the mouse position, each move adds the new position to that, and the
 * release ends the drag. Resizing, resetting and double clicks all go through Change, which
 * applies them first and then notifies Changed::Layout.
 */
#include "gui/mainwindow/splitbar.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

constexpr QSizeF GripSize{28, 2};

} // namespace

SplitBar::SplitBar(const QString& name, Qt::Orientation movement, Splitting splitting)
    : ControlOf(name), m_movement(movement), m_splitting(std::move(splitting))
{
    setAttribute(Qt::WA_Hover);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void SplitBar::ShowValue()
{
    const Qt::CursorShape arrows = m_movement == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor;
    // The shape is compared first, so that the cursor is set only when it differs.
    if (const Qt::CursorShape shape = m_draggable() ? arrows : Qt::ArrowCursor; shape != cursor().shape())
        setCursor(shape);
}

void SplitBar::paintEvent(QPaintEvent*)
{
    if (layout())
        return; // A bar with controls on it needs no grip.
    QRectF grip({}, m_movement == Qt::Vertical ? GripSize : GripSize.transposed());
    grip.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.fillRect(grip, palette().color(underMouse() ? QPalette::Highlight : QPalette::Mid));
}

/// On the screen, since the bar moves under the mouse; and counted in the direction in which the part grows.
int SplitBar::Position(QPoint place) const
{
    const int position = m_movement == Qt::Vertical ? place.y() : place.x();
    // Negated, a move towards a part below or to the right makes that part smaller.
    return m_splitting.PartFollows && m_splitting.PartFollows() ? -position : position;
}

void SplitBar::Change(const std::function<void()>& change)
{
    Edit([&] {
        change();
        Notify(Changed::Layout);
    });
}

bool SplitBar::StartDrag(QPoint place)
{
    // With size 200 and a press at 500 this is -300, so a drag to 520 gives 220. If the part
    // follows the bar, it is 200 + 500 = 700, and the same drag gives 180.
    if (m_draggable())
        m_sizeAtZero = m_splitting.Size() - Position(place);
    return Dragging();
}

void SplitBar::DragTo(QPoint place)
{
    // Without a drag under way a move has no effect.
    if (m_sizeAtZero)
        Change([&] { m_splitting.Resize(*m_sizeAtZero + Position(place)); });
}

void SplitBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        StartDrag(event->globalPosition().toPoint());
}

void SplitBar::mouseMoveEvent(QMouseEvent* event)
{
    DragTo(event->globalPosition().toPoint());
}

void SplitBar::mouseReleaseEvent(QMouseEvent* event)
{
    EndDrag();
    // Reset is optional, and an empty std::function would throw when called.
    if (event->button() == Qt::RightButton && m_splitting.Reset)
        Change(m_splitting.Reset);
}

void SplitBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    const StepWay way = event->button() == Qt::LeftButton ? StepWay::Primary : StepWay::Secondary;
    if (m_splitting.DoubleClick)
        Change([&] { m_splitting.DoubleClick(way); });
}

} // namespace kelo
