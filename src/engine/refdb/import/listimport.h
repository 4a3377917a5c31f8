#pragma once

// Reading the d-I lists of other programs by a description of their layout.

#include "engine/model/overlays.h"
#include "engine/refdb/import/listdescription.h"

namespace kelo {

/// The data sets read from a text.
struct DIListsRead {
    std::vector<OverlayRec> Sets;
    int CutSets = 0;           // of them: their lists went on beyond the MaxCardLines lines that a set holds
    int UnreadIntensities = 0; // lines left out, whose intensity field holds no number
};

/// Appends one overlay for each data set of two or more lines. Throws Error when there is none, or the text does not
/// fit the description; the sets before the fault stay appended. Lines without intensities are all equally strong.
void ReadDILists(const QStringList& text, const DIListDesc& description, DIListsRead& read);

/// Overlays the lists of a file. A file that cannot be read is reported, and so are a list cut short and lines left
/// out for want of an intensity; the sets read before the fault are added. False unless the file was read whole and
/// every set was added.
bool ImportDIList(const QString& path, const DIListDesc& description);

} // namespace kelo
