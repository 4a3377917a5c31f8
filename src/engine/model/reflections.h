// The working unit cell, and the line lists that are compared with the peaks.
#pragma once

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"
#include "platform/list.h"

#include <optional>

namespace kelo {

inline CellRec Cell{.AutoGraft = true};
inline bool CellRefined = false; // Cell was refined against the current pattern

/// The cell as the run that set CellRefined left it; none where a work file read set it.
inline std::optional<CellRec> CellAsRefined;

/// Sets CellRefined as a run against the current pattern leaves it, `cell` being the cell that it refined.
void SetCellRefined(const CellRec& cell, bool refined);

/// Whether `cell` is the one refined against the current pattern: CellRefined, and the cell has the system, edges and
/// angles that it was refined to. A cell typed since, or taken from a card or an indexing hit, is not, though the run
/// before it refined another. Where a work file read set CellRefined, it holds for the file's cell.
bool IsRefinedCell(const CellRec& cell);

/// Calibration lines, width points or the reflections of Cell, as CalibSet.ReflKind says.
inline NumberedList<ReflRec> Refl;

/// The reference lines in use. Element 0 holds a reference angle as its TwoTheta.
inline NumberedList<LineRec> LineList;

} // namespace kelo
