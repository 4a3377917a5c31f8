// Indexing peak lists as laboratories measure them: lines of something else among those of the cell, many more lines
// than the search needs, and a triclinic search at each depth.

#include "engine/core/quantities/angles.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/model/anodes.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/reducedcell.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Entries count from 1, so 0 is free to mean that no entry has the name. The name must match the
// table's text exactly, number and setting included, as in "P21/n (14) <b-unique>".
int EntryNamed(const QString& name)
{
    ReadSGTable();
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupName(true, entry) == name)
            return entry;
    return 0;
}

// Replaces the scan and the peak list with peaks at these angles, so that nothing of an earlier
// test reaches the search.
void UsePeaks(const std::vector<float>& angles)
{
    CurrentScan = {};
    CurrentScan.StartAngle = 5;
    CurrentScan.EndAngle = 140;
    // Equal to the height that each peak gets below, so no line counts as faint beside the
    // strongest.
    CurrentScan.MaxCount = 1000;
    PeakList.Clear();
    for (const float angle : angles)
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
}

/// The first `count` lines of a cell as a diffractometer resolves them: reflections closer than 0.05 degree are one.
std::vector<float> LinesOf(const char* group, const CellConstants& constants, int count)
{
    CellRec cell{.Lengths = {float(constants[0]), float(constants[1]), float(constants[2])},
                 .Angles = {float(constants[3]), float(constants[4]), float(constants[5])},
                 .MergeLines = true};
    SetSpaceGroup(cell, EntryNamed(group));
    CalcVolume(cell);
    std::vector<float> angles;
    // These limits have to yield at least `count` resolved lines; if the reflections run out
    // first, the list is just shorter, which a caller that relies on the length must check.
    for (const LineRec& line : CalcHKL(cell, {.HighDStar = 1.2, .MaxIndex = 20, .MaxLines = 5000})) {
        // Bragg's law: the sine of theta is half the wavelength over D. A half wavelength of 0.77
        // and a D of 7.7 give 0.1, a two-theta of 11.48 degrees.
        const float angle = SinToTwoTheta(HalfLambda() / line.D);
        // Measured from the last angle kept, not from the last reflection: 20.00, 20.04 and 20.08
        // leave 20.00 and 20.08. This needs the reflections in order of rising angle, as a lower
        // one would be dropped.
        if (angles.empty() || angle - angles.back() > 0.05F)
            angles.push_back(angle);
        if (int(angles.size()) == count)
            break;
    }
    return angles;
}

CellConstants ConstantsOf(const CellRec& cell)
{
    return {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]};
}

/// The first hit with the lattice, 0 for none.
int RankOf(const CellConstants& truth)
{
    for (int i = 1; i <= Indexing.Hits.Count(); ++i)
        if (SameLattice(ConstantsOf(Indexing.Hits[i]), truth, 0.01))
            return i;
    return 0;
}

// Searches a single crystal system; `systemIndex` is its place in SystemOn, from 0 to 5.
IndexOptions Options(int systemIndex, IndexingDepth depth, float angleLimit)
{
    CellRec cell;
    // A new CellRec has systems switched on already, which would be searched along with the one
    // wanted.
    cell.SystemOn = {};
    cell.SystemOn[std::size_t(systemIndex)] = true;
    cell.Depth = depth;
    cell.ErrWindow = 0.3F;
    return {.Cell = cell, .AngleLimit = angleLimit};
}

constexpr CellConstants Bethanechol{8.875, 16.408, 7.137, 90, 93.84, 90};
constexpr int Monoclinic = 4;
constexpr int Triclinic = 5;

