/*
 * Holds the captions, tips and messages of the folder explorer as constants, each a number paired
 * with its English text. Code passes the constant itself, as PicturePreview does for its tooltip,
 * and where a text holds %1 a helper such as ResTextSub puts the value in. FileName, Browse and
 * PeakToNoiseTip are defined in this same namespace by the strings.h of the thumbnails too, so one
 * source file cannot include both headers.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ExplorerTitle{59056, "Xplorer of XRD Files"};
constexpr ResText LastScanAt{59057, "Last Scan @%1"};
constexpr ResText SelectTypesTip{59058, "Select Types of Files to Xplore"};
constexpr ResText SelectPlacesTip{59059, "Select Local Drives and LAN Resources to Scan"};
constexpr ResText AddFolderTip{59060, "Add Folder to Scan List"};
constexpr ResText ScanTypesTip{59061, "Scan for Selected Types of Files"};
constexpr ResText FlipTypesTip{59062, "Select or Clear All File Types (Ctrl=Pattern Files Only)"};
constexpr ResText CopyTreeTip{59063, "Copy Folder Tree to Clipboard"};
constexpr ResText CopyFilesTip{59064, "Copy File Listing to Clipboard"};
constexpr ResText OpenFileTip{59065, "L>Open Selected File | R>Open by... (Ctrl=Auto)"};
constexpr ResText BrowseFileTip{59066, "L>Browse Selected File | R>Browse by..."};
constexpr ResText ListAllFiles{59067, "List All Files in Selected Folder"};
constexpr ResText ListFileIds{59068, "List File ID's if Accessible"};
constexpr ResText ShowThumbnailTip{40618, "Show or Hide Thumbnail"};
constexpr ResText ImposeDateTip{59069, "Depress to Impose File Date"};
constexpr ResText CloseTip{435, "Close This Dialog"};
constexpr ResText SkipFolderTip{59070, "Click here to Skip a Folder"};
constexpr ResText TreeTip{59071, "Tip: you can expand or collapse all subfolders in a branch by holding down Ctrl key"};
// The count replaces %1: 3 gives "3 Files", the form in which ListTotals begins.
constexpr ResText FileCount{547, "%1 Files"};
constexpr ResText SizeColumn{40749, "Size"};
constexpr ResText Date{1051, "Date"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText OutdatedTree{59072, "Outdated Folder Tree - Update Now?"};
// The brackets belong to the text, so %1 takes the bare name: a.raw gives "Missing File [a.raw]".
constexpr ResText MissingFile{3134, "Missing File [%1]"};
// In a Qt button the & is not shown; it makes the next letter the shortcut, here Alt+S.
constexpr ResText ScanButton{59073, "&Scan"};
constexpr ResText PlacesButton{59074, "&Drives"};
constexpr ResText All{580, "&All"};
constexpr ResText OpenButton{59075, "&Open"};
constexpr ResText Browse{40764, "&Browse"};
// The mark stands before the t, so the shortcut is Alt+T; D is already the letter of "&Drives".
constexpr ResText DateButton{59076, "Da&te"};
constexpr ResText IdButton{59077, "ID"};
constexpr ResText AllFiles{40075, "All Files"};
constexpr ResText ThumbButton{59078, "Thumbnail"};
constexpr ResText NoFileTypeSelected{59053, "No File Type Selected!"};
constexpr ResText SearchingIndex{40134, "Searching [%1]"};
constexpr ResText NextFolderTip{59194, "Open Next (F4) or Previous (F5) Folder"};
constexpr ResText LastFolderOnList{59195, "Last Folder on List!"};
constexpr ResText FirstFolderOnList{59196, "First Folder on List!"};
constexpr ResText CantFind{30146, "Can't Find [%1]"};
constexpr ResText FolderNotAccessible{40750, "[%1] Not Accessible!"};
constexpr ResText EnterFilenameToFind{59230, "Enter Filename to Find"};
constexpr ResText NotFoundInTree{59231, "[%1] not Found in Folder Tree!"};
constexpr ResText EndOfTreeSearch{59232, "End of Folder Tree Search!"};
constexpr ResText FindNextTip{59233, "Tip: Right-Click or Ctrl+Left-Click Find-Button or Press F3 to Find Next"};
constexpr ResText FindFileTip{59234, "Find a File in Folder Tree"};
constexpr ResText FindMenu{49287, "&Find"};
constexpr ResText TypeFieldsRequired{59235, "File Extension and Type ID Required!"};
constexpr ResText ChooseOpenProgram{59236, "Select Program Used to Open [%1]"};
constexpr ResText ChooseBrowseProgram{59237, "Select Program Used to Browse All Files"};
constexpr ResText TypeExtensionTip{59238, "File Extension (1 to 3 Characters)"};
constexpr ResText TypeLabelTip{59239, "Label of File Type to Add"};
constexpr ResText AddTypeTip{59240, "Add New File Type to Scan List"};
constexpr ResText ListColorTip{59241, "Toggle Background Color of File List"};
constexpr ResText PeakToNoiseTip{40776, "Maximum Peak to Noise Ratio"};
constexpr ResText DatePickerTitle{59242, "Select Starting and Ending Dates to List Files"};
constexpr ResText StartingDate{59228, "Starting Date"};
constexpr ResText EndingDate{59229, "Ending Date"};
// PicturePreview::Show sets this tip with each picture, and a double click clears it until the
// next one is shown. The picture changes size only if it is wider than the frame.
constexpr ResText ResizeImageTip{59627, "Double-Click to Resize Image"};
// PicturePreview::Show fills %1 with the file name for a metafile, or for a file whose bytes
// cannot be read, and otherwise with the error text of the image reader.
constexpr ResText UnableToView{59628, "Unable to View - %1"};
constexpr ResText ImageColumn{59629, "Image"};
constexpr ResText SlideShowTip{59630, "Start or Stop Slide Show (+/- for Speed)"};
// The unit is part of the text, so %1 takes seconds. A QTimer counts in milliseconds: an interval
// of 5000 has to be given here as 5.
constexpr ResText SlideShowInterval{59631, "Slide Show Interval = %1 Seconds"};
constexpr ResText SlidesButton{59632, "Slides"};
constexpr ResText LanButton{59637, "LAN"};
// The marked letter is the F of the second word, as A is already the letter of "&All".
constexpr ResText AddFolderButton{86152, "Add &Folder..."};
constexpr ResText AddServersTip{59638, "Add or Refresh LAN Resources to Scan List"};
constexpr ResText NetworkNotAccessible{40782, "Network Not Accessible!"};

} // namespace kelo::Str
