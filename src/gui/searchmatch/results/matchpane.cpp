/*
 * Translates Qt's mouse, wheel and key events into the virtual handlers of the panes, with mouse
 * positions in twips. These handlers run through Respond, which skips them while there is no scan
 * and asks for a repaint either way. The box helpers stay in twips, and ZoomToBox turns a finished
 * box into angles and counts through the map of the pane.
 */
#include "gui/searchmatch/results/matchpane.h"

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/surface/paintersurface.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls/colors.h"
#include "gui/mainwindow/tools/marks.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {

MatchPane::MatchPane(const QString& name, MatchSession& session, Draw draw)
    : PlotPane(name, MatchPlotChanges, std::move(draw)), m_session(session)
{
    setFocusPolicy(Qt::ClickFocus);
    // With this policy Qt delivers the right button as ordinary press and release events, which
    // the panes need for their own use of it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setCursor(Qt::CrossCursor);
}

bool MatchPane::TakeKey(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Space)
        ZoomFull();
    return key == Qt::Key_Space;
}

void MatchPane::Wheel(int amount, Qt::KeyboardModifiers keys)
{
    ZoomWindowState(PanMode::Plain, amount, keys);
}

QRectF MatchPane::Box() const
{
    return ToTwips(QRectF(rect()));
}

void MatchPane::ShowReadout(QPointF at)
{
    const PlotMap map = Map();
    // Angles of the map include the zero shift. Taking it off gives the angle in the data, by
    // which the scan is read.
    const auto angle = static_cast<float>(map.AngleAt(at.x()) - map.ZeroShift());
    m_session.Track.Readout =
        CursorReadoutAt(CurrentScan, angle, ClampToInt(map.CountsAt(at.y())), float(map.ZeroShift()));
    Notify(Changed::Marks);
}

void MatchPane::ChooseHitColor(int hit)
{
    if (const std::optional<ColorRef> color = ChooseColor(SMHits[hit].ListColor, this))
        SetHitColor(hit, *color);
}

QRectF MatchPane::RubberBox(QPointF start, const Mouse& mouse) const
{
    // The box stands on the foot if the preference is on and no key is held, or if it is off and a
    // key is held. Twips grow downwards, so the foot is the bottom.
    if (Prefs.RubberbandToAxis == !mouse.Keys)
        start.setY(Box().bottom());
    // A mouse below the pane counts as on its foot, and a drag to the left or upwards still gives
    // a box of positive size.
    return QRectF(start, QPointF(mouse.At.x(), std::min(mouse.At.y(), Box().bottom()))).normalized();
}

QRectF MatchPane::SideBox(const Mouse& mouse) const
{
    QRectF box = Box();
    mouse.Button == Qt::LeftButton ? box.setLeft(mouse.At.x()) : box.setRight(mouse.At.x());
    return box;
}

void MatchPane::ZoomToBox(const QRectF& box) const
{
    constexpr float LeastWidth = 0.5F; // degrees
    const PlotMap map = Map();
    // Both conversions clamp, so a box that reaches beyond the data or the scale is judged and
    // used by the part that is left.
    const auto angleAt = [&map](double x) {
        return std::clamp(static_cast<float>(map.AngleAt(x) - map.ZeroShift()), OverallStart, OverallEnd);
    };
    const auto countsAt = [&map](double y) { return ClampToInt(map.CountsAt(y), map.View().ViewLo, GetFullScale()); };
    // The width is tested first, so a plain click, whose box has no width, passes without a beep.
    // A box from 30.0 to 30.4 degrees is dropped in the same way.
    if (angleAt(box.right()) - angleAt(box.left()) < LeastWidth)
        return;
    if (countsAt(box.top()) - countsAt(box.bottom()) < LeastViewCounts)
        return Beep();
    SetPlotRange(angleAt(box.left()), angleAt(box.right()), countsAt(box.bottom()), countsAt(box.top()));
}

void MatchPane::Respond(const std::function<void()>& work)
{
    if (ScanCount() > 0)
        Guarded("smz", work);
    update();
}

void MatchPane::DrawMarks(QPainter& painter)
{
    PainterSurface surface(painter);
    if (const Plot plot{surface, Map()}; ScanCount() > 0 && plot.Map.Valid())
        DrawPaneMarks(plot);
}

void MatchPane::mousePressEvent(QMouseEvent* event)
{
    // Move events carry no button of their own, so the one pressed last is remembered for them.
    m_held = event->button();
    Respond([&] { Pressed({ToTwips(event->position()), m_held, event->modifiers()}); });
}

void MatchPane::mouseMoveEvent(QMouseEvent* event)
{
    const Mouse mouse{ToTwips(event->position()), m_held, event->modifiers()};
    Respond([&] { m_held == Qt::NoButton ? Hovered(mouse) : Dragged(mouse); });
}

void MatchPane::mouseReleaseEvent(QMouseEvent* event)
{
    // Whichever button is released ends the hold, but only the one pressed last is reported. A
    // double click sets no hold, so the release after it reports nothing.
    if (std::exchange(m_held, Qt::NoButton) == event->button())
        Respond([&] { Released({ToTwips(event->position()), event->button(), event->modifiers()}); });
}

void MatchPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Respond([&] { DoubleClicked({ToTwips(event->position()), event->button(), event->modifiers()}); });
}

void MatchPane::leaveEvent(QEvent*)
{
    m_session.ClearTrackMarks();
}

void MatchPane::wheelEvent(QWheelEvent* event)
{
    // With Alt held, some desktops report the wheel as turning sideways.
    m_wheelTurn += event->angleDelta().x() + event->angleDelta().y();
    // Small turns add up until they make a notch of 120. Three turns of 50 reach 150, which is one
    // notch; the remaining 30 are dropped.
    if (const int notches = m_wheelTurn / QWheelEvent::DefaultDeltasPerStep; notches != 0) {
        m_wheelTurn = 0;
        Respond([&] { Wheel(notches, event->modifiers()); });
    }
}

void MatchPane::keyPressEvent(QKeyEvent* event)
{
    // Without a scan Respond doesn't run the work, and the key must then go on to the parent
    // widget.
    event->ignore();
    // Without the keypad flag, keys of the number pad have the same modifiers as the others.
    Respond([&] { event->setAccepted(TakeKey(event->key(), event->modifiers() & ~Qt::KeypadModifier)); });
}

void DrawMatchBox(const Plot& plot, const QRectF& box, bool filled)
{
    DrawBandMark(plot, QLineF(box.topLeft(), box.bottomRight()).toLine(), filled);
}

void DrawRegionMarker(const Plot& plot, double left, double right)
{
    plot.Target.PlotHLine(plot.Box().bottom() - ToTwips(2), left, right, {plot.Ink[PlotColor::BackgroundDots], 3});
}

} // namespace kelo
