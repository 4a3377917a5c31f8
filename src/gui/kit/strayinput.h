#pragma once

// A key held down or a double click may outlive the window that it was meant for: the Return that closes a message
// repeats, or the second click of a double click lands on the window that was below it. What reaches a window in this
// way was never given to it, and is dropped.

class QEvent;
class QObject;

namespace kelo {

/// Whether `event`, on its way to `receiver`, began in another window or before the active window changed.
bool IsStrayInput(const QObject& receiver, QEvent& event);

} // namespace kelo
