#pragma once

// Ctrl+Shift+P prints a picture of any window, through Command::PrintDialogImage.

#include <QRectF>

namespace kelo {

/// Where a picture goes on a page, in twips: centred below the top margin, and shrunk if it does not fit.
QRectF DialogImagePlace(QSizeF image, QSizeF page);

} // namespace kelo
