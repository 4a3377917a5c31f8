#pragma once

// The files, cards and entries of the structure database that are dragged onto the main window.

#include "engine/workspace/files/loader.h"

class QDropEvent;
class QWidget;

namespace kelo {

/// None holds while the window is locked. A card and an entry also need a pattern.
bool DropsFiles(const QDropEvent& event);
bool DropsCard(const QDropEvent& event);
/// Whether an entry of the structure database's list is dropped, whose pattern is then calculated.
bool DropsStructureEntry(const QDropEvent& event);

/// Whether the drag began in a list of the file side bar.
bool ComesFromSideBar(const QDropEvent& event);

/// Overlays the card, or opens the files, as soon as the drag has ended.
void TakeDrop(QDropEvent& event, QWidget& receiver, Placement placement);

} // namespace kelo
