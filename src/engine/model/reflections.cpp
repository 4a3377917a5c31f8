/*
 * Tracks whether the cell still is the one that was refined, and which pattern its zero offset
 * came from. Both answers are worked out on demand by comparing a cell with the values noted
 * earlier.
 */
#include "engine/model/reflections.h"

#include "engine/model/globals.h"
#include "engine/model/scans.h"

#include <QFileInfo>

namespace kelo {

const WorkData resetReflections{Refl, LineList, CellRefined, CellAsRefined, CalibAsRefined, CellZeroFrom};

namespace {

QString CurrentPatternPath()
{
    return ScanCount() > 0 ? CurrentScan.Folder + CurrentScan.FileName : QString();
}

} // namespace

void NoteCellZeroOfCurrentPattern(float zero)
{
    // A zero offset of 0 stores an empty path, which ZeroOfOtherPattern takes as no known origin.
    CellZeroFrom = {zero != 0 ? CurrentPatternPath() : QString(), zero};
}

QString ZeroOfOtherPattern(const CellRec& cell)
{
    // The comparison is exact: after 0.05 was noted, a cell with 0.08 gives an empty result.
    if (cell.RefineZero || cell.ZeroOffset == 0 || cell.ZeroOffset != CellZeroFrom.Zero ||
        CellZeroFrom.Pattern.isEmpty() || CellZeroFrom.Pattern == CurrentPatternPath())
        return {};
    return QFileInfo(CellZeroFrom.Pattern).fileName();
}

void SetCellRefined(const CellRec& cell, bool refined, const std::optional<CalibSetRec>& settings)
{
    CellRefined = refined;
    CellAsRefined = cell;
    CalibAsRefined = settings;
}

bool IsRefinedCell(const CellRec& cell)
{
    // Without a stored cell the flag alone decides. The zero offset is not compared, so changing
    // it leaves the cell refined.
    return CellRefined &&
           (!CellAsRefined || (CellAsRefined->CrystalSystem == cell.CrystalSystem &&
                               CellAsRefined->Lengths == cell.Lengths && CellAsRefined->Angles == cell.Angles));
}
const SettingsData resetCell{Cell};

} // namespace kelo
