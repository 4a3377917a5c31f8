/*
 * Pairs the texts of the file side bar with their numbers; %1 stands for a value put in at run
 * time, so that FileCount reads "12 Files" for twelve files.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The file side bar
constexpr ResText FileCount{547, "%1 Files"};
constexpr ResText Date{1051, "Date"};
constexpr ResText MissingFile{3134, "Missing File [%1]"};
constexpr ResText PatternFolderTip{40615, "L>Choose Folder | R>Back to the Pattern's Folder"};
constexpr ResText OtherFolderTip{40616, "L>Choose Folder (Ctrl=Same as Above) | R>Back to the Output Folder"};
constexpr ResText FileTypeTip{40617, "List Only Files of the Selected Type"};
constexpr ResText ShowThumbnailTip{40618, "Show or Hide Thumbnail"};
constexpr ResText ThumbnailTip{40619, "L>Enlarged View | R>Update Thumbnail"};

} // namespace kelo::Str
