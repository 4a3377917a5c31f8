#pragma once

// The right-click menus of the main window's panes. Which one shows depends on how far across the click is.

#include <QPoint>

namespace kelo {

/// The menus end at the mouse, whose place is given in twips of the pane and on the screen.
void ShowZoomMenu(QPoint place, QPoint screenPlace);
void ShowFullMenu(QPoint place, QPoint screenPlace);

} // namespace kelo
