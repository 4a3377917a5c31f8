/*
 * Holds the texts of the thumbnails and of their printout as constants, each a number paired with
 * its English text. DrawThumbnailPages and PrintThumbnails fill the places %1 and %2 through
 * ResTextNum and ResTextSub. A text shared with the folder explorer, such as Browse, has the same
 * number and wording in both headers, so a change to one has to be made in the other.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ThumbnailPrintOptions{1151, "Print Options for Sizing & Labeling Thumbnails"};
constexpr ResText ThumbnailsPerRow{1158, "Thumbnails per Row:"};
constexpr ResText ThumbnailsPerColumn{1157, "Thumbnails per Column:"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};

constexpr ResText ThumbnailLabeling{1152, "Thumbnail Labeling:"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText ScanId{625, "Scan ID"};
constexpr ResText ThumbScanSettings{1154, "Scan Settings"};
// The doubled && is how Qt writes a plain ampersand in a caption; a single one would be taken as a
// shortcut mark.
constexpr ResText ThumbFileDate{1155, "File Date && Time"};
constexpr ResText ThumbAxisScaling{1156, "X-Axis Scaling"};
constexpr ResText ThumbNote{1163, "Data-File Note"};
constexpr ResText UnableToRead{30010, "Unable to Read [%1]"};
constexpr ResText ThumbInsideLabels{1164, "Inside Labels"};

// The printout uses it for the report title and for the bar on each page, with the number of files
// handed over, not of those checked.
constexpr ResText ThumbnailsInFolder{59185, "%1 Thumbnails in Folder"};
constexpr ResText NoThumbnailInFolder{59186, "No Thumbnail Found in Data Folder!"};
constexpr ResText NoFileInDataFolder{30137, "No File Found in Data Folder!"};
constexpr ResText LoadingThumbnails{59187, "Loading Thumbnails"};
constexpr ResText Read{40265, "&Read"};
constexpr ResText AddCurve{48225, "&Add"};
constexpr ResText Macro{916, "&Macro"};
constexpr ResText Browse{40764, "&Browse"};
constexpr ResText BrowseChosenTip{40765, "Right-Click: Browse Note/Hex"};
constexpr ResText ScrollButton{59188, "&Scroll"};
constexpr ResText ThumbnailsOnly{59189, "Thumbnails Only"};
constexpr ResText ThumbnailsAndNotes{59190, "Thumbnails and Notes"};
constexpr ResText PrivateNoteTip{40263, "Note not to be Included in Printouts"};
constexpr ResText PrintedNoteTip{40264, "Note to be Included in Printouts"};
constexpr ResText PeakToNoiseTip{40776, "Maximum Peak to Noise Ratio"};
constexpr ResText KeepOpenOnDblClick{59191, "Keep Dialog Open when DblClick on Thumbnail"};
constexpr ResText ReadPatternDialog{59192, "Read Pattern Dialog"};
constexpr ResText Notepad{40262, "Notepad"};
constexpr ResText ThumbReadTip{59193, "DblClick to Read (Ctrl=Magnify) | R>Browse"};
// %1 takes the patterns that failed and %2 those asked for: with 4 checked and 1 unreadable it
// begins "1 of 4 Pattern Files".
constexpr ResText ThumbnailsNotRead{88783, "%1 of %2 Pattern Files Could Not Be Read and Are Not Printed"};

} // namespace kelo::Str
