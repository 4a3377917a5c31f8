// The files and folders that were used last. All three lists are indexed from 0.
#pragma once

#include "engine/model/filetypes.h"
#include "platform/list.h"

#include <QDateTime>
#include <QStringList>

namespace kelo {

constexpr int MaxRecentFiles = 99;
constexpr int MaxRecentWork = 16;

struct RecentFileRec {
    PatternFormat FormatCode = PatternFormat::All;
    int FileSize = 0; // bytes
    QDateTime LastRead;
    QString Folder; // ends in "/"
    QString FileName;
    QString Title;

    QString Path() const { return Folder + FileName; }
    bool operator==(const RecentFileRec&) const = default;
};

/// The recent patterns, the one loaded last at the end.
extern List<RecentFileRec> RecentFiles;

/// The paths of the recent work files.
extern QStringList RecentWork;

struct FileListEntry {
    QString Path; // a folder and a mask
    PatternFormat Code = PatternFormat::All;

    bool operator==(const FileListEntry&) const = default;
};

/// The choices of the file lists' folder box. Entry 0 is always "(Show All Recent Files)", entry 1 the
/// folder listed last.
extern List<FileListEntry> FileListHistory;
extern int FileListIndex; // the entry in use

/// The pattern or work file that the next start loads again.
extern QString LastPattern;

} // namespace kelo
