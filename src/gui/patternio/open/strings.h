/*
 * Pairs resource numbers with the English wording of the open dialog: its captions, tips, status
 * messages and option names. Code hands a constant straight to a control or to ShowStatus, or
 * takes it through GetResText or ResTextSub where a longer string is built or a marker is filled.
 * Several constants, such as ScanId and NoneChosen, are defined under the same names and in the
 * same namespace in gui/patternio/strings.h, so one source file cannot include both headers.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText InitializingFileDisplay{607, "Initializing File Display"};
constexpr ResText ScanId{625, "Scan ID"};
constexpr ResText PatternFileListing{850, "Pattern File Listing"};
constexpr ResText AutoOverlayOfRelated{1026, "Auto-Overlay of Related Files [%1]"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText FileSizeAndDate{1059, "File Size & Date"};
constexpr ResText FilesSelected{1066, "%1 Files Selected"};
// %1 takes the title of the current macro, or NoneChosen when no saved macro has the current
// number: "Run [None] on Selected Files".
constexpr ResText RunOnSelectedFiles{1108, "Run [%1] on Selected Files"};
constexpr ResText ListFewerFilesTip{1109, "List Fewer Files or Change File Extension"};
constexpr ResText MagnifyOrRefreshTip{1111, "L>Magnify | R>Refresh"};
constexpr ResText NoneChosen{1580, "None"};
constexpr ResText ReadPatternFilesTitle{40756, "Read Pattern Files"};
// TitleWithReadCounts fills the markers in the order today, week, month, year. Another wording may
// move them about but must keep their numbers.
constexpr ResText ReadCounters{40757, "Today=%1, Week=%2, Month=%3, Year=%4"};
constexpr ResText RecentFilesAndFolders{40758, "Recent Files and Folders"};
constexpr ResText PatternDataFileType{40759, "Pattern Data File Type"};
constexpr ResText ListAllTypesTip{40760, "List All Types of Pattern Files"};
constexpr ResText EraseRecentFolderTip{40761, "L>Erase Recent Folder | R>Trim List"};
constexpr ResText FullFolderTreeTip{40762, "L>Full Folder Tree | R>Windows Explorer"};
// L> and R> stand for the mouse buttons: a left click on the Find button seeks by scan ID, a right
// click by name.
constexpr ResText FindFilesTip{40763, "L>Find Files by Sample/Scan ID | R>by Name"};
constexpr ResText Read{40265, "&Read"};
constexpr ResText Browse{40764, "&Browse"};
constexpr ResText BrowseChosenTip{40765, "Right-Click: Browse Note/Hex"};
constexpr ResText Macro{916, "&Macro"};
constexpr ResText RefreshListing{40766, "&Refresh"};
constexpr ResText RefreshListingTip{40767, "List New Files in Current Folder"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText FindInFolders{40768, "&Find..."};
constexpr ResText FilterListing{40769, "&Filter..."};
constexpr ResText Import{40224, "&Import..."};
constexpr ResText ForeignAsciiTitle{1550, "Import & Export of Foreign Ascii Pattern Files"};
constexpr ResText ListingOptions{40770, "&M"};
constexpr ResText ListingOptionsTip{40771, "Show Miscellaneous Options"};
constexpr ResText SelectAllFiles{40772, "&A"};
constexpr ResText SelectAllFilesTip{40773, "Click to Select All Files (Ctrl+A)"};
constexpr ResText ThumbnailOne{40774, "Thumbnail &One"};
constexpr ResText ThumbnailAll{40775, "Thumbnail &All"};
constexpr ResText PeakToNoiseTip{40776, "Maximum Peak to Noise Ratio"};
// Typing alone leaves the file as it is; Enter writes the id, and the box is enabled only where
// the id can be rewritten.
constexpr ResText UpdateScanIdTip{40777, "Press Enter key to update scan id in file"};
constexpr ResText ScanOverlayOffsetTip{40778, "Scan Overlay Offset%"};
// Shown for a part that is neither saved work nor a report.
constexpr ResText NotBrowsableHere{40779, "This is not a text file that can be browsed here!"};
constexpr ResText MyComputer{40780, "My Computer"};
constexpr ResText NetworkFolders{40781, "Network Folders"};
constexpr ResText NetworkNotAccessible{40782, "Network Not Accessible!"};
constexpr ResText ResourceNotAccessible{86148, "Resource in %1 Not Accessible!"};
constexpr ResText ListScanIds{40783, "Show Scan (Sample) ID in File Listing"};
constexpr ResText ListSizeAndDate{40784, "Show File Size and Date in File Listing"};
constexpr ResText ListPaths{40785, "Include File Path in Listing Found Files"};
constexpr ResText ListOwnFormats{40786, "Include *.dif,.bin,.bkg in Listing Raw Files"};
constexpr ResText MultiplyBySteppingTime{40787, "Multiply Raw Data by Stepping-Time"};
constexpr ResText ReadAsCountsPerSecond{40788, "Read Data as Counts Per Second (CPS)"};
constexpr ResText ColorFilesOfSameType{40789, "Color Pattern Files of the Same Type"};
constexpr ResText ListShortDates{40790, "Shorten File Date and Hide File Size"};
constexpr ResText ListScanParameters{40791, "Show Scan Parameters in File Listing"};
constexpr ResText LoadWithArrows{40792, "Load Pattern File with Up/Down Arrows"};
constexpr ResText KeepDialogOpen{40793, "Keep Dialog Open when Dblclick on File"};

} // namespace kelo::Str
