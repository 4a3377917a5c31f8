// The three ways to a sorted listing: a folder, a search through folders, and the recent files. Those that take time
// show the gauge and stop at ESC, with the files that they have by then.
#pragma once

#include "engine/patternio/listing/listedfile.h"

#include <functional>

namespace kelo {

/// Is given the files so far from time to time, so that they can be shown before all are there.
using ListingWatcher = std::function<void(const FileListing&)>;

/// The files of that format which pass the listing filter; 10,000 at most.
FileListing ListPatternFiles(const QString& folder, PatternFormat format, const ListingWatcher& watcher = {});

enum class FindBy { ScanId, Name };

/// The files in and below `folder` that hold `text` in any letter case; 1,000 at most.
FileListing FindFiles(const QString& folder, PatternFormat format, FindBy by, const QString& text,
                      const ListingWatcher& watcher = {});

/// Their dates are those of the last reading.
FileListing ListRecentFiles();

/// Reads what the listing lacks for the columns that are shown.
void CompleteListing(FileListing& listing);

/// Reads again what is shown of the files that have changed since they were listed, and sorts them anew; a file that
/// has gone keeps its row, without data. Not for the recent files, whose dates are those of their reading.
void RefreshChangedFiles(FileListing& listing);

/// "[folder] Not Accessible!"
void ShowNotAccessible(const QString& folder);

} // namespace kelo
