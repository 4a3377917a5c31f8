// The listing of every atom position of the unit cell, with fractional and Cartesian coordinates.
#pragma once

#include "engine/model/structure.h"

#include <QStringList>

namespace kelo {

/// The column header of the positions.
QString CellContentsHeader();

/// The lines: the head of the exchange file, then one line per position of the atoms of positive multiplicity, in
/// atom order.
QStringList CellContentsLines(const Structure& structure);

/// Writes the listing, and says so; throws Error.
void WriteCellContents(const QString& path, const Structure& structure);

} // namespace kelo
