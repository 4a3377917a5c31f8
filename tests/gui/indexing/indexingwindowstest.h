#pragma once

// What the tests of the indexing, reflection and cell windows share: peaks and patterns to start from, and checks.

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/structures/spacegroups.h"
#include "gui/kit/lists/tableview.h"
#include "numlib/cell/reflections.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {

inline const Table& Shown(const QString& list)
{
    return Find<TableView>(list).Shown();
}

/// Whether every line that is assigned to a peak is assigned to one that lies within the error window of it.
inline ::testing::AssertionResult LinesMeetTheirPeaks()
{
    for (int i = 1; i <= Refl.Count(); ++i) {
        const ReflRec& line = Refl[i];
        if (line.State != ReflState::Used)
            continue;
        if (!PeakList.Has(line.PeakIndex))
            return ::testing::AssertionFailure() << "line " << i << " has no peak " << line.PeakIndex;
        const float apart = std::abs(PeakList[line.PeakIndex].TwoTheta - ReflTwoTheta(line));
        if (apart >= CalibSet.ErrorWindow)
            return ::testing::AssertionFailure() << "line " << i << " lies " << apart << " from its peak";
    }
    return ::testing::AssertionSuccess();
}

/// A limit typed into a box of a cell window's 2-theta range, and the range that the working cell holds after the box
/// was left with `leave`.
struct RangeEntry {
    const char* Box;
    const char* Typed;
    float Lo;
    float Hi;
};

inline void ExpectRangeHeld(std::initializer_list<RangeEntry> entries, const char* leave)
{
    int i = 0;
    for (const RangeEntry& entry : entries) {
        Type(entry.Box, entry.Typed);
        Press(entry.Box, leave);
        Settle();
        EXPECT_FLOAT_EQ(Cell.TwoThetaLo, entry.Lo) << i;
        EXPECT_FLOAT_EQ(Cell.TwoThetaHi, entry.Hi) << i;
        ++i;
    }
}

/// Silicon's first eleven lines as peaks, 0.05 degree high; the sixth moved by `moved` more.
inline void SiliconPeaks(float moved)
{
    CellRec truth{.Lengths = {5.43088F, 5.43088F, 5.43088F}, .MergeLines = true};
    ReadSGTable();
    for (int g = 1; g <= SpaceGroupCount(); ++g)
        if (SpaceGroupName(true, g) == "Fd-3m (227) <origin 2>")
            SetSpaceGroup(truth, g);
    PeakList.Clear();
    const std::vector<LineRec> lines = CalcHKL(truth, {.HighDStar = 1 / 0.9, .MaxIndex = 20});
    for (std::size_t i = 0; i < 11; ++i)
        PeakList.Add(
            {.TwoTheta = SinToTwoTheta(HalfLambda() / lines[i].D) + 0.05F + (i == 5 ? moved : 0), .Height = 1000});
    CurrentScan.StartAngle = 20;
    CurrentScan.EndAngle = 140;
    Cell = truth;
    Cell.Lengths = {5.43F, 5.43F, 5.43F};
    Cell.TwoThetaLo = 20;
    Cell.TwoThetaHi = 140;
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.ErrorWindow = 0.3F;
}

/// Lanthanum hexaboride's pattern with peaks at the places of its first lines; the working cell a little off.
inline void LanthanumHexaboride()
{
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    PeakList.Clear();
    CellRec truth{.Lengths = {4.1569F, 4.1569F, 4.1569F}, .MergeLines = true};
    const std::vector<LineRec> lines = CalcHKL(truth, {.HighDStar = 1 / 1.2, .MaxIndex = 10});
    for (std::size_t i = 0; i < 10 && i < lines.size(); ++i)
        PeakList.Add({.TwoTheta = SinToTwoTheta(HalfLambda() / lines[i].D), .Height = 5000, .Background = 500});
    Cell = {.Lengths = {4.15F, 4.15F, 4.15F}, .TwoThetaLo = 15, .TwoThetaHi = 80};
}

} // namespace kelo
