// The files of one folder as the explorer lists them, and what the user does to them there.
#pragma once

#include "engine/explorer/foldercache.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kelo {

struct FolderFile {
    QString Name;
    qint64 Size = 0;
    QDateTime Date;
    QString SizeKey() const; ///< Whole kilobytes, "0000001", for sorting.
    QString DateKey() const; ///< "yyyymmddhhmm", for sorting.
};

struct FolderFiles {
    std::vector<FolderFile> Files; ///< In the order of the folder.
    qint64 TotalBytes = 0;
};

/// The files of the folder (ending in "/") that match the type's pattern ("*.raw", whose extension is matched by its
/// first three letters in any case), or all of them for "*.*"; with a range, only those written on its days.
FolderFiles ListFolderFiles(const QString& folder, const QString& pattern,
                            const std::optional<DateRange>& range = std::nullopt);

/// The printable characters at the start of the file, then "...".
QString LeadingText(const QString& path);

/// What the list shows of a file of the type (its place in the type list, -1 for none): a pattern's scan title (or,
/// where its reader fails, its leading text), a structure file's formula and name, a text file's first line, or the
/// leading text of any other binary file.
QString FileID(const QString& path, int type);

/// To the desktop's trash when the preferences say so, else for good. Returns whether the file is gone; a failure has
/// been told.
bool DeleteFolderFile(const QString& path);

} // namespace kelo
