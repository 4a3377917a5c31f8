/*
 * Holds the texts of the file listing, its messages, column titles and tips, and those of making
 * thumbnails, each as a compile-time constant that pairs a number with its English wording. Texts
 * with %1 or %2 are incomplete until the caller has filled these in.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ScanId{625, "Scan ID"};
constexpr ResText UnableToDelete{866, "Unable to Delete [%1] - File in Use or Read-Only!"};
constexpr ResText FileFilterOn{1038, "File Filter ON"};
// The four sorting texts take the same single value, so that a caller can pick one by the order
// and fill it in alike.
constexpr ResText SortedOnName{1040, "%1 Files Sorted on File Name"};
constexpr ResText SortedOnSize{1041, "%1 Files Sorted on File Size"};
constexpr ResText SortedOnDate{1042, "%1 Files Sorted on File Date"};
constexpr ResText SortedOnScanId{1043, "%1 Files Sorted on Scan ID"};
constexpr ResText FilesInFolders{1044, "%1 Files in %2 Folder(s)"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText Date{1051, "Date"};
constexpr ResText NameInUse{1054, "File Already Exists with Given Name!"};
constexpr ResText ReadingSizeAndDate{1056, "Reading File Size and Date"};
constexpr ResText ExtensionStays{1058, "You can rename a file but not alter its extension here!"};
constexpr ResText ReadingScanId{1061, "Reading Scan ID"};
constexpr ResText OmitScanIdTip{1068, "Tip: you can speed up file listing by omitting scan/sample id's"};
// The doubled ampersand is shown as one by Qt labels, where a single one would mark a shortcut
// key.
constexpr ResText OmitSizeAndDateTip{1069, "Tip: you can speed up file listing by omitting file size && date"};
constexpr ResText InvalidFilenameSpec{30142, "Invalid Filename Specification!"};
constexpr ResText ListingPatternFiles{30225, "Listing Pattern Files"};
constexpr ResText ScanParameters{40748, "Scan Parameters"};
constexpr ResText SizeColumn{40749, "Size"};
constexpr ResText UnreadableScanId{40061, "(Unable to Read Scan ID)"};
constexpr ResText FolderNotAccessible{40750, "[%1] Not Accessible!"};
constexpr ResText UnableToAccess{40053, "Unable to Access"};
constexpr ResText PathInUse{40751, "Path in Use by Loaded Pattern Files!"};
constexpr ResText FullAccessRequired{40752, "Full Access to Network Drive or Folder Required!"};
constexpr ResText DiskSpaceLow{40753, "Disk Space Low - Thumbnail not Created!"};
// Has no placeholder, unlike UnableToCreateThumbnail: whatever is to follow the dash has to be
// appended.
constexpr ResText MakingThumbnail{40754, "Thumbnail - "};
constexpr ResText UnableToCreateThumbnail{40755, "Unable to Create Thumbnail - %1"};

} // namespace kelo::Str
