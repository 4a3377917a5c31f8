// The thumbnails as printed pages.
#pragma once

#include "engine/core/commands/opendialog.h"

#include <vector>

namespace kelo {

class ReportPage;

/// What PrintThumbnails prints, on the pages of a report that has begun.
void DrawThumbnailPages(ReportPage& page, const PatternSources& files, const std::vector<bool>& checked);

/// The checked ones, or all of them when none is, in the page grid of the print options; a pattern that cannot be
/// read takes no cell.
void PrintThumbnails(const PatternSources& files, const std::vector<bool>& checked);

} // namespace kelo
