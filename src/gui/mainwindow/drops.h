#pragma once

// The files and cards that are dragged onto the main window.

#include "engine/workspace/files/loader.h"

class QDropEvent;
class QWidget;

namespace kelo {

/// Neither holds while the window is locked. A card also needs a pattern.
bool DropsFiles(const QDropEvent& event);
bool DropsCard(const QDropEvent& event);

/// Whether the drag began in a list of the file side bar.
bool ComesFromSideBar(const QDropEvent& event);

/// Overlays the card, or opens the files, as soon as the drag has ended.
void TakeDrop(QDropEvent& event, QWidget& receiver, Placement placement);

} // namespace kelo
