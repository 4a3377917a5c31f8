/*
 * Keeps a triangular grip at the pane's edge, level with the zero line of a sum or difference
 * curve. The level lives in the shared plot state, so Follow can place the grip anew for any pane
 * size. A left drag or a right release writes the level and announces a view change; the grip
 * itself moves when Follow next runs.
 */
#include "gui/mainwindow/panes/levelhandle.h"

#include "engine/core/changes.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/fits.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/panes/strings.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {

namespace {

constexpr QSize HandleSize{9, 10};
constexpr int EdgeClearance = 6; // pixels

bool SecondCurveShown()
{
    return PlotState.DifferenceView || PlotState.ScanDiffOn || (FitCount() > 0 && FitSetup.DiffOption) ||
           (UndoIsDifference && UndoState == UndoStage::Pending);
}

bool AtLeftEdge()
{
    return MainLayout.DockPosition == DockPlace::VerticalRight;
}

} // namespace

LevelHandle::LevelHandle(QWidget& pane, Curve curve) : QWidget(&pane), m_curve(curve)
{
    setObjectName(Indexed("DragOK", curve));
    setToolTip(Str::LevelHandleTip);
    setCursor(Qt::SizeVerCursor);
    resize(HandleSize);
}

bool LevelHandle::CurveShown() const
{
    return ScanCount() > 0 && PlotState.ShowLayers.Pattern &&
           (m_curve == Sum ? PlotState.ScanSumOn : SecondCurveShown());
}

float& LevelHandle::Level() const
{
    return m_curve == Sum ? PlotState.ScanSumLevel : PlotState.DiffBaseline;
}

void LevelHandle::Follow()
{
    const QSize pane = parentWidget()->size();
    // The middle of the grip sits on the line: at level 0.2 in a pane 400 high, the line is at 80
    // and the grip's top at 75.
    move(AtLeftEdge() ? 0 : pane.width() - width(), qRound(pane.height() * Level()) - height() / 2);
    setVisible(CurveShown());
}

void LevelHandle::paintEvent(QPaintEvent*)
{
    // The triangle's base lies against the pane's edge and its tip points into the plot.
    const double base = AtLeftEdge() ? 0 : width();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PlotInk::Screen()[PlotColor::Reflections]);
    painter.drawPolygon(QPolygonF({{base, 0}, {width() - base, height() / 2.0}, {base, double(height())}}));
}

void LevelHandle::mousePressEvent(QMouseEvent* event)
{
    // QWidget ignores presses by default, which would pass this one on to the pane below.
    event->accept();
}

void LevelHandle::mouseMoveEvent(QMouseEvent* event)
{
    // The event's place is relative to the grip, which itself moves during a drag, so it is taken
    // in the pane's coordinates.
    const int y = mapToParent(event->pos()).y();
    const int paneHeight = parentWidget()->height();
    // Keeps the level strictly between 0 and 1, and rules out a division by zero, as no y passes
    // in a pane of 12 pixels or less.
    if (event->buttons() != Qt::LeftButton || y <= EdgeClearance || y >= paneHeight - EdgeClearance)
        return;
    Level() = float(y) / float(paneHeight);
    Notify(Changed::View);
}

void LevelHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        FlipPlace();
}

void LevelHandle::FlipPlace()
{
    if (m_curve == Sum) {
        Level() = Level() <= 0.5f ? 0.8f : 0.2f;
    } else {
        // At the bottom, the difference needs the pattern lifted clear of it.
        const bool toBottom = CurrentScan.CountOffset == 0;
        CurrentScan.CountOffset = toBottom ? MaxCounts / 15 : 0;
        Level() = toBottom ? 0.97f : 0.08f;
    }
    Notify(Changed::View);
}

} // namespace kelo
