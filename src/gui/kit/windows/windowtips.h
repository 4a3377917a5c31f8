// Switching the tool tips of one window off and on.
#pragma once

class QWidget;

namespace kelo {

/// Whether the window shows its controls' tool tips.
bool WindowTipsOn(const QWidget& window);

/// Switches the window's tool tips off, with a beep, or on again.
void FlipWindowTips(QWidget& window);

} // namespace kelo
