#pragma once

#include "gui/kit/layout.h"

namespace kelo {

class PatternBrowser;

/// The top row of the open dialog: the switch of the folder tree, the recent folders and the file type.
Item FolderBar(PatternBrowser& browser);

/// The recent files are listed without the tree.
bool FolderTreeShown(const PatternBrowser& browser);

} // namespace kelo
