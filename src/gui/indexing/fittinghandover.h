// A cell of the indexing or the cell refinement goes to whole pattern fitting as a structureless phase, and comes back
// refined.
#pragma once

#include "numlib/cell/cellrec.h"

#include <optional>

namespace kelo {

/// Opens whole pattern fitting on the cell, whose lines are the reflections of Refl that are matched to peaks.
bool HandCellToFitting(const CellRec& cell);

/// The cell that whole pattern fitting last refined from the one handed to it, when that differs from `taken`, which
/// then becomes it.
std::optional<CellRec> NewlyRefinedCell(std::optional<CellRec>& taken);

/// Gives `cell` the lattice constants, the zero offset, the displacement and the ESDs of `refined`.
void TakeRefinedConstants(CellRec& cell, const CellRec& refined);

} // namespace kelo
