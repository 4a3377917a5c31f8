// Small figures and texts of a structure: the one-line cell text, the net charge, the ESD of the cell volume, the
// sort code of its symmetry, the intensity scale and the excluded regions that are typed for it.
#pragma once

#include "engine/model/structure.h"
#include "engine/model/wholefit.h"

#include <QString>

namespace kelo {

/// The cell as its one-line text gives it: an edge of 0 after the first as the first, and an angle of 0 beside a first
/// angle as the crystal system has it.
CellRec WrittenCell(const CellRec& cell);

/// "CELL: 5.431 x 5.431 x 5.431 <90.0 x 90.0 x 90.0>": missing edges take a, missing angles those of the system.
QString CellLineText(const CellRec& cell);

/// The sum of charge x occupancy x multiplicity; 0 when below 0.01 in magnitude.
float NetCharge(const Structure& structure);

/// From the ESDs of the edges; those of the angles are not used.
float CellVolumeEsd(const CellRec& cell);

/// The Laue code of an entry, reordered so that structure lists sort by symmetry.
int LaueSortCode(int entry);

/// The I% typed for a reflection to scale all intensities to; 0 for none (outside 1 to 10000, or not a number).
float IntensityScaleOf(const QString& typed);

/// Adds the typed pairs of 2-theta values to the free slots: a pair is skipped when narrower than 1 degree or
/// reversed, outside the pattern (`first` to `last`), or inside an earlier region. Returns whether one was added.
bool AddExcludedRegions(const QString& typed, float first, float last,
                        std::array<ExclRegionRec, ExclRegionCount>& regions);

/// Adds the range in view when it is narrower than 45 degrees and lies in the pattern; false when it adds nothing.
bool ExcludeViewRange(float from, float to, float first, float last,
                      std::array<ExclRegionRec, ExclRegionCount>& regions);

} // namespace kelo
