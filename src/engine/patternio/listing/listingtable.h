// A listing as the table that is shown, printed, saved and copied, with the columns that OpenOptions asks for.
#pragma once

#include "engine/core/table.h"
#include "engine/patternio/listing/listedfile.h"

namespace kelo {

enum class ListColumn { Name, ScanId, ScanParameters, Size, Date };

std::vector<ListColumn> ShownListColumns();

/// Whether the names begin with their folders. They cannot be edited then.
bool PathInNames(const FileListing& listing);

/// Among files of several formats, those of the `chosen` one are coloured; for all types, those of the current
/// pattern's.
Table ListingTable(const FileListing& listing, PatternFormat chosen = PatternFormat::All);

/// "12 Files Sorted on File Name, 80 Files in 3 Folder(s) "; nothing while a listing has no files yet.
QString OpenListCaption(const FileListing& listing);
/// "80 Files in 3 Folder(s)".
QString FilesInFoldersText(int files, int folders);

/// The folders that the files of a listing lie in: one for a folder's own, and as many as they take for found or recent
/// files.
int ListedFolderCount(const FileListing& listing);

} // namespace kelo
