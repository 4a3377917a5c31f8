// Cells and peak lists that the tests of indexing and of cell refinement start from.
#pragma once

#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"

#include <QString>

#include <vector>

namespace kelo {

/// The entry of the space-group table of that name; 0 for none.
inline int EntryNamed(const QString& name)
{
    ReadSGTable();
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupName(true, entry) == name)
            return entry;
    return 0;
}

/// Peaks of equal heights at `angles`, on a pattern from `from` to `to` degrees.
inline void UsePeaks(const std::vector<float>& angles, float from, float to)
{
    CurrentScan = {};
    CurrentScan.StartAngle = from;
    CurrentScan.EndAngle = to;
    CurrentScan.MaxCount = 1000;
    PeakList.Clear();
    for (const float angle : angles)
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
}

/// The cell of silicon with the edge `a`.
inline CellRec Silicon(float a)
{
    CellRec cell{.Lengths = {a, a, a}, .MergeLines = true};
    SetSpaceGroup(cell, EntryNamed("Fd-3m (227) <origin 2>"));
    CalcVolume(cell);
    return cell;
}

} // namespace kelo
