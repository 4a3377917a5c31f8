#pragma once

// Both ends of a second start, as the user sees them.

#include <QStringList>

namespace kelo {

/// If a copy runs already and no second one is wanted, gives it the files of the command line and returns true.
bool HandedOverToRunningCopy();

/// Brings the main window to the front, and opens the files when the work under way has ended.
void ReceiveHandOver(const QStringList& files);

} // namespace kelo
