// The structure files that the user opened last, kept in a list beside the settings file.
#pragma once

#include <QStringList>

namespace kelo {

/// The list, most recent first: `path` (when not empty) at the top, then the listed files that still exist, each
/// once, at most 17 in all. The list file is written anew with them, unless they are none.
QStringList RecentStructureFiles(const QString& path);

} // namespace kelo
