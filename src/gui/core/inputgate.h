#pragma once

// Long work runs inside the command that started it, and lets events run now and then. Meanwhile the windows must be
// painted but may not start anything, for the data is half made.

#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace kelo {

/// Has a control, and all inside it, take input during long work: a Stop button, or the switch that withdraws a
/// shut-down.
void KeepUsableWhileBusy(QWidget& control);

/// Calls `work` as soon as no command runs and no modal window is open.
void WhenIdle(std::function<void()> work);

/// Holds the user's input back while events run, and notes the keys. An attempt to close a window stops the work.
class InputGate : public QObject {
public:
    InputGate();

    void LetEventsRun(std::chrono::milliseconds duration);
    bool TakePress(Qt::Key key) { return m_pressed.remove(key); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    /// The depth of the event loop whose input is held back. A message box that opens meanwhile runs deeper.
    std::optional<int> m_closedLevel;
    QSet<int> m_pressed;
};

} // namespace kelo
