#pragma once

// The right-click menus of the main window's panes. Which one shows depends on how far across the click is.

#include <QPoint>

namespace kelo {

void ShowZoomMenu(QPoint place);
void ShowFullMenu(QPoint place);

} // namespace kelo
