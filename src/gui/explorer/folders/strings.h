#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ExplorerTitle{59049, "Xplorer of XRD Files"};
constexpr ResText LastScanAt{59050, "Last Scan @%1"};
constexpr ResText SelectTypesTip{59051, "Select Types of Files to Xplore"};
constexpr ResText SelectPlacesTip{59052, "Select Local Drives and LAN Resources to Scan"};
constexpr ResText AddFolderTip{59053, "Add Folder to Scan List"};
constexpr ResText ScanTypesTip{59054, "Scan for Selected Types of Files"};
constexpr ResText FlipTypesTip{59055, "Select or Clear All File Types (Ctrl=Pattern Files Only)"};
constexpr ResText CopyTreeTip{59056, "Copy Folder Tree to Clipboard"};
constexpr ResText CopyFilesTip{59057, "Copy File Listing to Clipboard"};
constexpr ResText OpenFileTip{59058, "L>Open Selected File | R>Open by... (Ctrl=Auto)"};
constexpr ResText BrowseFileTip{59059, "L>Browse Selected File | R>Browse by..."};
constexpr ResText ListAllFiles{59060, "List All Files in Selected Folder"};
constexpr ResText ListFileIds{59061, "List File ID's if Accessible"};
constexpr ResText ShowThumbnailTip{40618, "Show or Hide Thumbnail"};
constexpr ResText ImposeDateTip{59062, "Depress to Impose File Date"};
constexpr ResText CloseTip{435, "Close This Dialog"};
constexpr ResText SkipFolderTip{59063, "Click here to Skip a Folder"};
constexpr ResText TreeTip{59064, "Tip: you can expand or collapse all subfolders in a branch by holding down Ctrl key"};
constexpr ResText FileCount{547, "%1 Files"};
constexpr ResText SizeColumn{40749, "Size"};
constexpr ResText Date{1051, "Date"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText OutdatedTree{59065, "Outdated Folder Tree - Update Now?"};
constexpr ResText MissingFile{3134, "Missing File [%1]"};
constexpr ResText ScanButton{59066, "&Scan"};
constexpr ResText PlacesButton{59067, "&Drives"};
constexpr ResText All{580, "&All"};
constexpr ResText OpenButton{59068, "&Open"};
constexpr ResText Browse{40764, "&Browse"};
constexpr ResText DateButton{59069, "Da&te"};
constexpr ResText IdButton{59070, "ID"};
constexpr ResText AllFiles{40075, "All Files"};
constexpr ResText ThumbButton{59071, "Thumbnail"};
constexpr ResText NoFileTypeSelected{59046, "No File Type Selected!"};
constexpr ResText SearchingIndex{40134, "Searching [%1]"};

} // namespace kelo::Str
