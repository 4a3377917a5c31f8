#pragma once

// The main window's card box, in which the user names references to overlay.

#include <QStringList>

namespace kelo {

/// What has been entered, newest first, each with what it found in brackets.
extern QStringList CardHistory;

/// Puts an entry at the top of CardHistory unless it is there already, in any case; the oldest go beyond 16.
void PickListText(const QString& entry);

/// Overlays what the text names; a remark in brackets is dropped. A find becomes RefDbPaths.LastCard, with a new
/// remark.
void EnterPDFCard(const QString& text);

} // namespace kelo
