// The refinement of the working cell against the peaks that its reflections are matched to: passes of least squares
// with new matches in between, then outlier rejection and standard deviations.
#pragma once

#include "engine/model/calibration.h"
#include "engine/processing/calibration/linematching.h"
#include "numlib/cell/cellrec.h"

#include <QStringList>

namespace kelo {

struct CellRunResult {
    bool Refined = false;   // the last pass succeeded
    bool Converged = false; // the outlier test came to rest
    bool Esds = false;      // the cell's Esd fields hold its ESDs
    int Passes = 0;
};

/// Refines `cell` over the reflections in its range of TwoThetaLo to TwoThetaHi. Until the warm-up passes are done
/// (2 cubic, else 3) AutoGraft matches the reflections anew; after them the outlier test runs, for at most three
/// more passes. When a pass fails, the cell and its reflections are left as they were before the run. When the outlier
/// test has not come to rest by the last pass, the lines keep the states that the last pass used, and the ESDs are
/// worked out from them.
CellRunResult RunCellRefinement(CellRec& cell, ReflList& reflections, CalibSetRec& settings);

/// What the lines of a refined cell, matched to the peak list, say against it (MatchDoubts), and a refined zero offset
/// or displacement beyond any instrument's. Empty for a sound cell, and where the table holds other lines than the
/// cell's.
QStringList CellDoubts(const CalibSetRec& settings, const CellRec& cell, const ReflList& reflections);

/// The fewest matched peaks with which Refine is offered for a crystal system.
int MinPeaksToRefine(CrystalSystem system);

} // namespace kelo
