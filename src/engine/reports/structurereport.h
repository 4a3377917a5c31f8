// The printed report of a crystal structure: its group, cell, texts and the table of its atoms with their
// uncertainties; and that table on the clipboard.
#pragma once

#include "engine/model/structure.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/tabulator.h"

namespace kelo {

/// The atoms, each followed by a row of its uncertainties where it has one to print. Columns: label, type,
/// multiplicity, occupancy, x, y, z, and B or the six anisotropic values.
Table AtomTable(const Structure& structure, TableUse use = TableUse::List);

/// The pages: the title bar with the structure's name, two head lines of group and cell, the reference and the notes.
TableReport StructurePages(const Structure& structure);

/// Returns whether it was printed.
bool PrintStructure(const Structure& structure);

/// The lists of the structure window that print with the structure's head lines.
enum class StructureList { Reflections, Lines, Bonds };

/// The pages of one of those lists, under a heading of `caption` with the calculation options or the bond limits.
TableReport StructureListPages(const Structure& structure, const Table& list, StructureList kind,
                               const QString& caption);

/// `header`, then the atom table with tabs between its cells.
void CopyAtomTable(const Structure& structure, const QString& header);

} // namespace kelo
