#pragma once

// Every window opens where the user left it, and never off the desktop.

#include <QPoint>
#include <QSize>

class QWidget;

namespace kelo {

/// Puts a window that is about to be shown at its stored place, or at a first place near the main window.
void PlaceForm(QWidget& window, int place, bool sizable);

/// The largest that the inside of a window may be to keep its frame on the screen.
QSize WorkAreaRoom(const QWidget& window);

/// Makes a window whose frame is taller than the work area shorter, as far as it may be, and moves it to the top.
void FitFrameToWorkArea(QWidget& window);

/// `unrolledHeight` is stored in place of the present height, unless it is 0.
void SaveFormPlace(const QWidget& window, int place, int unrolledHeight = 0);

/// Moves a window by one screen in the given direction, if there is a monitor there.
bool MoveToMonitor(QWidget& window, QPoint direction);

/// Gives a window the next smaller standard size, and after the smallest the whole work area.
void SnapFormSize(QWidget& window);

} // namespace kelo
