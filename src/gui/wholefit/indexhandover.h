// How the indexing and cell-refinement windows hand a cell to whole pattern fitting and take the refined cell back.
#pragma once

#include "engine/wholefit/indexcell.h"

#include <optional>

namespace kelo {

/// Opens the fitting window on a new model whose one phase is the cell, structureless, with the reflections of
/// `refl` that are matched to the peaks as its lines (see AddIndexCellPhase). An unsaved set-up is offered for saving
/// first. False, keeping the window's model, when the user keeps the set-up or no reflection is matched.
bool LoadIndexCell(const CellRec& cell, const NumberedList<ReflRec>& refl, const IndexPeaks& peaks);

/// The cell of the phase handed over by LoadIndexCell as the last refinement left it, with the refined zero offset
/// and displacement and the ESDs; nothing before a refinement of it.
std::optional<CellRec> RefinedIndexCell();

} // namespace kelo
