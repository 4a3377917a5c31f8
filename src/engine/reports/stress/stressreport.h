#pragma once

// The outputs of the residual-stress analysis: the list of tilt scans, the report file, the printed page, the picture
// of the plot and the clipboard.

#include "engine/core/table.h"
#include "engine/graphics/page/export.h"
#include "engine/stress/stressfit.h"

namespace kelo {

class ReportPage;

/// One row per scan, each strain from the d0 of its own phi direction.
Table TiltScanTable();

/// The preset's name, or the entry that stands for none, and whether the counts are corrected.
QString StressNote(const QString& preset);

/// The picture of the plot of that direction.
Drawing StressPicture(int phi);

/// The text report (*.ksi), or the XML document for such a name. The direction shown comes first. `preset` is the
/// name of the preset in use; empty when none is.
bool SaveStressReport(const QString& path, const QString& preset, int shownPhi);

/// The page: head, the scans of that direction, the result and the plot. `largePlot` gives the plot 40 % of the room.
void DrawStressReport(ReportPage& page, const QString& preset, int shownPhi, bool largePlot);
bool PrintStressReport(const QString& preset, int shownPhi, bool largePlot);

/// The list with its result line below it.
void CopyStressList(int shownPhi);

} // namespace kelo