TEST(IndexingPeakLists, ForeignLinesAreLeftUnindexedAndReported)
{
    // Twenty positions with errors up to 0.02 degree, two of them (9.352 and 18.353) of something else; as the peak
    // list has no heights, each line weighs as much as the strongest.
    UsePeaks({9.352F,  10.795F, 11.340F, 13.541F, 14.721F, 15.424F, 16.344F, 16.484F, 17.338F, 18.353F,
              18.857F, 19.044F, 19.737F, 20.041F, 20.460F, 20.780F, 21.666F, 22.423F, 22.799F, 23.191F});
    Indexing = {};
    RunIndexing(Indexing, Options(Monoclinic, IndexingDepth::Routine, 23.3F));
    const int rank = RankOf(Bethanechol);
    // Must stop the test here, as 0 is no hit and the rank is used as an index below.
    ASSERT_GE(rank, 1);
    EXPECT_LE(rank, 3);
    const CellRec& hit = Indexing.Hits[rank];
    EXPECT_EQ(hit.Unindexed, 2);
    EXPECT_LT(hit.Fom, hit.FomCutoff);

    // The hit list's column P and the report's line list show them.
    EXPECT_EQ(HitTable(Indexing, false).Row(rank).Cells[3], "2");
    ShowIndexHit(Indexing, rank);
    const QStringList report = IndexingReportLines(Indexing, 23.3F, true);
    for (const char* foreign : {"9.352", "18.353"}) {
        // The filter matches any part of a row; none of the other eighteen angles contains either
        // text.
        const QStringList rows = report.filter(foreign);
        ASSERT_FALSE(rows.isEmpty()) << foreign;
        EXPECT_TRUE(rows.front().contains("---")) << rows.front().toStdString();
    }
}

TEST(IndexingPeakLists, TwoHundredLinesAsFastAsTwenty)
{
    const std::vector<float> lines = LinesOf("P21/n (14) <b-unique>", Bethanechol, 200);
    // The loop takes iterators up to 200 places into the list, so a shorter one must end the test.
    ASSERT_EQ(lines.size(), 200U);
    std::array<double, 2> seconds{};
    for (const int count : {20, 200}) {
        UsePeaks({lines.begin(), lines.begin() + count});
        Indexing = {};
        QElapsedTimer clock;
        clock.start();
        // The limit lies 0.02 degree past the last peak: far enough to take it in, yet short of
        // the next resolved line, more than 0.05 away.
        RunIndexing(Indexing, Options(Monoclinic, IndexingDepth::Routine, lines[std::size_t(count) - 1] + 0.02F));
        seconds[count == 20 ? 0 : 1] = double(clock.elapsed()) / 1000;
        const int rank = RankOf(Bethanechol);
        ASSERT_EQ(rank, 1) << count;
        EXPECT_EQ(Indexing.Hits[rank].Unindexed, 0) << count;
    }
    // The added second keeps short runs from failing on timer noise: 0.2 s for 20 lines allows 1.6
    // s for 200.
    EXPECT_LT(seconds[1], 3 * seconds[0] + 1) << seconds[0] << " s for 20 lines, " << seconds[1] << " s for 200";
}

TEST(IndexingPeakLists, RoutineTriclinicSearchTakesNoLongerThanADeeperOne)
{
    const CellConstants pyridone{7.1001, 10.537, 10.953, 88.082, 72.087, 82.205};
    const std::vector<float> lines = LinesOf("P-1 (2)", pyridone, 20);
    UsePeaks(lines);
    std::array<double, 2> seconds{};
    for (const IndexingDepth depth : {IndexingDepth::Routine, IndexingDepth::Extensive}) {
        // Cleared so that a hit of the depth before can't pass for one of this depth.
        Indexing = {};
        QElapsedTimer clock;
        clock.start();
        RunIndexing(Indexing, Options(Triclinic, depth, lines.back() + 0.02F));
        seconds[depth == IndexingDepth::Routine ? 0 : 1] = double(clock.elapsed()) / 1000;
        EXPECT_EQ(RankOf(pyridone), 1) << int(depth);
    }
    EXPECT_LT(seconds[0], 1.5 * seconds[1] + 0.3) << seconds[0] << " s Routine, " << seconds[1] << " s Extensive";
}

} // namespace
} // namespace kelo
