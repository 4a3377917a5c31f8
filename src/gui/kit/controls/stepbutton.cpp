#include "gui/kit/controls/stepbutton.h"

#include "engine/model/prefs.h"
#include "gui/kit/icons.h"

#include <QMouseEvent>

namespace kelo {

namespace {

using namespace std::chrono_literals;

constexpr auto FirstPause = 250ms; // so that a click is one step
constexpr int IconPixels = 18;

} // namespace

StepButton::StepButton(const QString& name, LiveText icon, LiveText tip) : ControlOf(name), m_icon(std::move(icon))
{
    Tip(std::move(tip));
    setAutoRaise(true);
    setIconSize({IconPixels, IconPixels});
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_repeat.setSingleShot(true);
    m_repeat.callOnTimeout([this] { Step(false); });
}

void StepButton::ShowValue()
{
    if (const QString name = m_icon.Get(); name != m_shownIcon)
        setIcon(Icon(m_shownIcon = name));
    setCheckable(bool(m_checked));
    setChecked(m_checked && m_checked());
}

void StepButton::mousePressEvent(QMouseEvent* event)
{
    if (m_held.isValid())
        return;
    m_press = {event->button() == Qt::RightButton ? StepWay::Secondary : StepWay::Primary, event->modifiers()};
    m_held.start();
    setDown(true);
    if (m_step)
        Step(true);
}

void StepButton::Step(bool first)
{
    QElapsedTimer took;
    took.start();
    m_press.Held = std::chrono::milliseconds(m_held.elapsed());
    Edit([&] {
        if (m_step(m_press).Repeat && m_held.isValid())
            m_repeat.start(first ? FirstPause
                                 : RepeatWait(Prefs.ZoomPanSpeed, std::chrono::milliseconds(took.elapsed()), m_least));
    });
}

void StepButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_held.isValid())
        return;
    m_held.invalidate();
    m_repeat.stop();
    setDown(false);
    if (m_release && (m_step || rect().contains(event->pos())))
        Edit([this] { m_release(m_press); });
}

void StepButton::changeEvent(QEvent* event)
{
    // No release comes once it is disabled, or another window has taken over.
    if (!isEnabled() || (event->type() == QEvent::ActivationChange && !isActiveWindow())) {
        m_held.invalidate();
        m_repeat.stop();
    }
    QToolButton::changeEvent(event);
}

StepButton& Stepper(const QString& name, LiveText icon, LiveText tip)
{
    return *new StepButton(name, std::move(icon), std::move(tip));
}

} // namespace kelo
