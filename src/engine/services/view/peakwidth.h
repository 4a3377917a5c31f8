#pragma once

// The width of the peak under the mouse in the zoom pane.

#include <QPoint>
#include <QString>

namespace kelo {

/// For instance "FW=0.212 @49.0% ~XS(Å)=512": the width of the current pattern at the height of `position` (pane
/// coordinates), that height as a share of the curve's there, and near one half the crystallite size. Empty unless the
/// view spans at most 20 degrees, and the position lies inside a peak whose top and both flanks are in view.
QString PeakWidthText(QPoint position);

/// Shows that text, if there is one, on the status line.
void PeakWidthReadout(QPoint position);

} // namespace kelo
