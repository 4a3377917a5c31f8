// The working unit cell, and the line lists that are compared with the peaks.
#pragma once

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"
#include "platform/list.h"

namespace kelo {

inline CellRec Cell{.AutoGraft = true};
inline bool CellRefined = false; // Cell was refined against the current pattern

/// Calibration lines, width points or the reflections of Cell, as CalibSet.ReflKind says.
inline NumberedList<ReflRec> Refl;

/// The reference lines in use. Element 0 holds a reference angle as its TwoTheta.
inline NumberedList<LineRec> LineList;

} // namespace kelo
