#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ExplorerTitle{59038, "Xplorer of XRD Files"};
constexpr ResText LastScanAt{59039, "Last Scan @%1"};
constexpr ResText SelectTypesTip{59040, "Select Types of Files to Xplore"};
constexpr ResText SelectPlacesTip{59041, "Select Local Drives and LAN Resources to Scan"};
constexpr ResText AddFolderTip{59042, "Add Folder to Scan List"};
constexpr ResText ScanTypesTip{59043, "Scan for Selected Types of Files"};
constexpr ResText FlipTypesTip{59044, "Select or Clear All File Types (Ctrl=Pattern Files Only)"};
constexpr ResText CopyTreeTip{59045, "Copy Folder Tree to Clipboard"};
constexpr ResText CopyFilesTip{59046, "Copy File Listing to Clipboard"};
constexpr ResText OpenFileTip{59047, "L>Open Selected File | R>Open by... (Ctrl=Auto)"};
constexpr ResText BrowseFileTip{59048, "L>Browse Selected File | R>Browse by..."};
constexpr ResText ListAllFiles{59049, "List All Files in Selected Folder"};
constexpr ResText ListFileIds{59050, "List File ID's if Accessible"};
constexpr ResText ShowThumbnailTip{40618, "Show or Hide Thumbnail"};
constexpr ResText ImposeDateTip{59051, "Depress to Impose File Date"};
constexpr ResText CloseTip{435, "Close This Dialog"};
constexpr ResText SkipFolderTip{59052, "Click here to Skip a Folder"};
constexpr ResText TreeTip{59053, "Tip: you can expand or collapse all subfolders in a branch by holding down Ctrl key"};
constexpr ResText FileCount{547, "%1 Files"};
constexpr ResText SizeColumn{40749, "Size"};
constexpr ResText Date{1051, "Date"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText OutdatedTree{59054, "Outdated Folder Tree - Update Now?"};
constexpr ResText MissingFile{3134, "Missing File [%1]"};
constexpr ResText ScanButton{59055, "&Scan"};
constexpr ResText PlacesButton{59056, "&Drives"};
constexpr ResText All{580, "&All"};
constexpr ResText OpenButton{59057, "&Open"};
constexpr ResText Browse{40764, "&Browse"};
constexpr ResText DateButton{59058, "Da&te"};
constexpr ResText IdButton{59059, "ID"};
constexpr ResText AllFiles{40075, "All Files"};
constexpr ResText ThumbButton{59060, "Thumbnail"};
constexpr ResText NoFileTypeSelected{59061, "No File Type Selected!"};
constexpr ResText SearchingIndex{40134, "Searching [%1]"};

} // namespace kelo::Str
