// The working unit cell, and the line lists that are compared with the peaks.
#pragma once

#include "engine/model/calibration.h"
#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"
#include "platform/list.h"

#include <QString>

#include <optional>

namespace kelo {

inline CellRec Cell{.AutoGraft = true};
inline bool CellRefined = false; // Cell was refined against the current pattern

/// The cell as the run that set CellRefined left it; none where a work file read set it.
inline std::optional<CellRec> CellAsRefined;

/// The matching and outlier options under which that run refined it, which its reports name; none where a work file
/// read set CellRefined, or where the cell came from other than a refinement of its lines.
inline std::optional<CalibSetRec> CalibAsRefined;

/// Where Cell's zero offset came from: the folder and file of the pattern whose peaks gave it (a refinement of the
/// zero, or the indexing hit of it) and the offset it gave. Empty where the offset was typed or read from a work file;
/// another offset than Zero has been put in since.
struct CellZeroOrigin {
    QString Pattern;
    float Zero = 0;
};
inline CellZeroOrigin CellZeroFrom;

/// Notes that Cell's zero offset `zero` was found on the current pattern.
void NoteCellZeroOfCurrentPattern(float zero);

/// The file name of the pattern that gave `cell` its zero offset, where the offset is held (not refined), not 0, and
/// was found on a pattern other than the current one; else empty.
QString ZeroOfOtherPattern(const CellRec& cell);

/// Sets CellRefined as a run against the current pattern leaves it, `cell` being the cell that it refined under the
/// options `settings`, where a refinement of its lines gave it.
void SetCellRefined(const CellRec& cell, bool refined, const std::optional<CalibSetRec>& settings = std::nullopt);

/// Whether `cell` is the one refined against the current pattern: CellRefined, and the cell has the system, edges and
/// angles that it was refined to. A cell typed since, or taken from a card or an indexing hit, is not, though the run
/// before it refined another. Where a work file read set CellRefined, it holds for the file's cell.
bool IsRefinedCell(const CellRec& cell);

/// Calibration lines, width points or the reflections of Cell, as CalibSet.ReflKind says.
inline NumberedList<ReflRec> Refl;

/// The reference lines in use. Element 0 holds a reference angle as its TwoTheta.
inline NumberedList<LineRec> LineList;

} // namespace kelo
