/*
 * Passes a cell to whole pattern fitting together with the reflections and scaled peak heights,
 * and lets the caller pick up a newly refined result once and copy its constants back.
 */
#include "gui/indexing/fittinghandover.h"

#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/wholefit/indexcell.h"
#include "gui/wholefit/indexhandover.h"
#include "numlib/cell/metric.h"

#include <algorithm>

namespace kelo {

bool HandCellToFitting(const CellRec& cell)
{
    const bool withBackground = HasPeakOption(PeakOption::HeightWithBackground);
    float strongest = 0;
    for (const PeakRec& peak : PeakList)
        strongest = std::max(strongest, float(withBackground ? peak.Height : peak.NetHeight()));
    // The lines' intensities are the peaks' heights on the full scale of the lines of an indexed cell's phase.
    const float scale = strongest > 0 ? IndexCellScale / strongest : 1;
    return LoadIndexCell(cell, Refl, {PeakList, scale, withBackground});
}

std::optional<CellRec> NewlyRefinedCell(std::optional<CellRec>& taken)
{
    const std::optional<CellRec> refined = RefinedIndexCell();
    if (!refined || (taken && *taken == *refined))
        return std::nullopt;
    taken = refined;
    return refined;
}

void TakeRefinedConstants(CellRec& cell, const CellRec& refined)
{
    cell.Lengths = refined.Lengths;
    cell.Angles = refined.Angles;
    cell.ZeroOffset = refined.ZeroOffset;
    cell.Displacement = refined.Displacement;
    cell.Esd = refined.Esd;
    // The volume is not copied, so it has to follow from the new constants.
    CalcVolume(cell);
}

} // namespace kelo
