#pragma once

// Reading the d-I lists of other programs by a description of their layout.

#include "engine/model/overlays.h"
#include "engine/refdb/import/listdescription.h"

namespace kelo {

/// One overlay for each data set of two or more lines. Throws Error when there is none, or the text does not fit the
/// description. Lines without intensities are all equally strong.
std::vector<OverlayRec> ParseDILists(const QStringList& text, const DIListDesc& description);

/// Overlays the lists of a file. One that cannot be read is reported, and adds nothing.
bool ImportDIList(const QString& path, const DIListDesc& description);

} // namespace kelo
