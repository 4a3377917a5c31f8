// The scan of folders for files of chosen types, which writes the folder cache. The cache is a text of groups: a
// folder line, the folder's path ending in "/", and one line per matching file: a Tab, the type's number between
// blanks, the name, a Tab and the file's short date. Only folders with a matching file have a group.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kelo {

struct ScanTotals {
    std::vector<qint32> TypeCounts; ///< By type number, as many as there are types.
    qint64 Files = 0;               ///< All that the folders hold, matching or not.
    qint64 Folders = 0;             ///< Visited.
    bool Stopped = false;
};

/// What the scan asks while it runs; each may be empty.
struct ScanHooks {
    /// Before each folder; false stops the scan.
    std::function<bool(const QString& folder)> Visiting;
    /// After each file; true skips the rest of the branch down to the folder two levels below the scanned place.
    std::function<bool()> SkipRequested;
};

/// Walks each folder, which ends in "/", and its subfolders by name, and replaces the cache
/// in one piece (other windows may be reading it).
/// Each folder is walked once: a folder that lies in another of them is walked with that one, and a link is followed
/// only to a folder outside them that the walk has not met, never to one that it is in.
ScanTotals ScanForTypes(const QStringList& folders, const QString& mask, int typeCount, const QString& cachePath,
                        const ScanHooks& hooks = {});

/// "Scan Totals: 3 Files in 3 Folder(s)", also of a scan that was stopped: the figures of what it went through, which
/// the cache then holds.
QString ScanTotalsText(const ScanTotals& totals);

} // namespace kelo
