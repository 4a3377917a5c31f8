// The listing of every atom position of the unit cell, with fractional and Cartesian coordinates.
#pragma once

#include "engine/core/table.h"
#include "engine/model/structure.h"

#include <QStringList>

#include <vector>

namespace kelo {

/// The column header of the positions.
QString CellContentsHeader();

/// The lines: the head of the exchange file, then one line per position of the atoms of positive multiplicity, in
/// atom order.
QStringList CellContentsLines(const Structure& structure);

/// The text listing of a list of the structure window: the formula, name, reference and notes, the group and cell
/// with the structure's summary, the calculation options with `calcLine`, then `caption` between blank lines and the
/// rows of `tables`, a blank line between two.
QStringList StructureListLines(const Structure& structure, bool calcLine, const QString& caption,
                               const std::vector<const Table*>& tables);

/// Writes the listing, and says so; throws Error.
void WriteCellContents(const QString& path, const Structure& structure);

} // namespace kelo
