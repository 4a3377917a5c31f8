#pragma once

#include <QEvent>

#include <functional>

class QComboBox;
class QWidget;

// Giving a control a key, click or habit of its own without deriving a class from it.

namespace kelo {

/// Shows `watcher` each event of that type before `watched` gets it. An answer of true keeps the event from it.
void WatchEvents(QObject& watched, QEvent::Type type, std::function<bool(QEvent&)> watcher);

/// Shift, Ctrl or Alt with the mouse wheel anywhere over `window` calls `step` with the turn's direction, +1 or -1;
/// an answer of true takes the turn, which otherwise goes on to the control under the mouse.
void StepWithWheel(QWidget& window, std::function<bool(int direction)> step);

/// Has the status line show the whole text of the entry under the mouse while the list is open.
void EchoHighlightedEntry(QComboBox& list);

} // namespace kelo
