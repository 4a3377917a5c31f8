#pragma once

// The outputs of the size-strain fit: the report file, the printed page and the picture of the plot.

#include "engine/graphics/page/export.h"
#include "engine/stress/sizestrain.h"

namespace kelo {

class ReportPage;

/// The phase, and the instrument's width curve or constant width.
QString SizeNoteText(const SizeStrainFit& fit);

/// "0.21816 (0.00029)", y and its deviation in degrees: with five decimals for reports, up to five otherwise.
QString SizeYEsdText(double y, double variance, bool fixedDecimals);

Drawing SizePicture();

/// The text report (*.szs), or the XML document for such a name.
bool SaveSizeReport(const QString& path, const QString& title);

/// The page. `withPattern` prints the pattern's graph below the plot, where room is left.
void DrawSizeReport(ReportPage& page, const QString& title, bool withPattern, bool shareWithPattern);
bool PrintSizeReport(const QString& title, bool withPattern, bool shareWithPattern);

} // namespace kelo
