// The thumbnails as printed pages.
#pragma once

#include "engine/core/commands/opendialog.h"

#include <vector>

namespace kelo {

/// The checked ones, or all of them when none is, in the page grid of the print options; a pattern that cannot be
/// read takes no cell.
void PrintThumbnails(const PatternSources& files, const std::vector<bool>& checked);

} // namespace kelo
