#pragma once

// The size of the page, and the unit in which distances on it are given.

#include "engine/model/printlayout.h"
#include "engine/surface/surface.h"

namespace kelo {

/// Of an inch or a centimetre, as chosen.
int TwipsPerUnit();

/// The printable area of the printer's paper in twips; without a printer, that of A4.
QSizeF PageSize(PageOrientation orientation);

/// A page without the margins that the print set-up says the printer cannot reach.
QRectF ReachableArea(const Surface& page);

/// After the unit has been changed: restates the distances of the print layout in the new one.
void ConvertLayoutUnits();

} // namespace kelo
