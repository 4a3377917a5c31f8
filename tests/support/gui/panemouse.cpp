/*
 * Turns angles and counts into pixels of a plot pane and plays mouse actions there. Places are
 * given in the pane's pixels and translated to the window's just before sending, and each event is
 * followed by a Settle, so the pane has reacted before the next. The map is asked of the pane anew
 * each time, so a place worked out before a zoom or scroll may be out of date after it.
 */
#include "support/gui/panemouse.h"

#include "engine/surface/twips.h"
#include "gui/mainwindow/panes/toolpane.h"
#include "support/gui/driver.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace kelo {

namespace {

void Send(QTest::MouseAction action, const QWidget& pane, QPoint place, Qt::MouseButton button,
          Qt::KeyboardModifiers keys)
{
    // The event goes to the native window, and Qt itself finds the widget under the point, with
    // the entering and leaving that follow from it.
    QTest::mouseEvent(action, pane.window()->windowHandle(), button, keys, place);
    Settle();
}

} // namespace

PaneDriver::PaneDriver(const QString& name) : m_pane(Find<ToolPane>(name)) {}

QPoint PaneDriver::At(double angle, double counts) const
{
    const PlotMap map = m_pane.Map();
    return ToPixels(QPointF(map.XOf(angle), map.YOf(counts))).toPoint();
}

double PaneDriver::PixelWidth() const
{
    // For instance, 15 twips to a pixel and 750 to a degree make 0.02 degrees.
    return TwipsPerPixel / m_pane.Map().TwipsPerDegree();
}

double PaneDriver::PixelHeight(double counts) const
{
    const PlotMap map = m_pane.Map();
    // Goes one pixel from the place of `counts` and reads the scale there. On a scale that is not
    // linear, the result differs with the height.
    return std::abs(map.CountsAt(map.YOf(counts) + TwipsPerPixel) - counts);
}

QPoint PaneDriver::InWindow(QPoint place) const
{
    return m_pane.mapTo(m_pane.window(), place);
}

void PaneDriver::Move(QPoint to, Qt::KeyboardModifiers keys) const
{
    Send(QTest::MouseMove, m_pane, InWindow(to), Qt::NoButton, keys);
}

void PaneDriver::Click(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys) const
{
    Move(at, keys);
    Send(QTest::MouseClick, m_pane, InWindow(at), button, keys);
}

void PaneDriver::DoubleClick(QPoint at) const
{
    Move(at);
    Send(QTest::MouseDClick, m_pane, InWindow(at), Qt::LeftButton, {});
}

void PaneDriver::Drag(QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers keys) const
{
    Move(from, keys);
    Send(QTest::MousePress, m_pane, InWindow(from), button, keys);
    // The stop halfway gives the pane more than one move during the drag.
    Move((from + to) / 2, keys);
    Move(to, keys);
    Send(QTest::MouseRelease, m_pane, InWindow(to), button, keys);
}

void PaneDriver::DragSlowly(QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers keys) const
{
    Move(from, keys);
    Send(QTest::MousePress, m_pane, InWindow(from), button, keys);
    const QPoint travel = to - from;
    // The longer side sets the number of steps, so no step exceeds a pixel either way: a travel of
    // (4, 2) takes four. Multiplying before dividing makes the last step end exactly on `to`;
    // without travel there are no steps and no division by zero.
    const int steps = std::max(std::abs(travel.x()), std::abs(travel.y()));
    for (int step = 1; step <= steps; ++step)
        Move(from + travel * step / steps, keys);
    Send(QTest::MouseRelease, m_pane, InWindow(to), button, keys);
}

void PaneDriver::Wheel(int notches, Qt::KeyboardModifiers keys) const
{
    const QPoint middle = m_pane.rect().center();
    // One notch is 120 units in Qt, and positive notches turn the wheel away from the user. This
    // event goes straight to the pane, wherever the pointer is.
    QWheelEvent turn(middle, m_pane.mapToGlobal(middle), {}, {0, notches * QWheelEvent::DefaultDeltasPerStep},
                     Qt::NoButton, keys, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m_pane, &turn);
    Settle();
}

void PaneDriver::Leave() const
{
    // This place is in the window's pixels, not the pane's, so it is not passed through InWindow.
    Send(QTest::MouseMove, m_pane, {1, 1}, Qt::NoButton, {});
}

QImage PaneDriver::Look() const
{
    // One pixel for each of the pane's, as the places of At() count them, also on a screen of a higher density.
    return m_pane.grab().toImage().scaled(m_pane.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace kelo
