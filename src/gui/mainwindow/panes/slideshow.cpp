/*
 * Pages through the data by itself. A timer moves an edge across the pane, and Draw covers the
 * plot to the right of it, so the page is uncovered from left to right. When the edge reaches the
 * far side, the view slides on and the edge starts again at the left; the show stops when there is
 * no further page.
 */
#include "gui/mainwindow/panes/slideshow.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/scans.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "gui/mainwindow/tools/marks.h"

#include <QWidget>

namespace kelo {

namespace {

constexpr std::chrono::milliseconds StepTime{50};
constexpr int TopSpeed = 9;
constexpr int EdgeTickHeight = 90; // twips

bool TurnPage()
{
    if (ScanCount() == 0 || !SlideView(PlotState.View(), PlotState.ViewWidth(), DataFrom(), DataTo()))
        return false;
    // The new page is scaled to its own data, but stays at least LeastViewCounts high, so that a
    // flat stretch does not collapse the range.
    PlotState.ViewHi = std::max(AutoScaleTop(PlotState.ViewFrom, PlotState.ViewTo), PlotState.ViewLo + LeastViewCounts);
    Notify(Changed::View);
    return true;
}

} // namespace

SlideShow::SlideShow(QWidget& pane) : m_pane(pane)
{
    m_timer.setInterval(StepTime);
    m_timer.callOnTimeout([this] { Step(); });
}

bool SlideShow::Key(int key, Qt::KeyboardModifiers keys)
{
    const bool switches = key == Qt::Key_S && keys == Qt::ShiftModifier;
    // While stopped, Shift+S alone is taken and other keys are left to the caller. The edge is
    // reset here, so a show begins with the plot covered.
    if (!Running()) {
        m_edge = 0;
        if (switches)
            m_timer.start();
        return switches;
    }
    if (switches || key == Qt::Key_Escape)
        m_timer.stop();
    else if (key == Qt::Key_Plus || key == Qt::Key_Minus)
        ChangeSpeed(key == Qt::Key_Plus ? 1 : -1);
    else
        return false;
    return true;
}

void SlideShow::ChangeSpeed(int by)
{
    if (m_speed + by < 1 || m_speed + by > TopSpeed)
        Beep();
    else
        m_speed += by;
}

void SlideShow::Step()
{
    // The speed is in pixels a step: at 3, with a step each 50 ms, a pane 600 wide takes 200
    // steps, or 10 seconds.
    m_edge += m_speed;
    if (m_edge >= m_pane.width()) {
        m_edge = 0;
        if (!TurnPage())
            m_timer.stop();
    }
    // Also runs after the last page, when Draw no longer covers anything and the whole plot shows.
    m_pane.update();
}

void SlideShow::Draw(const Plot& plot) const
{
    if (!Running())
        return;
    // The edge is counted in pixels, the plot drawn in twips.
    const double edge = ToTwips(double(m_edge));
    plot.Target.FillRect(plot.Box().adjusted(edge, 0, 0, 0), plot.Ink[PlotColor::PatternBackground]);
    DrawStickMark(plot, {edge, plot.Box().bottom() - EdgeTickHeight}, PlotColor::Blinker, 2);
}

} // namespace kelo
