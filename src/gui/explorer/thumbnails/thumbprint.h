// The thumbnails as printed pages.
#pragma once

#include "engine/core/commands/opendialog.h"

#include <functional>
#include <vector>

namespace kelo {

class ReportPage;

/// Asked before each thumbnail, once pending events have run: a window closed meanwhile ends the run there.
using StopPrinting = std::function<bool()>;

/// What PrintThumbnails prints, on the pages of a report that has begun. Returns how many of the patterns to be
/// printed could not be read.
int DrawThumbnailPages(ReportPage& page, const PatternSources& files, const std::vector<bool>& checked,
                       const StopPrinting& stop = {});

/// The checked ones, or all of them when none is, in the page grid of the print options; a pattern that cannot be
/// read takes no cell, and the status line says how many were left out so.
void PrintThumbnails(const PatternSources& files, const std::vector<bool>& checked, const StopPrinting& stop = {});

/// The note file of a pattern: beside it, or else one of that name in the work folder, where the notes of patterns in
/// folders that cannot be written go; beside it when there is neither.
QString ThumbNoteFile(const QString& pattern);

/// The folder that holds all the files, or nothing when they lie in several, as those that a search found may.
QString CommonFolder(const PatternSources& files);

} // namespace kelo
