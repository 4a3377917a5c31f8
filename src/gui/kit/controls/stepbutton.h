#pragma once

#include "engine/services/view/step.h"
#include "gui/kit/controls/buttons.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kelo {

struct ButtonStep {
    StepWay Way = StepWay::Primary; ///< Secondary for the right mouse button.
    Qt::KeyboardModifiers Keys;
    std::chrono::milliseconds Held{0};

    bool Ctrl() const { return Keys.testFlag(Qt::ControlModifier); }
};

/// An icon button of a palette, which works one way with the left mouse button and the other way with the right one.
class StepButton : public ControlOf<StepButton, QToolButton> {
public:
    StepButton(const QString& name, LiveText icon, LiveText tip);

    /// Runs at the press, and again while the button is held and the result asks for that.
    StepButton& OnStep(std::function<StepResult(const ButtonStep&)> step) { return With(m_step, std::move(step)); }
    /// Runs at the release. Without a step, the mouse must still be on the button.
    StepButton& OnRelease(std::function<void(const ButtonStep&)> action) { return With(m_release, std::move(action)); }
    StepButton& CheckedIf(Predicate predicate) { return With(m_checked, std::move(predicate)); }
    /// The least wait between two steps of a held button, whatever the speed.
    StepButton& LeastWait(std::chrono::milliseconds least) { return With(m_least, least); }

protected:
    void ShowValue() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Step(bool first);

    LiveText m_icon;
    QString m_shownIcon;
    std::function<StepResult(const ButtonStep&)> m_step;
    std::function<void(const ButtonStep&)> m_release;
    Predicate m_checked;
    std::chrono::milliseconds m_least{0};
    ButtonStep m_press;
    QElapsedTimer m_held;
    QTimer m_repeat;
};

StepButton& Stepper(const QString& name, LiveText icon, LiveText tip);

} // namespace kelo
