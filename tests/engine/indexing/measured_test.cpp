// Indexing a measured standard: LaB6, whose cubic P lattice is also rhombohedral on hexagonal axes and tetragonal with
// c = a, and whose lines lie 0.03 to 0.09 degree low, as those of a displaced specimen do.

#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/spacegroups.h"
#include "numlib/indexing/reducedcell.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr float LaB6 = 4.1569F; // angstrom

/// The pattern without its background and K-alpha-2, and its peaks of a percent or more.
void FindPeaksOfLaB6()
{
    const PatternFile file = ReadPatternFile(SharedData("patterns/standards/lab6_nist660_lab.xy"));
    ASSERT_TRUE(file);
    InstallPattern(file.Scans.front().Scan);
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    PeakHeader.Cutoff = 1;
    PeakFind(false);
}

/// The rank of the first cubic hit with the cell of LaB6, 0 for none; no hit of another system may have its lattice.
int RankOfCubicCell()
{
    int rank = 0;
    for (int i = 1; i <= Indexing.Hits.Count(); ++i) {
        const CellRec& hit = Indexing.Hits[i];
        const bool lattice = SameLattice(*LatticeOf(hit), {LaB6, LaB6, LaB6, 90, 90, 90}, 0.002);
        if (hit.CrystalSystem != CrystalSystem::Cubic)
            EXPECT_FALSE(lattice) << "hit " << i << ": " << SpaceGroupName(false, hit.SpaceGroup).toStdString();
        else if (lattice && rank == 0)
            rank = i;
    }
    return rank;
}

TEST(MeasuredIndexing, LanthanumHexaborideIsCubic)
{
    SKIP_WITHOUT_SHARED_DATA();
    FindPeaksOfLaB6();
    int counted = 0;
    const float limit = ProposedAngleLimit(counted);
    // Nine of LaB6's lines: the two faint peaks among them, which are none of its lines, are not counted. The limit
    // is a degree above the ninth, at 71.7, in whole degrees.
    ASSERT_EQ(limit, 73);
    EXPECT_EQ(counted, 9);

    // The default options: cubic, hexagonal and tetragonal, at Rapid depth. The faint peaks are left out of the lines.
    Indexing = {};
    RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = limit});
    EXPECT_EQ(Indexing.Observed.size(), 9U);
    EXPECT_EQ(RankOfCubicCell(), 1);
    // Over the whole pattern too.
    Indexing = {};
    RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = CurrentScan.EndAngle});
    EXPECT_EQ(RankOfCubicCell(), 1);

    // Its nine lines alone, at every depth: their shift is taken for a zero offset.
    std::vector<PeakRec> strong;
    for (const PeakRec& peak : PeakList)
        if (peak.TwoTheta < limit && peak.NetHeight() > CurrentScan.MaxCount / 20)
            strong.push_back(peak);
    ASSERT_EQ(strong.size(), 9U);
    PeakList.Assign(strong);
    for (const IndexingDepth depth : {IndexingDepth::Rapid, IndexingDepth::Extensive}) {
        Indexing = {};
        CellRec options;
        options.Depth = depth;
        RunIndexing(Indexing, {.Cell = options, .AngleLimit = limit});
        ASSERT_EQ(RankOfCubicCell(), 1) << "depth " << int(depth);
        EXPECT_NEAR(Indexing.Hits[1].Lengths[0], LaB6, 0.003);
        EXPECT_LT(Indexing.Hits[1].ZeroOffset, -0.03);
        EXPECT_GT(Indexing.Hits[1].ZeroOffset, -0.12);
    }
}

TEST(MeasuredIndexing, AStandardsFirstHitIsItsCell)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Two measurements of LaB6 with their peaks as they come, K-alpha-2 screened out: the nine lines that the window
    // proposes, searched with its options as they come; and every line, searched as cubic at Routine depth.
    for (const char* name : {"lab6_nist660_lab.xy", "lab6_srm660b_lab.xy"}) {
        const PatternFile file = ReadPatternFile(SharedData(QString("patterns/standards/") + name));
        ASSERT_TRUE(file) << name;
        InstallPattern(file.Scans.front().Scan);
        PeakHeader = {};
        PeakFind(false);
        int counted = 0;
        const float limit = ProposedAngleLimit(counted);
        Indexing = {};
        RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = limit});
        EXPECT_EQ(RankOfCubicCell(), 1) << name << ", the proposed lines";
        CellRec cubic;
        cubic.SystemOn = {true, false, false, false, false, false};
        cubic.Depth = IndexingDepth::Routine;
        Indexing = {};
        RunIndexing(Indexing, {.Cell = cubic, .AngleLimit = CurrentScan.EndAngle});
        EXPECT_EQ(RankOfCubicCell(), 1) << name << ", every line";
    }
}

TEST(MeasuredIndexing, HematiteComesBeforeTheCellOfHalfItsCAxis)
{
    SKIP_WITHOUT_SHARED_DATA();
    // A laboratory's pattern of hematite (R-3c, 5.035 x 13.75 on hexagonal axes), its peaks as they come. The cell of
    // half the c axis explains all its lines but one faint one with two reflections fewer; hematite's two extra
    // reflections meet that line as near as its other lines lie, which so few reflections would seldom do by chance.
    const PatternFile file = ReadPatternFile(SharedData("patterns/rockjock/hematite.xy"));
    ASSERT_TRUE(file);
    InstallPattern(file.Scans.front().Scan);
    PeakHeader = {};
    PeakFind(false);
    CellRec hexagonal;
    hexagonal.SystemOn = {false, true, false, false, false, false};
    hexagonal.Depth = IndexingDepth::Routine;
    Indexing = {};
    RunIndexing(Indexing, {.Cell = hexagonal, .AngleLimit = CurrentScan.EndAngle});
    ASSERT_FALSE(Indexing.Hits.Empty());
    const CellRec& first = Indexing.Hits[1];
    EXPECT_NEAR(first.Lengths[0], 5.035, 0.01);
    EXPECT_NEAR(first.Lengths[2], 13.75, 0.03);
}

} // namespace
} // namespace kelo
