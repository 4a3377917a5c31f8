// A listing of pattern files, and what it knows of each. Sizes, dates and scan data are read only when they are wanted.
#pragma once

#include "engine/core/commands/opendialog.h"

#include <QDateTime>

#include <vector>

namespace kelo {

enum class ScanIdState { Unread, Unreadable, Fixed, Rewritable };

struct ListedFile {
    PatternFormat TypeCode = PatternFormat::All;
    QString FileFolder; // ends in "/"
    QString FileName;
    qint64 FileSize = 0; // bytes
    QDateTime FileDate;  // invalid until size and date have been read
    ScanIdState IdState = ScanIdState::Unread;
    QString ScanIdText;
    QString ScanText; // start/end/step/time

    QString Path() const { return FileFolder + FileName; }
    PatternSource Source() const { return {Path(), TypeCode}; }
};

enum class ListOrigin { Folder, Found, Recent };

struct FileListing {
    ListOrigin Origin = ListOrigin::Folder;
    std::vector<ListedFile> Files;
    int TotalFound = 0; // the files of the folders listed or searched, also those that a stop or the limit left
    int FolderCount = 0;
    bool Complete = true; // false while its files are still being listed

    int Count() const { return int(Files.size()); }
};

/// These two do nothing for what is known already.
void ReadSizeAndDate(ListedFile& file);
/// Answers the format that the contents have, which the name only suggested. The file's size and date are read with
/// them, so that a later change of the file shows.
PatternFormat ReadScanData(ListedFile& file);
/// Forgets what was read of a folder's or a search's file whose size or date has changed since, or that has gone;
/// returns whether it did.
bool ForgetIfChanged(ListedFile& file);

/// Whether the options show a column that needs ReadScanData.
bool ScanDataShown();

/// The codes of OpenOptions.SortKey, which is negative for the reverse order.
enum class ListOrder { Name = 1, Size, Date, ScanId, NumberInName };

ListOrder ChosenListOrder();
/// Choosing the same order again reverses it.
void ChooseListOrder(ListOrder order);
void SortListing(FileListing& listing);

} // namespace kelo
