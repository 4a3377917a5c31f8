#pragma once
// Reading a work set (*.sav) back.

#include <QString>

namespace kelo {

/// Replaces the work by that of the file, which may be of an earlier version. A missing or damaged file changes
/// nothing, and the user is told.
bool ReadSaveFile(const QString& path);

/// An item of the menu "Load"; 0 is the newest of RecentWork.
void ReadRecentWork(int item);

} // namespace kelo
