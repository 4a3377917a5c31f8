/*
 * Holds the texts of the copy window with their resource numbers; ResTextSub fills in %1 and %2.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CopyTitle{49181, "Copy Data & Reports of Current Pattern to Another Folder"};
// With 3 and 120 this reads "3 Files and 120KB to Copy".
constexpr ResText FilesToCopy{49182, "%1 Files and %2KB to Copy"};
constexpr ResText SelectAll{3034, "Select &All"};
constexpr ResText Browse{40764, "&Browse"};
constexpr ResText Delete{49183, "&Delete"};
// Serves as a button caption and, with the ampersand removed, as the title of the folder dialog.
constexpr ResText SelectDestination{49184, "&Select Destination Drive\\Folder..."};
constexpr ResText Accessing{49185, "Accessing"};
constexpr ResText UnableToAccess{40053, "Unable to Access"};
constexpr ResText FilesInFolders{1044, "%1 Files in %2 Folder(s)"};
constexpr ResText FreeSpace{1037, "Free Space = "};
constexpr ResText DragToCopy{49186, "Drag to Copy One - "};
constexpr ResText SamplePatternFiles{30020, "XRD Pattern Files"};

} // namespace kelo::Str
