#pragma once

// How the lists of peaks and of reference lines show Miller indices, and which of their rows stand out.

#include "numlib/lines/linerec.h"

#include <QStringList>

namespace kelo {

/// "( 1-1 0)": a blank stands where an index has no minus sign.
QString HKLText(const Miller& hkl);

/// The captions of one column or of three, as the user prefers, and the cells under them: blank for (000).
QStringList HKLCaptions();
QStringList HKLCells(const Miller& hkl);

/// Whether a row with this relative intensity is shown bold.
bool IsTopLine(const QString& percent);

} // namespace kelo
