#include "cellfixture.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/status.h"
#include "engine/indexing/hitfile.h"
#include "engine/indexing/hitlines.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/indexing/runlines.h"
#include "engine/indexing/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/cardfilters.h"
#include "engine/model/colortables.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/processing/operations/radiation.h"
#include "engine/refdb/cardcell.h"
#include "engine/services/files/logfile.h"
#include "engine/services/files/reportlines.h"
#include "engine/structures/formula.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/signal/kalpha2.h"
#include "platform/restext.h"
#include "platform/textfile.h"
#include "support/engine/samplescan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QFile>
#include <gmock/gmock.h>

#include <random>
#include <tuple>

namespace kelo {
namespace {

TEST(IndexingRun, CubicFaceCentredCellFirst)
{
    UsePeaks({27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F}, 20, 90);
    Indexing = {};
    IndexOptions options{.Cell = CellRec{}, .AngleLimit = 85};
    ASSERT_EQ(RunIndexing(Indexing, options), IndexingOutcome::NewHits);
    ASSERT_FALSE(Indexing.Hits.Empty());
    const CellRec& first = Indexing.Hits[1];
    EXPECT_EQ(first.CrystalSystem, CrystalSystem::Cubic);
    EXPECT_EQ(SpaceGroupName(false, first.SpaceGroup).left(1), "F");
    EXPECT_NEAR(first.Lengths[0], 5.640, 0.0015);
    // A convincing first hit becomes the working cell.
    EXPECT_NEAR(Cell.Lengths[0], first.Lengths[0], 1e-6);
}

/// The lines of a cubic P cell up to `limit`, shifted by `zero` degrees, as peaks of a pattern from 15 degrees.
void CubicPeaks(float a, float zero, float limit)
{
    std::vector<float> angles;
    for (int n = 1; n < 40; ++n) {
        if (n == 7 || n == 15 || n == 23 || n == 28 || n == 31)
            continue; // no sum of three squares
        const float angle = SinToTwoTheta(HalfLambda() * std::sqrt(float(n)) / a) + zero;
        if (angle < limit)
            angles.push_back(angle);
    }
    UsePeaks(angles, 15, 140);
}

TEST(IndexingRun, AConvincingHitStaysTheWorkingCellWithItsZeroOffset)
{
    // The lines of cubic P, 0.08 degree low; a hit of an earlier run was shown, lending the working cell its zero.
    CubicPeaks(4.1569F, -0.08F, 68);
    Indexing = {};
    Cell = {};
    CellRec earlier{.Lengths = {5.0F, 5.0F, 5.0F}, .ZeroOffset = 0.3F};
    CalcVolume(earlier);
    Indexing.Hits.Add(earlier);
    ShowIndexHit(Indexing, 1);
    ASSERT_EQ(RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 68}), IndexingOutcome::NewHits);
    const CellRec& first = Indexing.Hits[1];
    ASSERT_NEAR(first.Lengths[0], 4.1569, 0.001);
    ASSERT_NEAR(first.ZeroOffset, -0.08, 0.01);
    // Done with the hits, the working cell keeps the zero offset of the hit that it became.
    PutBackCellErrors(Indexing);
    EXPECT_FLOAT_EQ(Cell.Lengths[0], first.Lengths[0]);
    EXPECT_FLOAT_EQ(Cell.ZeroOffset, first.ZeroOffset);
}

TEST(IndexingHits, UnderAnotherWavelengthAreTheCellsThatAFreshRunFindsThere)
{
    // The lines of cubic P, 0.08 degree low, indexed at copper's wavelength, then named as measured at 1.6 angstrom.
    CubicPeaks(4.1569F, -0.08F, 68);
    Indexing = {};
    Cell = {};
    ASSERT_EQ(RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 68}), IndexingOutcome::NewHits);
    ShowIndexHit(Indexing, 1);
    std::vector<float> shown;
    for (const ReflRec& line : Refl)
        shown.push_back(line.TwoThetaCalc);
    const float copper = Lambda();

    SetUserWavelength(1.6F);
    SetAnode(UserAnode); // with no indexing window
    ShowIndexHit(Indexing, 1);
    const NumberedList<CellRec> followed = Indexing.Hits;
    ASSERT_EQ(CountOf(shown), Refl.Count());
    for (int i = 1; i <= Refl.Count(); ++i)
        EXPECT_NEAR(Refl[i].TwoThetaCalc, shown[std::size_t(i - 1)], 0.001) << "line " << i << " where it was";

    Indexing = {};
    Cell = {};
    ASSERT_EQ(RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 68}), IndexingOutcome::NewHits);
    ShowIndexHit(Indexing, 1);
    const CellRec& fresh = Indexing.Hits[1];
    const CellRec& first = followed[1];
    EXPECT_NEAR(first.Lengths[0], 4.1569 * 1.6 / copper, 0.002);
    EXPECT_NEAR(first.Lengths[0], fresh.Lengths[0], 0.0005);
    EXPECT_NEAR(first.Volume, fresh.Volume, 0.05);
    EXPECT_NEAR(first.ZeroOffset, fresh.ZeroOffset, 0.002);
    EXPECT_EQ(std::tuple(first.SpaceGroup, first.Fom, first.FN, first.LineCount, first.Unindexed),
              std::tuple(fresh.SpaceGroup, fresh.Fom, fresh.FN, fresh.LineCount, fresh.Unindexed));
    SetAnode(0);
    FillAnodeTable(true);
}

TEST(IndexingHits, TheSettingsKeepTheWorkingCellsOwnErrorsWhileAHitIsShown)
{
    // A hit with its own zero offset and displacement is shown, which the working cell lends them while it is.
    CubicPeaks(4.1569F, -0.08F, 68);
    Indexing = {};
    Cell = {};
    InitIndexing(Indexing);
    Cell.ZeroOffset = 0.02F;
    Cell.Displacement = -0.01F;
    CellRec hit{.Lengths = {4.1569F, 4.1569F, 4.1569F}, .ZeroOffset = -0.08F, .Displacement = 0.05F};
    CalcVolume(hit);
    Indexing.Hits.Add(hit);
    ShowIndexHit(Indexing, 1);
    ASSERT_FLOAT_EQ(Cell.ZeroOffset, -0.08F);
    const auto errorsWritten = [] {
        const QStringList values = SettingsLines().filter("CABC=").value(0).mid(5).simplified().split(u' ');
        return values.mid(13, 2).join(u' ');
    };
    EXPECT_EQ(errorsWritten(), ".02 -.01");
    // Settings read meanwhile are the cell's own, which it keeps when the hits are done with.
    QStringList read = SettingsLines().filter("CABC=");
    ASSERT_EQ(read.size(), 1);
    read[0].replace(" .02 -.01 ", " .03 .04 ");
    ApplySettings(read);
    EXPECT_FLOAT_EQ(Cell.ZeroOffset, -0.08F);
    PutBackCellErrors(Indexing);
    EXPECT_FLOAT_EQ(Cell.ZeroOffset, 0.03F);
    EXPECT_FLOAT_EQ(Cell.Displacement, 0.04F);
    EXPECT_EQ(errorsWritten(), ".03 .04");
    Cell = {};
}

TEST(IndexingHits, TheLinesOfAHitOnlyLookedAtGoWithItsZeroOffset)
{
    // Cubic P, 0.08 degree low, and a hit of that cell with the run's zero offset or none; the working cell has none.
    CubicPeaks(4.1569F, -0.08F, 68);
    for (const float zero : {-0.08F, 0.0F}) {
        Indexing = {};
        Cell = {};
        InitIndexing(Indexing);
        CellRec hit{.Lengths = {4.1569F, 4.1569F, 4.1569F}, .ZeroOffset = zero};
        CalcVolume(hit);
        Indexing.Hits.Add(hit);
        ShowIndexHit(Indexing, 1);
        ASSERT_FALSE(Refl.Empty());
        ASSERT_LT(CalibSet.MatchCount, -5);
        const int matched = CalibSet.MatchCount;
        PutBackCellErrors(Indexing);
        EXPECT_EQ(Cell.ZeroOffset, 0);
        if (zero != 0) {
            // Drawn at the working cell's zero they would stand 0.08 degree beside their peaks.
            EXPECT_TRUE(Refl.Empty());
            EXPECT_EQ(CalibSet.MatchCount, 0);
        } else {
            // Placed with the working cell's own errors, they stand where they were matched.
            EXPECT_FALSE(Refl.Empty());
            EXPECT_EQ(CalibSet.MatchCount, matched);
        }
    }
}

TEST(IndexingRun, ALatticeIsDescribedInItsHighestSymmetry)
{
    // Cubic P, as LaB6 is, eight lines a little low: its lattice is also rhombohedral on hexagonal axes, and
    // tetragonal with c = a, and those descriptions have more reflections that meet the same lines.
    CubicPeaks(4.1569F, -0.08F, 68);
    for (const IndexingDepth depth : {IndexingDepth::Rapid, IndexingDepth::Extensive}) {
        Indexing = {};
        CellRec cell;
        cell.Depth = depth;
        ASSERT_EQ(RunIndexing(Indexing, {.Cell = cell, .AngleLimit = 68}), IndexingOutcome::NewHits);
        const CellRec& first = Indexing.Hits[1];
        EXPECT_EQ(first.CrystalSystem, CrystalSystem::Cubic);
        EXPECT_NEAR(first.Lengths[0], 4.1569, 0.001);
        EXPECT_NEAR(first.ZeroOffset, -0.08, 0.01);
        const CellConstants lattice = *LatticeOf(first);
        for (const CellRec& hit : Indexing.Hits) {
            if (hit.CrystalSystem != CrystalSystem::Cubic) {
                EXPECT_FALSE(SameLattice(*LatticeOf(hit), lattice, 0.002))
                    << SpaceGroupName(false, hit.SpaceGroup).toStdString() << " " << hit.Lengths[0] << " "
                    << hit.Lengths[2];
            }
        }
    }
}

TEST(IndexingHits, ALowerSymmetryDescriptionGivesWayToAHigherOne)
{
    CubicPeaks(4.155F, 0, 70);
    Indexing = {};
    Indexing.Observed = ObservedLines(70, Indexing.FixedMarks);
    Indexing.InvDMax = float(ReciprocalD(70));
    const auto candidate = [](const char* group, std::array<float, 3> edges) {
        CellRec cell;
        SetSpaceGroup(cell, EntryNamed(group));
        cell.Lengths = edges;
        cell.Angles = {90, 90, cell.CrystalSystem == CrystalSystem::Hexagonal ? 120.0F : 90.0F};
        CalcVolume(cell);
        return cell;
    };
    const CellRec cubic = candidate("P432 (207)", {4.155F, 4.155F, 4.155F});
    const CellRec rhombohedral = candidate("R32 (155) <hex. obverse>", {5.876F, 5.876F, 7.196F});
    const CellRec tetragonal = candidate("P422 (89)", {4.153F, 4.153F, 4.157F});
    const CellRec other = candidate("P422 (89)", {4.155F, 4.155F, 2.938F});
    const auto groups = [] {
        std::vector<int> all;
        for (const CellRec& hit : Indexing.Hits)
            all.push_back(hit.SpaceGroup);
        std::ranges::sort(all);
        return all;
    };
    // Stored as they come, with every figure of merit at 0; the rhombohedral and the first tetragonal cell give way.
    for (CellRec cell : {rhombohedral, tetragonal, other, cubic}) {
        cell.Fom = 0;
        SaveCell(Indexing, cell, false);
    }
    EXPECT_EQ(groups(), (std::vector<int>{other.SpaceGroup, cubic.SpaceGroup}));
    // Once the cubic cell is there, they are not stored.
    for (CellRec cell : {rhombohedral, tetragonal}) {
        cell.Fom = 0;
        SaveCell(Indexing, cell, false);
    }
    EXPECT_EQ(groups(), (std::vector<int>{other.SpaceGroup, cubic.SpaceGroup}));
}

TEST(IndexingHits, ADuplicateTakesAHitsPlaceByTheFigureThatOrdersThem)
{
    CubicPeaks(4.155F, 0, 70);
    Indexing = {};
    Indexing.Observed = ObservedLines(70, Indexing.FixedMarks);
    Indexing.InvDMax = float(ReciprocalD(70));
    CellRec candidate;
    SetSpaceGroup(candidate, EntryNamed("P432 (207)"));
    candidate.Lengths = {4.157F, 4.157F, 4.157F};
    CalcVolume(candidate);
    candidate.Fom = 0;
    CellRec judged = candidate;
    SaveCell(Indexing, judged, false);
    ASSERT_EQ(Indexing.Hits.Count(), 1);
    judged = Indexing.Hits[1];
    ASSERT_LT(judged.FN, 90);
    // The same cell as a hit file may hold it, with other figures: the candidate takes its place only where its own
    // fm less 4 F(N) is lower, whichever of the two has the lower fm.
    for (const auto& [fom, fn, replaced] : {std::tuple{1, 10, false}, {-1, -10, true}, {5, 1, true}, {-5, -1, false}}) {
        CellRec old = judged;
        old.Fom = judged.Fom + fom;
        old.FN = judged.FN + fn;
        old.Lengths[0] += 0.05F;
        Indexing.Hits.Clear();
        Indexing.Hits.Add(old);
        CellRec next = candidate;
        SaveCell(Indexing, next, false);
        ASSERT_EQ(Indexing.Hits.Count(), 1);
        EXPECT_EQ(Indexing.Hits[1].Lengths[0] == judged.Lengths[0], replaced) << fom << " " << fn;
    }
}

namespace {

/// A hit of right angles with the given figures, for the order of hits.
CellRec OrderedHit(const char* group, std::array<float, 3> edges, int fom, int fn, int unindexed, int unmatched,
                   int reflections)
{
    CellRec cell;
    SetSpaceGroup(cell, EntryNamed(group));
    cell.Lengths = edges;
    cell.Angles = {90, 90, 90};
    CalcVolume(cell);
    cell.Fom = fom;
    cell.FN = fn;
    cell.Unindexed = unindexed;
    cell.Unmatched = unmatched;
    cell.LineCount = reflections;
    cell.ErrWindow = 0.05F;
    return cell;
}

/// A hit of a cube of edge `a` that explains all of its `lines` lines with `reflections` reflections, an F(N) of 20
/// and an error window of 0.3 degree.
CellRec CubeOfAllLines(const char* group, float a, int fom, int lines, int reflections)
{
    CellRec cell = OrderedHit(group, {a, a, a}, fom, 20, 0, reflections - lines, reflections);
    cell.ErrWindow = 0.3F;
    return cell;
}

/// Lines of a cube to 70 degrees, and no hits yet.
void LinesOfACube()
{
    CubicPeaks(4.155F, 0, 70);
    Indexing = {};
    Indexing.Observed = ObservedLines(70, Indexing.FixedMarks);
    Indexing.InvDMax = float(ReciprocalD(70));
}

/// The lines and the peaks too faint to be lines of the peak list from 5 degrees to `limit`, and no hits yet.
void LinesAndFaintPeaksTo(float limit)
{
    Indexing = {};
    Indexing.Observed = ObservedLines(limit, Indexing.FixedMarks);
    Indexing.Faint = FaintLines(limit);
    Indexing.InvDMin = float(ReciprocalD(5));
    Indexing.InvDMax = float(ReciprocalD(limit));
}

/// Makes `cells` the hits, ordered by their figure.
void OrderedByFigure(std::initializer_list<CellRec> cells)
{
    Indexing.Hits.Clear();
    for (const CellRec& cell : cells)
        Indexing.Hits.Add(cell);
    SortHits(Indexing, CellOrder::Fom);
}

std::vector<float> FirstEdgesInOrder()
{
    std::vector<float> edges;
    for (const CellRec& cell : Indexing.Hits)
        edges.push_back(cell.Lengths[0]);
    return edges;
}

std::vector<int> GroupsInOrder()
{
    std::vector<int> groups;
    for (const CellRec& cell : Indexing.Hits)
        groups.push_back(cell.SpaceGroup);
    return groups;
}

} // namespace

// What the order of the hits has found of each hit goes with it as the hits move, so that every step of one sort
// weighs each hit by its own lines: those it leaves, its reflections and how far each line lies from them.
TEST(IndexingHits, TheLinesFoundOfEachHitMoveWithItThroughASort)
{
    LinesOfACube();
    std::vector<CellRec> hits;
    for (const float edge : {4.155F, 8.31F, 5.876F, 4.16F, 3.0F})
        hits.push_back(CubeOfAllLines("Pm-3m (221)", edge, 30, 10, 20));
    hits[3].ZeroOffset = 0.05F;
    indexingrun::HitLines lines(Indexing, hits);
    for (std::size_t k = 0; k < hits.size(); ++k)
        lines.Offsets(k), lines.Left(k);
    lines.MoveUp(3, 0);
    lines.MoveDown(1, 4);
    lines.MoveUp(4, 2);
    EXPECT_EQ(hits[0].Lengths[0], 4.16F);
    for (std::size_t k = 0; k < hits.size(); ++k) {
        EXPECT_EQ(&lines.Hit(k), &hits[k]);
        EXPECT_EQ(lines.Left(k), indexingrun::LinesLeft(Indexing, hits[k])) << hits[k].Lengths[0];
        EXPECT_EQ(lines.Angles(k), indexingrun::ReflectionAngles(Indexing, hits[k])) << hits[k].Lengths[0];
        EXPECT_EQ(lines.Offsets(k), indexingrun::LineOffsets(Indexing, hits[k])) << hits[k].Lengths[0];
    }
    EXPECT_NE(lines.Offsets(0), lines.Offsets(1)) << "hits of other cells lie otherwise from the lines";
}

// What one order of the hits found of each hit is kept for the next, and is each hit's own there however the hits stand
// and whichever changed; all of it is forgotten where the lines of the run or the wavelength have changed.
TEST(IndexingHits, WhatAnOrderKeptOfEachHitIsThatHitsOwnInTheNext)
{
    LinesOfACube();
    std::vector<CellRec> hits;
    for (const float edge : {4.155F, 8.31F, 5.876F, 4.16F})
        hits.push_back(CubeOfAllLines("Pm-3m (221)", edge, 30, 10, 20));
    hits[3].ZeroOffset = 0.05F;
    indexingrun::KeptHitFindings kept;
    const auto order = [&](const char* what) {
        indexingrun::HitLines lines(Indexing, hits, kept);
        for (std::size_t k = 0; k < hits.size(); ++k) {
            EXPECT_EQ(lines.Left(k), indexingrun::LinesLeft(Indexing, hits[k])) << what << " " << hits[k].Lengths[0];
            EXPECT_EQ(lines.Angles(k), indexingrun::ReflectionAngles(Indexing, hits[k]))
                << what << " " << hits[k].Lengths[0];
            EXPECT_EQ(lines.Offsets(k), indexingrun::LineOffsets(Indexing, hits[k]))
                << what << " " << hits[k].Lengths[0];
            EXPECT_EQ(lines.Lattice(k).has_value(), LatticeOf(hits[k]).has_value()) << what;
        }
        for (std::size_t k = 0; k < hits.size(); ++k)
            for (std::size_t i = 0; i < hits.size(); ++i) {
                const std::optional<CellConstants> a = LatticeOf(hits[k]);
                const std::optional<CellConstants> b = LatticeOf(hits[i]);
                ASSERT_TRUE(a && b);
                EXPECT_EQ(lines.IsMultiple(k, i),
                          SupercellMultiple(*a, *b, indexingrun::SupercellTolerance, indexingrun::LargestSupercell) > 0)
                    << what << " " << hits[k].Lengths[0] << " of " << hits[i].Lengths[0];
                EXPECT_EQ(lines.SameReducedCells(k, i, 0.01), SameReducedCell(*a, *b, 0.01, 0.01))
                    << what << " " << hits[k].Lengths[0] << " and " << hits[i].Lengths[0];
            }
        lines.KeepIn(kept);
    };
    order("first");
    std::ranges::reverse(hits);
    hits[1].ZeroOffset = -0.04F;
    // A hit of another lattice in the place of one of the first order: of half the edge of one and a multiple of none.
    hits[2] = CubeOfAllLines("Pm-3m (221)", 2.938F, 30, 10, 20);
    order("reordered, one hit changed, one replaced");
    Indexing.Observed.pop_back();
    Indexing.InvDMax = float(ReciprocalD(66));
    order("a line fewer");
    SetUserWavelength(1.6F);
    SetAnode(UserAnode);
    order("another wavelength");
    SetAnode(0);
    FillAnodeTable(true);
}

TEST(IndexingHits, AMultipleOfACellThatExplainsLinesItLeavesGoesAboveIt)
{
    LinesOfACube();
    // Of twenty lines, each explained by one reflection.
    const auto hit = [](const char* group, float edge, int fom, int fn, int unindexed, int reflections) {
        return OrderedHit(group, {edge, edge, edge}, fom, fn, unindexed, reflections - (20 - unindexed), reflections);
    };
    // A cube of half the edge leaves six lines for free, which its body-centred double may explain; a cell of the
    // double's volume that leaves as many lines, and a cube of another lattice, keep their places by the figure.
    const CellRec half = hit("P-43n (218)", 6.031F, 36, 9, 6, 23);
    const CellRec faces = hit("Fm-3m (225)", 12.062F, 56, 9, 6, 40);
    const CellRec other = hit("P-43n (218)", 8.529F, 40, 9, 1, 30);
    const auto order = [] {
        std::vector<float> edges;
        for (const CellRec& cell : Indexing.Hits)
            edges.push_back(cell.Lengths[0]);
        return edges;
    };
    const std::vector above{12.062F, 6.031F, 8.529F, 12.062F};
    const std::vector below{6.031F, 8.529F, 12.062F, 12.062F};
    // The double goes above where it explains four of the six lines with reflections that cover a few percent of the
    // angles; not where it explains only one more, nor where its reflections would meet any line.
    for (const auto& [unindexed, reflections, moved] :
         {std::tuple{2, 61, true}, {5, 61, false}, {6, 61, false}, {2, 600, false}}) {
        Indexing.Hits.Clear();
        for (const CellRec& cell : {faces, hit("Ia-3d (230)", 12.062F, 67, 9, unindexed, reflections), other, half})
            Indexing.Hits.Add(cell);
        SortHits(Indexing, CellOrder::Fom);
        EXPECT_EQ(order(), moved ? above : below) << unindexed << " " << reflections;
        // Other orders are the column's alone.
        SortHits(Indexing, CellOrder::Volume);
        EXPECT_EQ(order(), below);
    }
}

TEST(IndexingHits, EachCellComesFirstInItsBestSpaceGroupBeforeTheOtherGroupsOfTheCellsAboveIt)
{
    LinesOfACube();
    // One cube in three groups and one orthorhombic cell in two settings lead by the figure; a cube of another edge,
    // and the body-centred cube of the same edge, which is another lattice, come after them.
    const auto hit = [](const char* group, std::array<float, 3> edges, int fom) {
        return OrderedHit(group, edges, fom, 10, 2, 8, 24);
    };
    const CellRec cube = hit("P432 (207)", {4.155F, 4.155F, 4.155F}, 10);
    const CellRec screw = hit("P4232 (208)", {4.155F, 4.155F, 4.155F}, 11);
    const CellRec mirrors = hit("Pm-3m (221)", {4.155F, 4.155F, 4.155F}, 12);
    const CellRec orthorhombic = hit("Pmna (53)", {5.441F, 9.868F, 4.676F}, 13);
    const CellRec permuted = hit("Pnc2 (30)", {9.868F, 4.676F, 5.441F}, 14);
    const CellRec other = hit("P432 (207)", {5.877F, 5.877F, 5.877F}, 15);
    const CellRec centred = hit("Im-3m (229)", {4.155F, 4.155F, 4.155F}, 16);
    const std::initializer_list<CellRec> cells{cube, screw, mirrors, orthorhombic, permuted, other, centred};
    const auto groupsOf = [](std::initializer_list<CellRec> order) {
        std::vector<int> groups;
        for (const CellRec& cell : order)
            groups.push_back(cell.SpaceGroup);
        return groups;
    };
    OrderedByFigure(cells);
    EXPECT_EQ(GroupsInOrder(), groupsOf({cube, orthorhombic, other, centred, screw, mirrors, permuted}));
    // Other orders are the column's alone.
    SortHits(Indexing, CellOrder::SpaceGroup);
    EXPECT_EQ(GroupsInOrder(), groupsOf({centred, mirrors, screw, cube, other, orthorhombic, permuted}));
}

TEST(IndexingHits, ACellThatExplainsMoreLinesWithNoMoreSpareReflectionsGoesAbove)
{
    LinesOfACube();
    // A tetragonal cell of fewer reflections leaves the strong first line for free and has the higher F(N); the cube
    // explains every line with no reflection to spare and goes above it, even with the higher fm of the one line
    // more, but not with more such reflections, nor where it leaves as many lines.
    const CellRec tetragonal = OrderedHit("I4cm (108)", {5.877F, 5.877F, 2.221F}, 0, 18, 1, 0, 9);
    const int cubic = EntryNamed("P432 (207)");
    for (const auto& [fom, unindexed, unmatched, above] :
         {std::tuple{0, 0, 0, true}, {2, 0, 0, true}, {0, 1, 0, false}, {0, 0, 1, false}}) {
        Indexing.Hits.Clear();
        Indexing.Hits.Add(OrderedHit("P432 (207)", {4.156F, 4.156F, 4.156F}, fom, 16, unindexed, unmatched, 10));
        Indexing.Hits.Add(tetragonal);
        SortHits(Indexing, CellOrder::Fom);
        EXPECT_EQ(Indexing.Hits[1].SpaceGroup == cubic, above) << fom << " " << unindexed << " " << unmatched;
        // The cube goes above a lower fm less four times fn, and the status no longer names that figure alone.
        EXPECT_EQ(HitsSortedText(Indexing), above
                                                ? "2 Hits Sorted on Figure-Of-Merit (fm - 4 fn, Then Lines Explained) "
                                                : "2 Hits Sorted on Figure-Of-Merit (fm - 4 fn) ");
        SortHits(Indexing, CellOrder::FN);
        EXPECT_EQ(Indexing.Hits[1].SpaceGroup, tetragonal.SpaceGroup);
    }
}

TEST(IndexingHits, ACellThatLeavesFewerButOtherLinesDoesNotPass)
{
    LinesOfACube();
    // The screw axis of the cube leaves its 100 and 200 lines; the cube of root 2 times the edge with the same axis
    // explains both, as its 110 and 220, but leaves the cube's 110 line, its own 200. It leaves fewer lines with no
    // more unmatched reflections, yet not the lines of the cube: it explains other lines, not more of them, and stays
    // below by the figure. The cube without conditions leaves none of them and goes above.
    const CellRec screw = OrderedHit("P4332 (212)", {4.156F, 4.156F, 4.156F}, 10, 15, 2, 3, 6);
    const CellRec wider = OrderedHit("P4332 (212)", {5.877F, 5.877F, 5.877F}, 30, 8, 1, 3, 12);
    const CellRec plain = OrderedHit("P432 (207)", {4.156F, 4.156F, 4.156F}, 20, 10, 0, 3, 8);
    const auto edges = [] {
        std::vector<float> order;
        for (const CellRec& cell : Indexing.Hits)
            order.push_back(cell.Lengths[0]);
        return order;
    };
    Indexing.Hits.Clear();
    for (const CellRec& cell : {wider, screw})
        Indexing.Hits.Add(cell);
    SortHits(Indexing, CellOrder::Fom);
    EXPECT_EQ(edges(), (std::vector{4.156F, 5.877F}));
    Indexing.Hits.Clear();
    for (const CellRec& cell : {wider, plain, screw})
        Indexing.Hits.Add(cell);
    SortHits(Indexing, CellOrder::Fom);
    EXPECT_EQ(GroupsInOrder(), (std::vector{plain.SpaceGroup, screw.SpaceGroup, wider.SpaceGroup}));
}

TEST(IndexingHits, ACellThatMeetsTheLinesOfAnotherPhaseOnlyByItsSpareReflectionsGoesBelow)
{
    LinesOfACube();
    // The cube leaves three lines of something else; a larger cell meets them too, with many reflections that meet no
    // line, and by its F(N) comes first. Where its spare reflections cover the angles, the three lines are no sign of
    // it and the cube of the lower fm goes above; not where they would seldom meet three lines, nor where the larger
    // cell has the lower fm.
    const CellRec cube = OrderedHit("P432 (207)", {4.156F, 4.156F, 4.156F}, 5, 20, 3, 2, 20);
    for (const auto& [fom, reflections, below] : {std::tuple{21, 600, true}, {21, 60, false}, {4, 600, false}}) {
        Indexing.Hits.Clear();
        Indexing.Hits.Add(cube);
        Indexing.Hits.Add(OrderedHit("P2 (3)", {9.81F, 16.43F, 11.74F}, fom, 30, 0, reflections - 20, reflections));
        SortHits(Indexing, CellOrder::Fom);
        EXPECT_EQ(Indexing.Hits[1].SpaceGroup == cube.SpaceGroup, below) << fom << " " << reflections;
    }
    // A cube of another edge that leaves the same three lines and comes between them by its figure does not pass the
    // larger cell so, and is not passed by the cube: the larger cell goes below the cube, and the other stays above.
    const CellRec large = OrderedHit("P2 (3)", {9.81F, 16.43F, 11.74F}, 21, 30, 0, 580, 600);
    const CellRec between = OrderedHit("P432 (207)", {4.43F, 4.43F, 4.43F}, 25, 28, 3, 2, 20);
    OrderedByFigure({cube, between, large});
    EXPECT_EQ(FirstEdgesInOrder(), (std::vector{4.43F, 4.156F, 9.81F}));
}

TEST(IndexingHits, ACellOfChancePassesOnlyACellThatExplainsTheLinesBothExplainAsClosely)
{
    LinesOfACube();
    // A cube a little too large puts the lines ever farther from its reflections, up to most of the window, and leaves
    // three lines for free. The larger cell of many spare reflections that comes first by its F(N) meets the lines at
    // random within the window: it goes below the cube. A cell that meets them where they lie, as the cube of their
    // own edge does, stays first: the cube explains them less well, whatever the other's spare reflections.
    const CellRec loose = OrderedHit("P432 (207)", {4.157F, 4.157F, 4.157F}, 5, 20, 3, 2, 20);
    for (const auto& [higher, below] :
         {std::pair{OrderedHit("P2 (3)", {9.81F, 16.43F, 11.74F}, 21, 30, 0, 580, 600), true},
          {OrderedHit("Pm-3m (221)", {4.155F, 4.155F, 4.155F}, 21, 30, 0, 580, 600), false}}) {
        OrderedByFigure({higher, loose});
        EXPECT_EQ(Indexing.Hits[1].SpaceGroup == loose.SpaceGroup, below) << higher.Lengths[0];
    }
}

TEST(IndexingHits, ACellLiftedAboveACellOfChanceDoesNotStayAboveTheCellsThatOneGoesBelow)
{
    LinesOfACube();
    // The larger cell comes first by its F(N) and meets a line of something else that the cube leaves only by its
    // spare reflections: it goes below the cube. The cube of the same lattice in another group explains that line
    // too, with fewer spare reflections than the larger cell but more than the cube and a far higher fm: it goes above
    // the larger cell, whose lines it explains besides the rest, and stays below the cube, which it does not pass. As
    // another group of the cube it then follows the cells of other lattices.
    const CellRec cube = OrderedHit("P432 (207)", {4.156F, 4.156F, 4.156F}, 5, 20, 3, 2, 20);
    const CellRec large = OrderedHit("P2 (3) <b-unique>", {9.81F, 16.43F, 11.74F}, 21, 30, 1, 579, 600);
    const CellRec other = OrderedHit("Pm-3m (221)", {4.156F, 4.156F, 4.156F}, 40, 20, 0, 10, 30);
    ASSERT_NE(large.SpaceGroup, 0);
    OrderedByFigure({large, cube, other});
    EXPECT_EQ(GroupsInOrder(), (std::vector{cube.SpaceGroup, large.SpaceGroup, other.SpaceGroup}));
}

TEST(IndexingHits, AFullListGivesTheWorstHitByItsFigureWayWhereverTheOrderPutsIt)
{
    LinesOfACube();
    // The larger cell goes below the cube that leaves three lines of something else, to the end of a full list; a
    // candidate of a figure between theirs takes the cube's place, not the larger cell's, nor is it refused.
    const CellRec cube = OrderedHit("P432 (207)", {4.156F, 4.156F, 4.156F}, 5, 20, 3, 2, 20);
    const CellRec large = OrderedHit("P2 (3)", {9.81F, 16.43F, 11.74F}, 21, 30, 0, 580, 600);
    Indexing.Hits.Clear();
    for (int k = 0; k < MaxIndexHits - 2; ++k)
        Indexing.Hits.Add(OrderedHit("P432 (207)", {5.0F + 0.2F * float(k), 5.0F, 5.0F}, 0, 26, 0, 0, 20));
    Indexing.Hits.Add(cube);
    Indexing.Hits.Add(large);
    SortHits(Indexing, CellOrder::Fom);
    ASSERT_EQ(Indexing.Hits.Last().Lengths[0], large.Lengths[0]);
    StoreHit(Indexing, OrderedHit("P432 (207)", {4.8F, 4.8F, 4.8F}, 0, 22, 0, 0, 20));
    std::vector<float> edges = FirstEdgesInOrder();
    EXPECT_EQ(edges.size(), std::size_t(MaxIndexHits));
    EXPECT_EQ(std::ranges::count(edges, 4.8F), 1);
    EXPECT_EQ(std::ranges::count(edges, cube.Lengths[0]), 0);
    EXPECT_EQ(std::ranges::count(edges, large.Lengths[0]), 1);
}

TEST(IndexingHits, AMultipleStaysBelowTheLinesThatItsCellExplainsInAnotherGroup)
{
    LinesOfACube();
    // A screw axis leaves two lines of the cube without reflections; the cube explains them where its group has no
    // conditions, and so does the cube of twice the edge: that is no reason for the larger cell to go above. The cube
    // in its other group follows the cells of other lattices.
    const CellRec screw = OrderedHit("P4332 (212)", {4.157F, 4.157F, 4.157F}, 0, 15, 3, 0, 6);
    const CellRec plain = OrderedHit("P432 (207)", {4.157F, 4.157F, 4.157F}, 1, 12, 1, 1, 9);
    const CellRec doubled = OrderedHit("F-43c (219)", {8.314F, 8.314F, 8.314F}, 10, 11, 1, 1, 10);
    OrderedByFigure({doubled, plain, screw});
    EXPECT_EQ(GroupsInOrder(), (std::vector{screw.SpaceGroup, doubled.SpaceGroup, plain.SpaceGroup}));
    // Without the plain cube the lines are the doubled cell's own.
    OrderedByFigure({doubled, screw});
    EXPECT_EQ(GroupsInOrder(), (std::vector{doubled.SpaceGroup, screw.SpaceGroup}));
}

TEST(IndexingHits, APrimitiveCellWhoseExtraLinesAreTooFaintToBeLinesGoesAboveItsCentredCellWhereTheyShow)
{
    // A cube of 6 angstrom whose reflections of odd h + k + l are weak, as in an ordered alloy: its lines of even sum
    // are those of the body-centred cube of the same edge, which the lines alone cannot tell from it. Peaks at the odd
    // reflections, too faint to be lines, confirm the primitive cube, which goes above; not where they lie farther from
    // its reflections than its lines do, nor where only one of them shows. On a measured pattern, whose counts hold a
    // background of 400 with its noise, a faint peak of 20 counts and 0.2 degree is placed only within 0.1 degree by
    // that noise: peaks that far off confirm the cube too, but not without a width to tell their spread, nor farther.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    const float a = 6.0F;
    std::mt19937 random(88);
    const auto peaksOf = [&](float faintOff, int faintCount, bool measured = false, float faintWidth = 0) {
        UsePeaks({}, 5, 140);
        const int background = measured ? 400 : 0;
        if (measured) {
            CurrentScan.StepSize = 0.02F;
            std::normal_distribution<double> noise;
            for (int i = 0; i <= 6750; ++i)
                CurrentScan.Counts.push_back(int(std::lround(background + 20 * noise(random))));
            CurrentScan.UpdateExtent();
        }
        int odd = 0;
        for (int n = 1; n < 20; ++n) {
            if (n == 7 || n == 15)
                continue; // no sum of three squares
            const float angle = SinToTwoTheta(HalfLambda() * std::sqrt(float(n)) / a);
            // Measured within 0.02 degree, by turns to either side.
            const float error = (n % 3 == 0 ? 0.02F : -0.01F);
            if (n % 2 == 0)
                PeakList.Add({.TwoTheta = angle + error,
                              .FWHM = measured ? 0.2F : 0.0F,
                              .Height = background + 1000,
                              .Area = 1000,
                              .Background = background});
            else if (odd++ < faintCount)
                PeakList.Add({.TwoTheta = angle + faintOff,
                              .FWHM = faintWidth,
                              .Height = background + 20,
                              .Area = 10,
                              .Background = background});
        }
        LinesAndFaintPeaksTo(70);
    };
    const CellRec centred = CubeOfAllLines("Im-3m (229)", a, 4, 9, 9);
    const CellRec primitive = CubeOfAllLines("Pm-3m (221)", a, 20, 9, 17);
    for (const auto& [off, count, measured, width, above] : {std::tuple{0.015F, 8, false, 0.0F, true},
                                                             {-0.01F, 8, false, 0.0F, true},
                                                             {0.12F, 8, false, 0.0F, false},
                                                             {0.015F, 1, false, 0.0F, false},
                                                             {0.06F, 8, true, 0.2F, true},
                                                             {-0.06F, 8, true, 0.2F, true},
                                                             {0.06F, 8, true, 0.0F, false},
                                                             {0.2F, 8, true, 0.2F, false}}) {
        peaksOf(off, count, measured, width);
        ASSERT_EQ(Indexing.Observed.size(), std::size_t(9));
        ASSERT_EQ(Indexing.Faint.size(), std::size_t(count));
        OrderedByFigure({centred, primitive});
        EXPECT_EQ(Indexing.Hits[1].SpaceGroup == primitive.SpaceGroup, above)
            << off << " " << count << " " << measured << " " << width;
    }
    // Without peaks too faint to be lines the figure orders them.
    peaksOf(0.015F, 0);
    OrderedByFigure({primitive, centred});
    EXPECT_EQ(Indexing.Hits[1].SpaceGroup, centred.SpaceGroup);
    PlotState.AnodeIndex = anode;
}

TEST(IndexingHits, APrimitiveCellGoesAboveItsCentredCellWhereTheCountsShowItsWeakLines)
{
    // A cube of 6 angstrom whose reflections of odd h + k + l are so weak that the peak search finds none: its lines
    // are those of the body-centred cube of the same edge. On counts of a background of 400 with their noise, weak
    // lines of 0.2 degree at the first odd reflections, a few times the noise of the counts there, show the primitive
    // cube, which goes above; lines as weak half a degree off them, or noise alone, do not. The weak line below the
    // third even one lies where that line's K-beta falls, and tells nothing.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    const float a = 6.0F;
    const float width = 0.2F;
    const auto patternOf = [&](int weakLines, float weakOff, unsigned seed) {
        UsePeaks({}, 5, 140);
        constexpr int Background = 400;
        CurrentScan.StepSize = 0.02F;
        std::vector<double> counts(6751, Background);
        const auto addLine = [&](float at, double height) {
            const double sigma = width / 2.3548;
            for (std::size_t i = 0; i < counts.size(); ++i) {
                const double x = (5 + 0.02 * double(i) - at) / sigma;
                counts[i] += height * std::exp(-x * x / 2);
            }
        };
        int odd = 0;
        for (int n = 1; n < 30; ++n) {
            if (n == 7 || n == 15 || n == 23 || n == 28)
                continue; // no sum of three squares
            const float angle = SinToTwoTheta(HalfLambda() * std::sqrt(float(n)) / a);
            if (n % 2 == 0) {
                addLine(angle, 1000);
                PeakList.Add({.TwoTheta = angle,
                              .FWHM = width,
                              .Height = Background + 1000,
                              .Area = 250,
                              .Background = Background});
            } else if (odd++ < weakLines) {
                addLine(angle + weakOff, 60);
            }
        }
        std::mt19937 random(seed);
        for (const double mean : counts)
            CurrentScan.Counts.push_back(std::poisson_distribution<int>(mean)(random));
        CurrentScan.UpdateExtent();
        LinesAndFaintPeaksTo(100);
        Indexing.Counts = CountsOfThePattern();
    };
    const CellRec centred = CubeOfAllLines("Im-3m (229)", a, 4, 13, 13);
    const CellRec primitive = CubeOfAllLines("Pm-3m (221)", a, 20, 13, 25);
    for (const auto& [weak, off, above] :
         {std::tuple{6, 0.0F, true}, {5, 0.0F, true}, {6, 0.5F, false}, {0, 0.0F, false}}) {
        for (const unsigned seed : {1U, 2U, 3U}) {
            patternOf(weak, off, seed);
            ASSERT_EQ(Indexing.Observed.size(), std::size_t(13));
            ASSERT_TRUE(Indexing.Faint.empty());
            OrderedByFigure({centred, primitive});
            EXPECT_EQ(Indexing.Hits[1].SpaceGroup == primitive.SpaceGroup, above) << weak << " " << off << " " << seed;
        }
    }
    // A list without its pattern has no counts to look at.
    patternOf(6, 0, 1);
    Indexing.Counts = {};
    OrderedByFigure({centred, primitive});
    EXPECT_EQ(Indexing.Hits[1].SpaceGroup, centred.SpaceGroup);
    PlotState.AnodeIndex = anode;
}

TEST(IndexingHits, ALineThatACellLeavesAndFaintPeaksTogetherLiftItsMultipleWhereNeitherDoesAlone)
{
    // A cube of 6 angstrom whose reflections of odd h + k + l are weak, its lines measured within 0.05 degree. One of
    // those reflections stands out as a line, which the body-centred cube of the same edge leaves; two more show as
    // peaks too faint to be lines. Neither the line nor the faint peaks alone tell the primitive cube from a cell whose
    // extra reflections meet them by chance, but both together do, and the primitive cube goes above; not where the
    // faint peaks lie farther from its reflections than its lines do.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    const float a = 6.0F;
    const auto peaksOf = [&](bool oddLine, int faintCount, float faintOff) {
        UsePeaks({}, 5, 140);
        int odd = 0;
        for (int n = 1; n < 20; ++n) {
            if (n == 7 || n == 15)
                continue; // no sum of three squares
            const float angle = SinToTwoTheta(HalfLambda() * std::sqrt(float(n)) / a);
            const float error = (n % 3 == 0 ? 0.05F : -0.03F);
            if (n % 2 == 0 || (oddLine && n == 11))
                PeakList.Add({.TwoTheta = angle + error, .Height = 1000, .Area = 1000});
            else if (n > 11 && odd++ < faintCount)
                PeakList.Add({.TwoTheta = angle + faintOff, .Height = 20, .Area = 10});
        }
        LinesAndFaintPeaksTo(70);
    };
    const auto hit = [&](const char* group, int fom, int unindexed, int reflections) {
        CellRec cell = OrderedHit(group, {a, a, a}, fom, 20, unindexed, reflections - 10, reflections);
        cell.ErrWindow = 0.3F;
        return cell;
    };
    for (const auto& [oddLine, faint, off, above] : {std::tuple{true, 1, 0.02F, true},
                                                     {true, 0, 0.02F, false},
                                                     {false, 1, 0.02F, false},
                                                     {true, 1, 0.2F, false}}) {
        peaksOf(oddLine, faint, off);
        ASSERT_EQ(Indexing.Observed.size(), std::size_t(oddLine ? 10 : 9));
        ASSERT_EQ(Indexing.Faint.size(), std::size_t(faint));
        const CellRec centred = hit("Im-3m (229)", 4, oddLine ? 1 : 0, 9);
        const CellRec primitive = hit("Pm-3m (221)", 20, 0, 17);
        OrderedByFigure({centred, primitive});
        EXPECT_EQ(Indexing.Hits[1].SpaceGroup == primitive.SpaceGroup, above) << oddLine << " " << faint << " " << off;
    }
    PlotState.AnodeIndex = anode;
}

TEST(IndexingHits, AMultipleStaysBelowACellThatExplainsTheFaintPeaksItself)
{
    // Hexagonal axes of 4.8 and 16 angstrom: the lines are those of a rhombohedral lattice of c = 8, and the faint
    // peaks lie at reflections of one of c = 16 alone, which stays below the first by its figures, as where it leaves a
    // line unindexed. The primitive cell of c = 16, a multiple of both, explains the faint peaks too, but the
    // rhombohedral cell of c = 16 explains them as well with fewer reflections: the primitive cell does not pass it,
    // nor the cell of c = 8 above it. Without the rhombohedral cell of c = 16 it goes first.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    const auto angle = [](int h, int k, int l) {
        const double q = 4.0 / 3 * (h * h + h * k + k * k) / (4.8 * 4.8) + double(l * l) / (16.0 * 16.0);
        return SinToTwoTheta(HalfLambda() * std::sqrt(q));
    };
    UsePeaks({}, 5, 140);
    float error = 0.01F;
    for (const auto& [h, k, l] : {std::tuple{0, 0, 6}, {1, 1, 0}, {1, 1, 6}, {3, 0, 0}, {0, 0, 12}, {1, 1, 12}}) {
        PeakList.Add({.TwoTheta = float(angle(h, k, l)) + error, .Height = 1000, .Area = 1000});
        error = -error;
    }
    for (const auto& [h, k, l] : {std::tuple{0, 1, 5}, {1, 1, 3}, {2, 0, 2}, {0, 1, 8}})
        PeakList.Add({.TwoTheta = float(angle(h, k, l)) + 0.005F, .Height = 20, .Area = 10});
    std::ranges::sort(PeakList, {}, &PeakRec::TwoTheta);
    LinesAndFaintPeaksTo(90);
    ASSERT_EQ(Indexing.Faint.size(), std::size_t(4));
    const auto hit = [](const char* group, float c, int fom, int unindexed, int reflections) {
        CellRec cell = OrderedHit(group, {4.8F, 4.8F, c}, fom, 20, unindexed, reflections - 6, reflections);
        cell.Angles[2] = 120;
        cell.CrystalSystem = CrystalSystem::Hexagonal;
        CalcVolume(cell);
        return cell;
    };
    const CellRec half = hit("R32 (155) <hex. obverse>", 8, 5, 0, 10);
    const CellRec whole = hit("R32 (155) <hex. obverse>", 16, 15, 1, 14);
    const CellRec primitive = hit("P321 (150)", 16, 30, 0, 26);
    ASSERT_NE(primitive.SpaceGroup, 0);
    const auto thirdEdgesAndGroups = [] {
        std::vector<std::pair<float, int>> cells;
        for (const CellRec& cell : Indexing.Hits)
            cells.emplace_back(cell.Lengths[2], cell.SpaceGroup);
        return cells;
    };
    OrderedByFigure({primitive, whole, half});
    EXPECT_EQ(thirdEdgesAndGroups(),
              (std::vector<std::pair<float, int>>{
                  {8.0F, half.SpaceGroup}, {16.0F, half.SpaceGroup}, {16.0F, primitive.SpaceGroup}}));
    OrderedByFigure({primitive, half});
    EXPECT_EQ(Indexing.Hits[1].SpaceGroup, primitive.SpaceGroup);
    PlotState.AnodeIndex = anode;
}

TEST(IndexingRun, ACellThatTakesThePlaceOfItsLowerDescriptionsIsNew)
{
    // A hit of an earlier run describes the lattice in lower symmetry; the cubic cell that now takes its place is a
    // new cell, though the list grows no longer. The other hit is another lattice.
    CubicPeaks(4.155F, 0, 70);
    Indexing = {};
    Indexing.Observed = ObservedLines(70, Indexing.FixedMarks);
    Indexing.InvDMax = float(ReciprocalD(70));
    for (const auto& [group, edges] : {std::pair{"P422 (89)", std::array{4.153F, 4.153F, 4.157F}},
                                       {"P422 (89)", std::array{4.155F, 4.155F, 2.938F}}}) {
        CellRec cell;
        SetSpaceGroup(cell, EntryNamed(group));
        cell.Lengths = edges;
        CalcVolume(cell);
        cell.Fom = 0;
        SaveCell(Indexing, cell, false);
    }
    ASSERT_EQ(Indexing.Hits.Count(), 2);
    CellRec options;
    options.SystemOn = {true, false, false, false, false, false};
    options.MaxCell = 5; // no larger cubic cells
    const IndexOptions run{.Cell = options, .AngleLimit = 70, .SGChoice = EntryNamed("P432 (207)")};
    EXPECT_EQ(RunIndexing(Indexing, run), IndexingOutcome::NewHits);
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(Indexing.Hits[1].CrystalSystem, CrystalSystem::Cubic);
    EXPECT_EQ(Indexing.Hits.Count(), 2);
    // A run that finds only the cells that are there already finds nothing new.
    EXPECT_EQ(RunIndexing(Indexing, run), IndexingOutcome::NothingNew);
}

TEST(IndexingRun, FaintPeaksOfATubesPatternAreNoLines)
{
    // Areas in percent of the largest: 2 % is too faint in a pattern of a tube's lines, 3 % is not.
    const std::vector<std::pair<float, int>> peaks{{10, 2}, {20, 100}, {25, 3}, {30, 50}};
    const int anode = PlotState.AnodeIndex;
    for (const bool ownWavelength : {false, true}) {
        PlotState.AnodeIndex = ownWavelength ? UserAnode : 0;
        PeakList.Clear();
        for (const auto& [angle, area] : peaks)
            PeakList.Add({.TwoTheta = angle, .Height = area * 10, .Area = area * 100});
        std::vector<float> angles;
        for (const ObsLine& line : ObservedLines(40, Indexing.FixedMarks))
            angles.push_back(line.TwoTheta);
        int counted = 0;
        ProposedAngleLimit(counted);
        const std::vector<float> expected =
            ownWavelength ? std::vector<float>{10, 20, 25, 30} : std::vector<float>{20, 25, 30};
        EXPECT_EQ(angles, expected);
        EXPECT_EQ(counted, ownWavelength ? 4 : 3);
    }
    PlotState.AnodeIndex = anode;
}

TEST(IndexingRun, TheFaintBoundOfAPatternWhoseLargestPeakIsABlendIsThatOfItsHeight)
{
    // The largest peak, at 42 degrees, is a blend twice as wide as the others, of twice the area of a peak of its
    // height: the bound is 3 % of the area that its height holds at the others' width. A line of 4 % of its height
    // is a line, one of 2 % is not; where the largest peak is as wide as the others, the line of 4 % is one as well.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    CurrentScan = {};
    const auto lines = [](int largestArea) {
        PeakList.Clear();
        for (const auto& [angle, height, area] : std::vector<std::tuple<float, int, int>>{
                 {20, 5000, 35000}, {25, 3000, 21000}, {30, 400, 2800}, {35, 200, 1400}, {42, 10000, largestArea}})
            PeakList.Add({.TwoTheta = angle, .Height = height, .Area = area});
        std::vector<float> angles;
        for (const ObsLine& line : ObservedLines(45, Indexing.FixedMarks))
            angles.push_back(line.TwoTheta);
        return angles;
    };
    EXPECT_EQ(lines(140000), (std::vector<float>{20, 25, 30, 42}));
    EXPECT_EQ(lines(70000), (std::vector<float>{20, 25, 30, 42}));
    PlotState.AnodeIndex = anode;
}

TEST(IndexingRun, APeakNearerToAStrongerOneThanMostOfItsWidthIsNoLine)
{
    struct Peak {
        float Angle;
        int Net;
        float Fwhm;
        bool Line;
    };
    // Beside a line 0.2 degree wide the tops within 0.17 degree are its own, with a width or none; a peak without a
    // width, as the peaks of a peak list read from a file, has no tops of its own.
    const std::vector<Peak> peaks{
        {30.00F, 1000, 0.2F, true}, {30.15F, 400, 0.1F, false}, {30.25F, 300, 0.1F, true}, {39.80F, 200, 0.2F, true},
        {40.05F, 500, 0.2F, true},  {40.10F, 100, 0.0F, false}, {50.00F, 300, 0.0F, true}, {50.05F, 200, 0.0F, true},
    };
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    PeakList.Clear();
    for (const Peak& peak : peaks)
        PeakList.Add({.TwoTheta = peak.Angle,
                      .FWHM = peak.Fwhm,
                      .Height = peak.Net + 50,
                      .Area = peak.Net * 10,
                      .Background = 50});
    std::vector<float> expected;
    for (const Peak& peak : peaks)
        if (peak.Line)
            expected.push_back(peak.Angle);
    std::vector<float> angles;
    for (const ObsLine& line : ObservedLines(60, Indexing.FixedMarks))
        angles.push_back(line.TwoTheta);
    EXPECT_EQ(angles, expected);
    int counted = 0;
    ProposedAngleLimit(counted);
    EXPECT_EQ(counted, int(expected.size()));
    PlotState.AnodeIndex = anode;
}

TEST(IndexingRun, PeaksComeInTwinsWhereTwoOrAQuarterOfTheLinesThatCouldShowOneDo)
{
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    const auto twinOf = [](float angle) {
        return float(CompanionAngle(angle, CurrentAnode().KAlpha1, CurrentAnode().KAlpha2));
    };
    // The lines of a cubic cell as a tube measures them, each with its width; the twins of the first four lie within
    // their widths and show no top of their own.
    const std::vector<std::pair<float, float>> fluorite{{28.28F, 0.15F}, {47.00F, 0.17F},  {55.76F, 0.18F},
                                                        {68.66F, 0.16F}, {75.84F, 0.21F},  {87.38F, 0.20F},
                                                        {94.22F, 0.21F}, {105.80F, 0.25F}, {113.06F, 0.24F}};
    const auto use = [&](const std::vector<std::pair<float, float>>& lines, const std::vector<float>& twinned) {
        PeakList.Clear();
        for (const auto& [angle, width] : lines) {
            PeakList.Add({.TwoTheta = angle, .FWHM = width, .Height = 1000, .Area = 1000});
            if (std::ranges::find(twinned, angle) != twinned.end())
                PeakList.Add({.TwoTheta = twinOf(angle), .FWHM = width, .Height = 500, .Area = 500});
        }
        std::ranges::stable_sort(PeakList, {}, &PeakRec::TwoTheta);
    };
    // Twelve lines of high angles, each of which could show its twin.
    std::vector<std::pair<float, float>> high;
    for (int i = 0; i < 12; ++i)
        high.emplace_back(60.0F + 7.0F * float(i), 0.1F);
    struct Case {
        const char* What;
        const std::vector<std::pair<float, float>>& Lines;
        std::vector<float> Twinned;
        float AngleLimit;
        bool Twins;
    };
    const std::vector<Case> cases{
        {"two of the three that could show one, up to the ninth line", fluorite, {68.66F, 75.84F}, 88.6F, true},
        {"one twin is chance", fluorite, {68.66F}, 88.6F, false},
        {"no twins", fluorite, {}, 120, false},
        {"two of twelve", high, {60, 67}, 150, false},
        {"three of twelve", high, {60, 67, 74}, 150, true},
        {"twins above the angle limit", high, {116, 123, 130}, 110, false},
    };
    for (const Case& c : cases) {
        use(c.Lines, c.Twinned);
        EXPECT_EQ(PeaksComeInTwins(c.AngleLimit), c.Twins) << c.What;
    }
    // A wavelength of the user's own has no K-alpha-2 to look for.
    use(fluorite, {68.66F, 75.84F, 87.38F});
    PlotState.AnodeIndex = UserAnode;
    EXPECT_FALSE(PeaksComeInTwins(120));
    PlotState.AnodeIndex = anode;
}

TEST(IndexingReport, HitsFoundFromPeaksInKAlphaDoubletsSaySo)
{
    // Fluorite's lines, three of them with their K-alpha-2 twins, as the window warns of them before a run: the report
    // of the hits found from them says so too, and of the lines alone it does not.
    const int anode = std::exchange(PlotState.AnodeIndex, 0);
    const std::vector<float> lines{28.28F, 47.00F, 55.76F, 68.66F, 75.84F, 87.38F, 94.22F, 105.80F, 113.06F};
    for (const bool twins : {true, false}) {
        UsePeaks(lines, 20, 120);
        if (twins)
            for (const float angle : {68.66F, 75.84F, 87.38F})
                PeakList.Add({.TwoTheta = float(CompanionAngle(angle, CurrentAnode().KAlpha1, CurrentAnode().KAlpha2)),
                              .Height = 500});
        std::ranges::stable_sort(PeakList, {}, &PeakRec::TwoTheta);
        for (PeakRec& peak : PeakList) {
            peak.FWHM = 0.15F;
            peak.Area = peak.Height;
        }
        Indexing = {};
        CellRec cubic;
        cubic.SystemOn = {true, false, false, false, false, false};
        RunIndexing(Indexing, {.Cell = cubic, .AngleLimit = 120});
        ASSERT_FALSE(Indexing.Hits.Empty()) << twins;
        const QStringList report = IndexingReportLines(Indexing, 120, false);
        EXPECT_EQ(report.contains(PeaksInTwinsText()), twins) << report.join('\n').toStdString();
    }
    PlotState.AnodeIndex = anode;
}

TEST(IndexingReport, NoTickedSystemFitsWellWhereNoHitConvincesAndEachLeavesLinesUnindexed)
{
    // The figures of hits of measured patterns: sound cells of low symmetry that index every line, or every line but an
    // impurity's, at an fm above the convincing one; and baryte's hits as tetragonal and hexagonal cells of 1.6 to 3.5
    // times its volume, which index the lines only with an F(N) of 8 or less.
    struct Hit {
        int Fom, FN, Unindexed;
    };
    struct Case {
        const char* Name;
        std::vector<Hit> Hits;
        int Best; // the fm of the note, 0 for none
    };
    const std::vector<Case> cases{
        {"forsterite, one line left", {{27, 11, 1}, {40, 10, 5}}, 0},
        {"anhydrite, every line indexed", {{34, 11, 0}}, 0},
        {"a later hit indexes the lines", {{32, 9, 5}, {38, 10, 0}}, 0},
        {"convincing by fm", {{15, 12, 3}}, 0},
        {"convincing by F(N)", {{25, 30, 3}}, 0},
        {"baryte", {{44, 8, 0}, {41, 7, 1}, {40, 6, 2}}, 40},
        {"two lines left", {{35, 14, 2}, {45, 16, 5}}, 35},
    };
    for (const Case& c : cases) {
        IndexingState state;
        for (const Hit& hit : c.Hits)
            state.Hits.Add(CellRec{.Unindexed = hit.Unindexed, .Fom = hit.Fom, .FN = hit.FN});
        EXPECT_EQ(NoSystemFitsWellText(state),
                  c.Best == 0 ? QString() : ResTextSub(Str::NoSystemFitsWell, QString::number(c.Best)))
            << c.Name;
        EXPECT_EQ(IndexingDoubts(state).contains(NoSystemFitsWellText(state)), c.Best != 0) << c.Name;
    }
}

/// Lines of a Gaussian profile on a flat background.
struct CountedLine {
    float Angle;
    double Height; // in units of the counts' level
    double Fwhm;
};

/// Makes the current pattern 40-45 degrees in steps of 0.02 from lines of `counts` at their top, on a background of a
/// tenth of that, with the noise of counting (drawn from `random`), and then scaled.
void MeasureLines(const std::vector<CountedLine>& lines, double counts, double scale, std::mt19937& random)
{
    const auto gaussian = [&random] {
        double sum = 0; // twelve uniform draws, less six
        for (int i = 0; i < 12; ++i)
            sum += double(random()) / 4294967296.0;
        return sum - 6;
    };
    CurrentScan = {};
    CurrentScan.StartAngle = 40;
    CurrentScan.StepSize = 0.02F;
    for (int i = 0; i <= 250; ++i) {
        const double angle = 40 + 0.02 * i;
        double expected = 0.1 * counts;
        for (const CountedLine& line : lines)
            expected +=
                counts * line.Height * std::exp(-4 * std::log(2.0) * std::pow((angle - line.Angle) / line.Fwhm, 2));
        CurrentScan.Counts.push_back(int(std::lround(scale * (expected + std::sqrt(expected) * gaussian()))));
    }
    CurrentScan.UpdateExtent();
}

/// The angles of the lines that a run takes from these peaks.
std::vector<float> LinesTakenFrom(const std::vector<PeakRec>& peaks)
{
    PeakList.Clear();
    for (const PeakRec& peak : peaks)
        PeakList.Add(peak);
    std::vector<float> angles;
    for (const ObsLine& line : ObservedLines(45, Indexing.FixedMarks))
        angles.push_back(line.TwoTheta);
    return angles;
}

TEST(IndexingRun, TwoTopsWithAValleyDeeperThanTheNoiseAreTwoLines)
{
    // Two lines 0.32 degree apart, each 0.3 degree wide, whose blend the peak search measured 0.48 degree wide: by
    // width alone the lower top would be the other's. The counts between them fall by far more than their noise at
    // ten thousand counts, and so when the same counts come scaled; at thirty counts the noise hides the valley.
    // A top on the flank of one broad line has no valley beside it.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    std::mt19937 random(17);
    const std::vector<CountedLine> pair{{42.64F, 1, 0.3}, {42.96F, 0.95, 0.3}};
    const std::vector<PeakRec> pairPeaks{
        {.TwoTheta = 42.64F, .FWHM = 0.48F, .Height = 1100, .Area = 50000, .Background = 100},
        {.TwoTheta = 42.96F, .FWHM = 0.45F, .Height = 1050, .Area = 45000, .Background = 100}};
    struct Case {
        const char* What;
        double Counts;
        double Scale;
        std::vector<float> Lines;
    };
    const std::vector<Case> cases{
        {"ten thousand counts", 10000, 1, {42.64F, 42.96F}},
        {"ten thousand counts scaled down", 10000, 0.05, {42.64F, 42.96F}},
        {"thirty counts scaled up", 30, 300, {42.64F}},
    };
    for (const Case& c : cases) {
        MeasureLines(pair, c.Counts, c.Scale, random);
        EXPECT_EQ(LinesTakenFrom(pairPeaks), c.Lines) << c.What;
    }
    MeasureLines({{42.80F, 1, 0.6}}, 10000, 1, random);
    EXPECT_EQ(LinesTakenFrom({{.TwoTheta = 42.80F, .FWHM = 0.6F, .Height = 11000, .Area = 90000, .Background = 1000},
                              {.TwoTheta = 43.05F, .FWHM = 0.2F, .Height = 8000, .Area = 30000, .Background = 1000}}),
              std::vector<float>{42.80F});
    // Without counts under them the width alone decides.
    CurrentScan = {};
    EXPECT_EQ(LinesTakenFrom(pairPeaks), std::vector<float>{42.64F});
    PlotState.AnodeIndex = anode;
}

TEST(IndexingRun, AShoulderThatStandsAboveTheFlankOfAStrongerLineIsALine)
{
    // A line at 42.80 degrees and one of half its height 0.22 degree above it, both 0.3 degree wide: their counts show
    // no valley, and the peak search measured the stronger one 0.36 wide, over both. At ten thousand counts, and so
    // when the same counts come scaled, the shoulder stands far above any flank of the stronger line, and is a line; at
    // thirty counts its noise hides it, and so does the stronger line's K-alpha-2 where the counts still hold it. A top
    // that rises no further than the flank itself is no line.
    const int anode = PlotState.AnodeIndex;
    const bool ka2 = Ka2Present;
    PlotState.AnodeIndex = 0;
    std::mt19937 random(41);
    const std::vector<CountedLine> pair{{42.80F, 1, 0.3}, {43.02F, 0.5, 0.3}};
    const auto peaks = [](double counts, double scale, double shoulder) {
        const auto level = [&](double height) { return int(std::lround(scale * counts * height)); };
        return std::vector<PeakRec>{
            {.TwoTheta = 42.80F, .FWHM = 0.36F, .Height = level(1.1), .Area = level(0.4), .Background = level(0.1)},
            {.TwoTheta = 43.02F,
             .FWHM = 0.3F,
             .Height = level(0.1 + shoulder),
             .Area = level(0.16),
             .Background = level(0.1)}};
    };
    // The counts of the pair at the shoulder's top, and those of the stronger line alone.
    const double blend = 0.5 + std::exp(-4 * std::log(2.0) * std::pow(0.22 / 0.3, 2));
    const double flank = blend - 0.5;
    struct Case {
        const char* What;
        double Counts;
        double Scale;
        bool HoldsKa2;
        double Shoulder;
        std::vector<float> Lines;
    };
    const std::vector<Case> cases{
        {"ten thousand counts", 10000, 1, false, blend, {42.80F, 43.02F}},
        {"ten thousand counts scaled down", 10000, 0.05, false, blend, {42.80F, 43.02F}},
        {"thirty counts scaled up", 30, 300, false, blend, {42.80F}},
        {"the counts holding K-alpha-2", 10000, 1, true, blend, {42.80F}},
        {"a top of the flank itself", 10000, 1, false, flank, {42.80F}},
    };
    for (const Case& c : cases) {
        MeasureLines(c.Shoulder == flank ? std::vector<CountedLine>{pair[0]} : pair, c.Counts, c.Scale, random);
        Ka2Present = c.HoldsKa2;
        EXPECT_EQ(LinesTakenFrom(peaks(c.Counts, c.Scale, c.Shoulder)), c.Lines) << c.What;
    }
    Ka2Present = ka2;
    PlotState.AnodeIndex = anode;
}

TEST(IndexingRun, ATopOfTheNoiseOfInterpolatedCountsIsNoLine)
{
    // A line at 42.8 degrees, 0.3 degree wide and measured 0.6 wide, at two thousand counts, whose counts come
    // interpolated to half steps, as some scans are stored: neighbouring counts then share their noise, and their
    // differences hide most of it. In twenty draws of the counts, the top of the noise on the line's flank that stands
    // highest above the counts between it and the line is never a line; two lines at ten thousand counts with a valley
    // between them are two.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    const auto halfSteps = [] {
        const CountArray measured = CurrentScan.Counts;
        CurrentScan.Counts = {};
        for (int i = 0; i + 1 < measured.Count(); ++i) {
            CurrentScan.Counts.push_back(measured[i]);
            CurrentScan.Counts.push_back(int(std::lround((measured[i] + measured[i + 1]) / 2.0)));
        }
        CurrentScan.Counts.push_back(measured.back());
        CurrentScan.StepSize /= 2;
        CurrentScan.UpdateExtent();
    };
    std::mt19937 random(29);
    for (int draw = 1; draw <= 20; ++draw) {
        MeasureLines({{42.80F, 1, 0.3}}, 2000, 1, random);
        halfSteps();
        const Pattern& scan = CurrentScan;
        const auto three = [&](int i) { return (scan.Counts[i - 1] + scan.Counts[i] + scan.Counts[i + 1]) / 3.0; };
        const int line = scan.PointAt(42.80);
        int noiseTop = 0;
        double deepest = 0;
        double lowest = three(line);
        for (int i = line + 1; scan.AngleAt(i) < 43.3; ++i) {
            lowest = std::min(lowest, three(i - 2));
            if (scan.AngleAt(i) > 42.95 && three(i) > three(i - 1) && three(i) >= three(i + 1) &&
                three(i) - lowest > deepest) {
                deepest = three(i) - lowest;
                noiseTop = i;
            }
        }
        if (noiseTop == 0)
            continue;
        const auto top = float(scan.AngleAt(noiseTop));
        const int height = int(three(noiseTop));
        EXPECT_EQ(LinesTakenFrom({{.TwoTheta = 42.80F, .FWHM = 0.6F, .Height = 2200, .Area = 30000, .Background = 200},
                                  {.TwoTheta = top, .FWHM = 0.3F, .Height = height, .Area = 9000, .Background = 200}}),
                  std::vector<float>{42.80F})
            << "draw " << draw << ", a top at " << top;
        MeasureLines({{42.64F, 1, 0.3}, {42.96F, 0.95, 0.3}}, 10000, 1, random);
        halfSteps();
        EXPECT_EQ(
            LinesTakenFrom({{.TwoTheta = 42.64F, .FWHM = 0.48F, .Height = 11000, .Area = 150000, .Background = 1000},
                            {.TwoTheta = 42.96F, .FWHM = 0.45F, .Height = 10500, .Area = 140000, .Background = 1000}}),
            (std::vector<float>{42.64F, 42.96F}))
            << "draw " << draw;
    }
    PlotState.AnodeIndex = anode;
}

/// Copper's anode, with K-alpha-2 in the counts, for as long as it lives, and the place of a line's twin there.
struct CopperDoublet {
    int Anode = PlotState.AnodeIndex;
    bool Ka2 = Ka2Present;
    CopperDoublet() { PlotState.AnodeIndex = 0; }
    CopperDoublet(const CopperDoublet&) = delete;
    CopperDoublet& operator=(const CopperDoublet&) = delete;
    ~CopperDoublet()
    {
        Ka2Present = Ka2;
        PlotState.AnodeIndex = Anode;
    }
    static float TwinOf(float line)
    {
        return float(CompanionAngle(line, CurrentAnode().KAlpha1, CurrentAnode().KAlpha2));
    }
};

TEST(IndexingRun, AKAlpha2TopThatNoiseRaisesAboveItsLineLeavesTheLineALine)
{
    // A line at 43.0 degrees with its K-alpha-2 of half its height, 0.15 degree wide, at a hundred counts: the peak
    // search found the twin's top higher than the line's, and so wide that the line would be a top of the twin. Where
    // the counts hold K-alpha-2 the lower top is the line and the higher one its twin; where they do not, or where
    // the higher top stands above the lower by far more than the noise of the counts, the higher one is the line.
    const CopperDoublet copper;
    const float line = 43.0F;
    const float twin = CopperDoublet::TwinOf(line);
    std::mt19937 random(5);
    MeasureLines({{line, 1, 0.15}, {twin, 0.5, 0.15}}, 100, 1, random);
    const auto peaks = [&](int lineNet, int twinNet) {
        return std::vector<PeakRec>{
            {.TwoTheta = line, .FWHM = 0.15F, .Height = lineNet + 10, .Area = 1500, .Background = 10},
            {.TwoTheta = twin - 0.02F, .FWHM = 0.2F, .Height = twinNet + 10, .Area = 1500, .Background = 10}};
    };
    struct Case {
        const char* What;
        bool HoldsKa2;
        int LineNet;
        int TwinNet;
        std::vector<float> Lines;
    };
    const std::vector<Case> cases{
        {"a twin raised by noise", true, 90, 105, {line}},
        {"K-alpha-2 stripped", false, 90, 105, {twin - 0.02F}},
        {"a top far above the noise", true, 30, 300, {twin - 0.02F}},
    };
    for (const Case& c : cases) {
        Ka2Present = c.HoldsKa2;
        EXPECT_EQ(LinesTakenFrom(peaks(c.LineNet, c.TwinNet)), c.Lines) << c.What;
    }
    // Without counts under them the higher top is the line.
    Ka2Present = true;
    CurrentScan = {};
    EXPECT_EQ(LinesTakenFrom(peaks(90, 105)), std::vector<float>{twin - 0.02F});
}

TEST(IndexingRun, AKAlpha2TwinThatTheScreeningLeftIsNoLine)
{
    // A line at 43.0 degrees, 0.05 degree wide, with its K-alpha-2 0.11 degree above: the screening of the peak search
    // takes a twin only between 0.45 and 0.65 of its line's height, and noise puts a faint twin outside that band. At
    // a hundred counts a twin measured at 0.38 of its line lies within the noise of half its height and is no line; at
    // ten thousand counts it lies far outside, and a top there is a line of its own, unless the search found it wider
    // than the line by as much as it stands lower: the doublet's ratio is one of areas. Noise moves the top of a faint
    // twin: at a hundred counts one 0.02 degree off its place, of a line 0.15 degree wide, is still the twin, at ten
    // thousand it is a line; so is a top farther off, one that stands higher than the line, and any top where the
    // counts hold no K-alpha-2.
    const CopperDoublet copper;
    const float line = 43.0F;
    const float twin = CopperDoublet::TwinOf(line);
    struct Case {
        const char* What;
        double Counts;
        bool HoldsKa2;
        float Offset;    // of the twin's top from its place, degrees
        double Share;    // of the line's height that the twin's top measures
        float Width;     // of the line as the search measured it
        float TwinWidth; // of the twin as the search measured it
        std::vector<float> Lines;
    };
    const std::vector<Case> cases{
        {"a faint twin", 100, true, 0.005F, 0.38, 0.05F, 0.05F, {line}},
        {"a strong line's top of that height", 10000, true, 0.005F, 0.38, 0.05F, 0.05F, {line, twin + 0.005F}},
        {"a strong line's wider twin", 10000, true, 0.005F, 0.38, 0.05F, 0.07F, {line}},
        {"a faint twin off its place", 100, true, 0.02F, 0.5, 0.15F, 0.15F, {line}},
        {"a strong line's top off the twin's place", 10000, true, 0.02F, 0.5, 0.15F, 0.15F, {line, twin + 0.02F}},
        {"a top off the twin's place", 100, true, 0.04F, 0.38, 0.05F, 0.05F, {line, twin + 0.04F}},
        {"a top higher than the line", 100, true, 0.005F, 1.05, 0.2F, 0.05F, {line, twin + 0.005F}},
        {"K-alpha-2 stripped", 100, false, 0.005F, 0.38, 0.05F, 0.05F, {line, twin + 0.005F}},
    };
    for (const Case& c : cases) {
        std::mt19937 random(3);
        MeasureLines({{line, 1, 0.05}, {twin, 0.5, 0.05}}, c.Counts, 1, random);
        Ka2Present = c.HoldsKa2;
        const int background = int(0.1 * c.Counts);
        const int net = int(c.Counts);
        EXPECT_EQ(LinesTakenFrom({{.TwoTheta = line,
                                   .FWHM = c.Width,
                                   .Height = net + background,
                                   .Area = 3 * net,
                                   .Background = background},
                                  {.TwoTheta = twin + c.Offset,
                                   .FWHM = c.TwinWidth,
                                   .Height = int(c.Share * net) + background,
                                   .Area = net,
                                   .Background = background}}),
                  c.Lines)
            << c.What;
    }
}

TEST(IndexingRun, TheTwinOfAFaintLineOfAListIsMarked)
{
    // A list read from a file gives its intensities in whole percent of the strongest line: the K-alpha-2 twins of
    // lines of 6 % and 7 % read 3 %, outside half their lines' heights as they stand, and are twins all the same. A
    // line of 6 % at the twin's place of a line of 100 %, or of 3 % beside one of 20 %, is a line of its own.
    const CopperDoublet copper;
    Ka2Present = false;
    CurrentScan = {};
    struct Peak {
        float Angle;
        int Net;
        bool Twin;
    };
    const std::vector<Peak> peaks{{28.00F, 100, false}, {CopperDoublet::TwinOf(28.00F), 6, false},
                                  {35.00F, 6, false},   {CopperDoublet::TwinOf(35.00F), 3, true},
                                  {47.00F, 7, false},   {CopperDoublet::TwinOf(47.00F), 3, true},
                                  {56.00F, 20, false},  {CopperDoublet::TwinOf(56.00F), 3, false},
                                  {61.00F, 50, false},  {CopperDoublet::TwinOf(61.00F), 25, true}};
    PeakList.Clear();
    for (const Peak& peak : peaks)
        PeakList.Add({.TwoTheta = peak.Angle, .Height = peak.Net, .Area = peak.Net});
    std::vector<bool> expected;
    for (const Peak& peak : peaks)
        expected.push_back(peak.Twin);
    std::vector<bool> twins;
    for (const ObsLine& line : ObservedLines(70, Indexing.FixedMarks))
        twins.push_back(line.Twin);
    EXPECT_EQ(twins, expected);
}

TEST(IndexingRun, TwinsOfAKAlpha2ShareOfTheCountsOwnAreTwinsOfTheRun)
{
    // Five lines at ten thousand counts whose K-alpha-2 stands at a quarter of their height, as a monochromator that
    // passes part of it leaves it: each twin alone lies far outside the doublet's own half of its line, and is a line
    // of the run, but so many tops at the twins' places, of one share, are more than chance puts there, and each is
    // marked its line's twin. Two such tops among seven lines are chance, and tops of heights that agree on no share,
    // or counts without K-alpha-2, are no twins.
    const CopperDoublet copper;
    const std::vector<float> angles{40.5F, 41.3F, 42.1F, 42.9F, 43.7F};
    const auto use = [&](const std::vector<double>& shares, bool holdsKa2) {
        std::vector<CountedLine> counted;
        PeakList.Clear();
        std::vector<PeakRec> peaks;
        for (std::size_t i = 0; i < angles.size(); ++i) {
            counted.push_back({angles[i], 1, 0.05});
            peaks.push_back({.TwoTheta = angles[i], .FWHM = 0.05F, .Height = 11000, .Area = 30000, .Background = 1000});
            if (shares[i] > 0) {
                const float twin = CopperDoublet::TwinOf(angles[i]);
                counted.push_back({twin, shares[i], 0.05});
                peaks.push_back({.TwoTheta = twin + 0.003F,
                                 .FWHM = 0.05F,
                                 .Height = int(shares[i] * 10000) + 1000,
                                 .Area = int(shares[i] * 30000),
                                 .Background = 1000});
            }
        }
        std::ranges::sort(peaks, {}, &PeakRec::TwoTheta);
        for (const PeakRec& peak : peaks)
            PeakList.Add(peak);
        std::mt19937 random(11);
        MeasureLines(counted, 10000, 1, random);
        Ka2Present = holdsKa2;
        const std::vector<ObsLine> lines = ObservedLines(45, Indexing.FixedMarks);
        return std::pair{lines.size(), std::size_t(std::ranges::count_if(lines, &ObsLine::Twin))};
    };
    struct Case {
        const char* What;
        std::vector<double> Shares; // of each line's height that its twin measures, 0 for no twin
        bool HoldsKa2;
        std::size_t Lines;
        std::size_t Twins;
    };
    const std::vector<Case> cases{
        {"five twins of a quarter", {0.25, 0.25, 0.27, 0.23, 0.25}, true, 10, 5},
        {"three twins of a quarter", {0.25, 0, 0.25, 0, 0.24}, true, 8, 3},
        {"two twins of a quarter", {0.25, 0, 0.25, 0, 0}, true, 7, 0},
        {"tops of no one share", {0.1, 0.26, 0.4, 0, 0.75}, true, 9, 0},
        {"K-alpha-2 stripped", {0.25, 0.25, 0.27, 0.23, 0.25}, false, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(use(c.Shares, c.HoldsKa2), std::pair(c.Lines, c.Twins)) << c.What;
}

TEST(IndexingRun, TheKAlpha2TwinOfALineTooFaintToIndexIsNoLine)
{
    // A strong line at 41 degrees and a faint one at 43, of 2 % of its area, too faint to index, with its K-alpha-2,
    // which the peak search found wider than the line, as a twin on the line's flank looks, and so of 3.5 % of the
    // area, enough for a line: it is the faint line's twin all the same, and neither is a line; the faint line only
    // confirms a cell. Where the search found no faint line below it, the top is a line of its own.
    const CopperDoublet copper;
    Ka2Present = true;
    const float faint = 43.0F;
    const float twin = CopperDoublet::TwinOf(faint);
    std::mt19937 random(7);
    MeasureLines({{41.0F, 1, 0.1}, {faint, 0.05, 0.1}, {twin, 0.025, 0.1}}, 10000, 1, random);
    const PeakRec strong{.TwoTheta = 41.0F, .FWHM = 0.1F, .Height = 11000, .Area = 100000, .Background = 1000};
    const PeakRec line{.TwoTheta = faint, .FWHM = 0.1F, .Height = 1500, .Area = 2000, .Background = 1000};
    const PeakRec top{.TwoTheta = twin, .FWHM = 0.15F, .Height = 1250, .Area = 3500, .Background = 1000};
    EXPECT_EQ(LinesTakenFrom({strong, line, top}), std::vector<float>{41.0F});
    std::vector<float> faintPeaks;
    for (const FaintPeak& peak : FaintLines(45))
        faintPeaks.push_back(peak.TwoTheta);
    EXPECT_EQ(faintPeaks, std::vector<float>{faint});
    EXPECT_EQ(LinesTakenFrom({strong, top}), (std::vector<float>{41.0F, twin}));
}

TEST(IndexingRun, ABroadLineUnderASpikeTooFaintToBeALineStaysALine)
{
    // A broad line of 1.1 degrees, and on it a narrow spike that stands higher but holds too little area to be a line:
    // the line is taken whatever the peak search's cutoff let through.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    PeakList.Clear();
    PeakList.Add({.TwoTheta = 30, .FWHM = 0.2F, .Height = 10050, .Area = 100000, .Background = 50});
    PeakList.Add({.TwoTheta = 62.70F, .FWHM = 1.1F, .Height = 193, .Area = 9000, .Background = 50});
    PeakList.Add({.TwoTheta = 62.75F, .FWHM = 0.1F, .Height = 250, .Area = 1000, .Background = 50});
    std::vector<float> angles;
    for (const ObsLine& line : ObservedLines(70, Indexing.FixedMarks))
        angles.push_back(line.TwoTheta);
    EXPECT_EQ(angles, (std::vector<float>{30, 62.70F}));
    PlotState.AnodeIndex = anode;
}

TEST(IndexingRun, TooFewPeaksSearchNothing)
{
    UsePeaks({27.366F, 31.702F, 45.446F}, 20, 90);
    Indexing = {};
    CellRec cell;
    cell.SystemOn = {false, false, false, false, true, false};
    EXPECT_EQ(RunIndexing(Indexing, {.Cell = cell, .AngleLimit = 85}), IndexingOutcome::TooFewPeaks);
    EXPECT_TRUE(Indexing.Hits.Empty());
}

TEST(IndexingRun, ASearchOfTriclinicCellsAloneSaysSo)
{
    CubicPeaks(4.1569F, 0, 68);
    Indexing = {};
    CellRec cell;
    cell.SystemOn = {false, false, false, false, false, true};
    Prefs.LogMode = LogKind::PerUser;
    Prefs.LogNoTimeStamp = true;
    QFile::remove(LogFileName());
    RunIndexing(Indexing, {.Cell = cell, .AngleLimit = 68});
    EXPECT_TRUE(ReadLines(LogFileName()).contains("Triclinic Indexing..."))
        << ReadLines(LogFileName()).join('|').toStdString();
    QFile::remove(LogFileName());
    Prefs.LogMode = LogKind::Off;
    Prefs.LogNoTimeStamp = false;
}

/// Indexes a laboratory's list of 20 lines, its heights as intensities, at copper K-alpha-1 in the one system of
/// `systemIndex` at Routine depth with a window of 0.3 degree, and tells whether a cell of the lattice of `published`
/// stands among the first three hits.
bool PublishedAmongTheFirstThree(const std::array<std::pair<float, int>, 20>& peaks, int systemIndex,
                                 const CellConstants& published)
{
    PlotState.AnodeIndex = 0;
    EXPECT_NEAR(Lambda(), 1.54056, 1e-4);
    CurrentScan = {};
    CurrentScan.StartAngle = peaks.front().first - 1;
    CurrentScan.EndAngle = peaks.back().first + 1;
    CurrentScan.MaxCount = 1000;
    PeakList.Clear();
    for (const auto& [angle, height] : peaks)
        PeakList.Add({.TwoTheta = angle, .Height = height});
    Indexing = {};
    CellRec cell;
    cell.SystemOn = {};
    cell.SystemOn[std::size_t(systemIndex)] = true;
    cell.Depth = IndexingDepth(1);
    cell.MaxCell = 25;
    cell.FomCutoff = 60;
    cell.ErrWindow = 0.3F;
    CalibSet.ErrorWindow = 0.3F;
    RunIndexing(Indexing, {.Cell = cell, .AngleLimit = CurrentScan.EndAngle});
    const CellConstants reduced = ReducedCell(published).value_or(published);
    for (int i = 1; i <= std::min(Indexing.Hits.Count(), 3); ++i) {
        const CellRec& hit = Indexing.Hits[i];
        const CellConstants constants{hit.Lengths[0], hit.Lengths[1], hit.Lengths[2],
                                      hit.Angles[0],  hit.Angles[1],  hit.Angles[2]};
        if (SameReducedCell(ReducedCell(constants).value_or(constants), reduced, 0.03))
            return true;
    }
    return false;
}

TEST(IndexingRun, ATriclinicCellIsStillSoughtBesideALargerCellThatMeetsTheLinesOfSomethingElse)
{
    // A laboratory list of a triclinic cell of about 6.58 6.86 12.92 A with four lines of something else, three of
    // them misread. A cell of several times the volume that meets every line stands first among the hits, but only the
    // search that allows a line more of something else finds the cell itself.
    static constexpr std::array<std::pair<float, int>, 20> Peaks{
        {{13.309F, 3},  {13.415F, 3},  {14.088F, 35}, {14.599F, 100}, {14.686F, 100}, {15.646F, 4},  {16.927F, 25},
         {18.489F, 27}, {19.297F, 12}, {20.899F, 4},  {21.150F, 7},   {23.894F, 7},   {25.932F, 30}, {27.010F, 3},
         {27.336F, 14}, {27.805F, 26}, {28.021F, 26}, {28.046F, 4},   {28.248F, 29},  {28.382F, 3}}};
    EXPECT_TRUE(PublishedAmongTheFirstThree(Peaks, 5, {6.608, 6.899, 12.977, 82.66, 80.64, 73.97}));
}

TEST(IndexingRun, ACellIsSoughtAsWhereForeignLinesAreManyBesideAMultipleThatExplainsAllButOne)
{
    // A laboratory list of an orthorhombic cell of 8.076 8.737 7.634 A, six of whose 20 lines are not its own: four
    // peaks read 0.15 to 0.2 degree beside its lines, with their heights, and two lines of impurities. The cell of
    // twice the 8.7 A edge meets all but one line with its spare reflections and does not convince; the cell leaves
    // the six lines, and is charged for them where lines of something else are taken to be few.
    static constexpr std::array<std::pair<float, int>, 20> Peaks{
        {{14.883F, 12}, {15.206F, 87},  {15.359F, 87}, {15.709F, 54}, {15.896F, 54}, {18.889F, 62}, {20.273F, 43},
         {21.959F, 42}, {22.799F, 100}, {23.084F, 85}, {23.221F, 62}, {23.375F, 62}, {24.192F, 40}, {26.923F, 20},
         {27.739F, 50}, {28.215F, 25},  {30.044F, 68}, {30.235F, 68}, {31.029F, 46}, {32.208F, 61}}};
    EXPECT_TRUE(PublishedAmongTheFirstThree(Peaks, 3, {8.076, 8.737, 7.634, 90, 90, 90}));
}

TEST(IndexingRun, AListWhoseConvincingCellLeavesLinesIsSearchedForACellThatMeetsTheOthersCloser)
{
    // Lists of 20 lines of which a quarter to a third are not the cell's own, many of them among the first lines: the
    // first search, which lets a lattice leave no more lines than lines of something else few would, finds only a cell
    // of chance that meets all but two or three of them loosely and convinces by its figures, and the cell itself is
    // found where the list is searched again as one that may hold many.
    const struct {
        const char* What;
        std::array<std::pair<float, int>, 20> Peaks;
        int SystemIndex;
        CellConstants Published;
    } cases[] = {
        {"orthorhombic C, read 0.07 degree high, and seven K-alpha-2 twins of its strongest lines",
         {{{10.837F, 2},  {12.701F, 2},  {16.666F, 5},  {20.652F, 4},  {20.706F, 2},  {21.688F, 7}, {21.739F, 4},
           {25.164F, 33}, {25.222F, 16}, {25.448F, 8},  {25.505F, 4},  {26.021F, 7},  {26.091F, 4}, {27.285F, 3},
           {27.708F, 4},  {28.349F, 62}, {28.423F, 31}, {28.849F, 54}, {28.924F, 27}, {30.072F, 22}}},
         3,
         {4.275, 14.059, 16.465, 90, 90, 90}},
        {"monoclinic P, read 0.1 degree low, and six misread lines",
         {{{8.276F, 50},  {9.883F, 9},   {10.839F, 6},  {11.646F, 50}, {12.732F, 50}, {13.099F, 50}, {15.318F, 3},
           {15.498F, 50}, {15.834F, 50}, {16.306F, 50}, {16.732F, 50}, {17.134F, 4},  {18.128F, 50}, {18.846F, 50},
           {19.616F, 50}, {20.221F, 9},  {20.371F, 50}, {20.848F, 50}, {21.573F, 10}, {22.076F, 50}}},
         4,
         {10.8118, 8.6657, 7.7169, 90, 102.983, 90}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(PublishedAmongTheFirstThree(c.Peaks, c.SystemIndex, c.Published)) << c.What;
}

TEST(IndexingHits, SameCellByEdgesAndSystem)
{
    IndexingState state;
    state.InvDMax = float(std::sin(25 * std::numbers::pi / 180) / HalfLambda()); // 50 degrees 2-theta
    const auto cell = [](CrystalSystem system, std::array<float, 3> edges, std::array<float, 3> angles = {90, 90, 90}) {
        return CellRec{
            .CrystalSystem = system, .Lengths = edges, .Angles = angles, .SpaceGroup = 5, .ErrWindow = 0.03F};
    };
    using enum CrystalSystem;
    const auto centred = [](CellRec c) {
        c.ReflConditions[0] = 3;
        return c;
    };
    // The reduced cells of a C-centred monoclinic lattice whose translations c and (a + b) / 2 tie in length, on either
    // side of the tie: the same edges at other angles, and one lattice.
    const auto tied = [&](double c) {
        const CellConstants reduced = *ReducedCell(*PrimitiveCell({12, 5, c, 90, 126, 90}, 3));
        return cell(Triclinic, {float(reduced[0]), float(reduced[1]), float(reduced[2])},
                    {float(reduced[3]), float(reduced[4]), float(reduced[5])});
    };
    const struct {
        CellRec Candidate;
        CellRec Hit;
        bool Same;
    } cases[] = {
        {cell(Orthorhombic, {5, 6, 7}), cell(Orthorhombic, {7, 5, 6}), true},
        {cell(Monoclinic, {5, 6, 7}), cell(Monoclinic, {5, 6.2F, 7}), false},
        {cell(Monoclinic, {5, 6, 7}), cell(Monoclinic, {7, 6, 5}), true},
        {cell(Cubic, {5, 5, 5}), cell(Cubic, {5.1F, 5.1F, 5.1F}), true},
        {cell(Orthorhombic, {5, 6, 7}), cell(Orthorhombic, {5.2F, 6, 7}), false},
        // Edges of a cell centred on one face, in another order, centre another face: another lattice.
        {centred(cell(Orthorhombic, {5, 6, 7})), centred(cell(Orthorhombic, {7, 5, 6})), false},
        {centred(cell(Orthorhombic, {5, 6, 7})), centred(cell(Orthorhombic, {6.05F, 5, 7})), true},
        // Where the system leaves the angles open, the same edges at other angles are another lattice.
        {cell(Monoclinic, {5, 6, 7}, {90, 101, 90}), cell(Monoclinic, {5.05F, 6, 7}, {90, 101.02F, 90}), true},
        {cell(Monoclinic, {5, 6, 7}, {90, 101, 90}), cell(Monoclinic, {5, 6, 7}, {90, 102, 90}), false},
        {cell(Triclinic, {4.15F, 11.24F, 13.07F}, {96.3F, 98.7F, 92.1F}),
         cell(Triclinic, {4.16F, 11.23F, 13.03F}, {96.3F, 98.7F, 92.1F}), true},
        {cell(Triclinic, {4.15F, 11.24F, 13.07F}, {96.3F, 98.7F, 92.1F}),
         cell(Triclinic, {4.162F, 11.227F, 13.033F}, {96.6F, 97.8F, 90.3F}), false},
        {cell(Triclinic, {4.15F, 11.24F, 13.07F}, {96.3F, 98.7F, 92.1F}),
         cell(Triclinic, {11.24F, 4.15F, 13.07F}, {98.7F, 96.3F, 92.1F}), true},
        {cell(Triclinic, {4.15F, 11.24F, 13.07F}, {96.3F, 98.7F, 92.1F}),
         cell(Triclinic, {4.15F, 11.24F, 13.07F}, {83.7F, 81.3F, 92.1F}), true},
        {cell(Triclinic, {4.15F, 11.24F, 13.07F}, {96.3F, 98.7F, 92.1F}),
         cell(Triclinic, {4.15F, 11.24F, 13.07F}, {83.7F, 81.3F, 87.9F}), false},
        {cell(Monoclinic, {5, 6, 7}, {90, 101, 90}), cell(Monoclinic, {7.05F, 6.05F, 4.95F}, {90, 79, 90}), true},
        {centred(cell(Monoclinic, {12, 5, 6.5F}, {90, 126, 90})),
         centred(cell(Monoclinic, {12.08F, 5.05F, 6.45F}, {90, 126, 90})), true},
        {tied(6.5001), tied(6.4999), true},
        {tied(6.5001), tied(6.45), false},
        // A rhombohedral cell, as a hit file may hold one, is another lattice at another alpha.
        {cell(Rhombohedral, {5, 5, 5}, {60, 60, 60}), cell(Rhombohedral, {5, 5, 5}, {60, 60, 60}), true},
        {cell(Rhombohedral, {5, 5, 5}, {60, 60, 60}), cell(Rhombohedral, {5, 5, 5}, {75, 75, 75}), false},
        {cell(Cubic, {5, 5, 5}, {0, 0, 0}), cell(Cubic, {5, 5, 5}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSameCell(state, c.Candidate, c.Hit), c.Same)
            << c.Hit.Lengths[0] << " " << c.Hit.Lengths[1] << " " << c.Hit.Lengths[2] << " " << c.Hit.Angles[1];
}

TEST(IndexHitFile, SizeAndRoundTrip)
{
    UsePeaks({27.366F, 31.702F, 45.446F, 53.866F, 56.470F}, 20, 90);
    IndexingState state;
    for (const float a : {5.64F, 3.99F, 7.97F}) {
        CellRec hit{.Lengths = {a, a, a}, .Fom = int(a * 3)};
        CalcVolume(hit);
        state.Hits.Add(hit);
    }
    CellFormula = "NaCl";
    CellUnits = 4;
    CellRec options;
    options.MaxCell = 31;
    IndexHitFile file = MakeIndexHitFile("label", state, options, 80.5F);
    Codec out;
    out.Put(file);
    EXPECT_EQ(out.Bytes().size(), 10538 + 5 + 4 + 52 * (5 + 1));

    Codec in(out.Bytes());
    IndexHitFile back;
    in.Get(back);
    EXPECT_EQ(back.Label, "label");
    EXPECT_EQ(back.Formula, "NaCl");
    EXPECT_EQ(back.MaxCell, 31);
    EXPECT_FLOAT_EQ(back.AngleLimit, 80.5F);
    EXPECT_EQ(back.Peaks, PeakList);
    EXPECT_EQ(back.Hits, state.Hits);

    IndexingState restored;
    PeakList.Clear();
    CellRec taken;
    UseIndexHitFile(back, restored, taken);
    EXPECT_EQ(PeakList.Count(), 5);
    EXPECT_EQ(taken.MaxCell, 31);
    EXPECT_EQ(restored.Hits.Count(), 3);
}

TEST(IndexHitFile, LoadedHitsStandInTheOrderThatTheListNames)
{
    // Stored in the order of the volume, loaded where the list is ordered by the a axis.
    UsePeaks({27.366F, 31.702F, 45.446F, 53.866F, 56.470F}, 20, 90);
    IndexingState state;
    for (const auto& [a, c] : {std::pair{4.0F, 9.0F}, {5.0F, 4.0F}, {6.0F, 2.0F}}) {
        CellRec hit{.CrystalSystem = CrystalSystem::Tetragonal, .Lengths = {a, a, c}};
        CalcVolume(hit);
        state.Hits.Add(hit);
    }
    SortHits(state, CellOrder::Volume);
    ASSERT_FLOAT_EQ(state.Hits[1].Lengths[0], 6);
    IndexingState restored;
    restored.SortKey = CellOrder::A;
    CellRec taken;
    UseIndexHitFile(MakeIndexHitFile("volumes", state, CellRec{}, 80), restored, taken);
    ASSERT_EQ(restored.Hits.Count(), 3);
    EXPECT_TRUE(std::ranges::is_sorted(restored.Hits, {}, [](const CellRec& hit) { return hit.Lengths[0]; }));
}

TEST(IndexHitFile, FixedMarksGoWithTheirPeaksIntoTheStoredOnes)
{
    // The peak at 45.446 is marked; the hits were stored on the same peaks, on one more below it, or on others.
    const std::vector<float> now{27.366F, 31.702F, 45.446F, 53.866F, 56.470F};
    const std::vector<std::pair<std::vector<float>, int>> cases{
        {now, 3},
        {{21.5F, 27.366F, 31.702F, 45.446F, 53.866F, 56.470F}, 4},
        {{28.44F, 47.30F, 56.12F, 69.13F, 76.38F}, 0}};
    for (const auto& [stored, markedThere] : cases) {
        UsePeaks(stored, 20, 90);
        for (PeakRec& peak : PeakList)
            peak.H = 1; // as a hit left them
        const IndexHitFile file = MakeIndexHitFile("stored", IndexingState{}, CellRec{}, 80);
        UsePeaks(now, 20, 90);
        IndexingState state;
        state.FixedMarks[3] = true;
        CellRec options;
        UseIndexHitFile(file, state, options);
        for (int p = 1; p <= MostFixedPeaks; ++p)
            EXPECT_EQ(state.FixedMarks[std::size_t(p)], p == markedThere) << stored.size() << " peaks, peak " << p;
        EXPECT_EQ(std::ranges::count_if(state.Observed, &ObsLine::Fixed), markedThere > 0 ? 1 : 0) << stored.size();
    }
}

TEST(IndexHitFile, DamagedCountsAreRefused)
{
    UsePeaks({27.366F, 31.702F}, 20, 90);
    IndexHitFile file = MakeIndexHitFile("x", IndexingState{}, CellRec{}, 80);
    Codec out;
    out.Put(file);
    QByteArray bytes = out.Bytes();
    bytes.chop(300); // a short file
    Codec in(bytes);
    IndexHitFile back;
    EXPECT_THROW(in.Get(back), Error);
}

TEST(IndexingReport, EachHitWithItsReflections)
{
    UsePeaks({27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F}, 20, 90);
    Indexing = {};
    RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 85});
    ASSERT_FALSE(Indexing.Hits.Empty());
    ShowIndexHit(Indexing, 1);
    Indexing.FixedMarks[1] = true; // the screen's mark of fixed indices is no text of the report
    // The gauge shows how far the hits are, and ESC does not cut the report short.
    User().Statuses.clear();
    User().EscapeAtFraction = 0.01;
    User().Fraction = 0;
    const QStringList detailed = IndexingReportLines(Indexing, 85, true);
    EXPECT_TRUE(detailed.filter(QRegularExpression(R"(^\[[x ]\] )")).isEmpty());
    EXPECT_FALSE(detailed.filter(QRegularExpression(R"(^27\.366 )")).isEmpty()); // the first peak's row
    EXPECT_TRUE(User().Statuses.contains(WorkingText() + "...")) << User().Statuses.join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(User().Fraction, 1);
    EXPECT_EQ(detailed.filter(QRegularExpression("^\\d\\d= *fm ")).size(), Indexing.Hits.Count());
    EXPECT_TRUE(detailed.filter("01=").size() >= 2);
    EXPECT_FALSE(detailed.filter("2T(c)").isEmpty());
    // The peak search, then how the counts, the zero and the wavelength are taken, then the options of the run.
    ASSERT_GE(detailed.size(), 3);
    EXPECT_EQ(detailed[1], ScanInfoLine());
    EXPECT_TRUE(detailed[2].startsWith("PROC: ")) << detailed[2].toStdString();
    MacroRunning = 1;
    User().Statuses.clear();
    const QStringList brief = IndexingReportLines(Indexing, 85, false);
    MacroRunning = 0;
    EXPECT_TRUE(User().Statuses.isEmpty()) << User().Statuses.join(" | ").toStdString();
    EXPECT_TRUE(brief.filter("2T(c)").isEmpty());
    EXPECT_TRUE(brief[1].startsWith("PROC: ")) << brief[1].toStdString();
    EXPECT_EQ(Indexing.SelHit, 1);

    // An XML name gets the document: the options of the run, not those set since, the peaks and each hit's cell.
    CurrentScan.DwellTime = 2;
    Cell.SystemOn = {false, true, true, false, false, false};
    ASSERT_TRUE(SaveIndexingReport(Scratch("index.xml"), Indexing, 85, true));
    EXPECT_FLOAT_EQ(CurrentScan.DwellTime, 2);
    const std::optional<XmlNode> root = OpenXmlDocument(Scratch("index.xml"));
    ASSERT_TRUE(root);
    const XmlNode* pattern = XmlFindPatternNode(*root);
    ASSERT_TRUE(pattern);
    const XmlNode* indexing = pattern->Find("PatternIndexing");
    ASSERT_TRUE(indexing);
    EXPECT_EQ(indexing->Attr("N"), QString::number(Indexing.Hits.Count()));
    EXPECT_EQ(indexing->Attr("type"), "Rapid Indexing");
    EXPECT_FALSE(indexing->Attr("Data"));
    EXPECT_EQ(indexing->Find("CellType")->Text, "Cubic, Hexagonal, Tetragonal");
    EXPECT_EQ(indexing->Find("AngleLimit")->Text, "85");
    ASSERT_TRUE(indexing->Find("PeakSearch"));
    EXPECT_EQ(indexing->Find("PeakSearch")->All("Peak").size(), 9U);
    const std::vector<const XmlNode*> cells = indexing->All("UnitCell");
    ASSERT_EQ(int(cells.size()), Indexing.Hits.Count());
    EXPECT_EQ(cells[0]->Attr("System"), "Cubic");
    EXPECT_EQ(cells[0]->Find("a")->Text, "5.640");
    EXPECT_EQ(cells[0]->Find("Figure-Of-Merit")->Text, QString::number(Indexing.Hits[1].Fom));
    EXPECT_EQ(cells[0]->Find("SpaceGroup")->Attr("SGCode"), QString::number(Indexing.Hits[1].SpaceGroup));
    // With colours, a cubic hit takes the first colour of the table, which the user may change.
    EXPECT_FALSE(HitTable(Indexing, false).Row(1).Color.isValid());
    const ColorRef kept = std::exchange(CellColors[0], MakeRgb(10, 20, 30));
    EXPECT_EQ(HitTable(Indexing, true).Row(1).Color, QColor(10, 20, 30));
    CellColors[0] = kept;
    // Any other name gets the text report.
    ASSERT_TRUE(SaveIndexingReport(Scratch("index.hkl"), Indexing, 85, true));
    EXPECT_TRUE(BytesOf(Scratch("index.hkl")).contains("PROC: Rapid Indexing"));
}

// Options changed after a run found none of its hits: the report names those of the run, and of a hit file those that
// it stored; before any run, those set.
TEST(IndexingReport, NamesTheOptionsOfTheRunThatGaveItsHits)
{
    UsePeaks({27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F}, 20, 90);
    Indexing = {};
    const CellRec kept = std::exchange(Cell, CellRec{.MaxCell = 12, .FomCutoff = 30, .ErrWindow = 0.1F});
    const auto proc = [](float angleLimit) {
        return IndexingReportLines(Indexing, angleLimit, false).filter("PROC: ").value(0);
    };
    EXPECT_EQ(proc(70), "PROC: Rapid Indexing, Two-Theta Error Window = 0.1, Maximum Cell = 12, fm-Cutoff = 30, "
                        "Angle Limit = 70");
    ASSERT_EQ(RunIndexing(Indexing, {.Cell = Cell, .AngleLimit = 85}), IndexingOutcome::NewHits);
    const QString ran = proc(85);
    Cell.Depth = IndexingDepth::Exhaustive;
    Cell.MaxCell = 40;
    Cell.FomCutoff = 90;
    Cell.ErrWindow = 0.5F;
    EXPECT_EQ(proc(60), ran);

    const IndexHitFile file = MakeIndexHitFile("x", Indexing, Cell, 85);
    UseIndexHitFile(file, Indexing, Cell);
    EXPECT_TRUE(proc(85).startsWith("PROC: Exhaustive Indexing, Two-Theta Error Window = 0.5, Maximum Cell = 40"))
        << proc(85).toStdString();
    Cell = kept;
}

/// The note of the XML indexing report of the hits as they stand; empty where it is missing.
QString XmlReportNote(const QString& name, float angleLimit)
{
    if (!SaveIndexingReport(Scratch(name), Indexing, angleLimit, true))
        return {};
    const std::optional<XmlNode> root = OpenXmlDocument(Scratch(name));
    const XmlNode* pattern = root ? XmlFindPatternNode(*root) : nullptr;
    const XmlNode* element = pattern ? pattern->Find("PatternIndexing") : nullptr;
    const XmlNode* note = element ? element->Find("Note") : nullptr;
    return note ? note->Text : QString();
}

TEST(IndexingReport, TheNoteOfTheXmlReportCountsTheLinesOfTheRun)
{
    // Twelve peaks: the proposal counts nine, a run up to the end takes all of them, as the window then says.
    UsePeaks(
        {27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F, 90.415F, 101.173F, 107.799F},
        20, 110);
    Indexing = {};
    RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 110});
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(XmlReportNote("twelve.xml", 110), "12/12 Peaks to Index");
}

TEST(IndexHitFile, LoadedHitsAreJudgedByTheLinesOfTheirOwnPeaks)
{
    // Hits stored from nine peaks up to 85 degrees, loaded after a run on twelve peaks up to 110.
    UsePeaks({27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F}, 20, 110);
    Indexing = {};
    RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 85});
    ASSERT_FALSE(Indexing.Hits.Empty());
    const IndexHitFile file = MakeIndexHitFile("nine", Indexing, Cell, 85);
    UsePeaks(
        {27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F, 90.415F, 101.173F, 107.799F},
        20, 110);
    Indexing = {};
    RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 110});
    ASSERT_EQ(Indexing.Observed.size(), 12U);

    CellRec options;
    UseIndexHitFile(file, Indexing, options);
    EXPECT_EQ(PeakList.Count(), 9);
    EXPECT_EQ(Indexing.Observed.size(), 9U);
    EXPECT_EQ(XmlReportNote("loaded.xml", 85), "9/9 Peaks to Index");
}

TEST(IndexHitFile, AHitFileWhosePeaksAllLieBeyondThePatternIsRefusedAsAnotherMeasurements)
{
    // Hits stored beside "Sample.raw" (10-75.7 degrees) from its peaks.
    const std::vector<float> angles{27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F};
    UsePeaks(angles, 10, 76);
    CurrentScan = SampleScan();
    Indexing = {};
    Indexing.Hits.Add(Silicon(5.4309F));
    SaveIndexHitFile(0, MakeIndexHitFile("own", Indexing, Cell, 76));
    const QString path = IndexHitFilePath(0);
    ASSERT_FALSE(path.isEmpty());

    // The pattern measured again under the same name from 5 to 18 degrees: its peaks stay, and the file says why.
    CurrentScan = SampleScan("Sample.raw", 1000);
    CurrentScan.StartAngle = 5;
    CurrentScan.UpdateExtent();
    PeakList.Clear();
    PeakList.Add({.TwoTheta = 8.84F, .Height = 1000});
    Indexing = {};
    const int said = int(User().Messages.size());
    EXPECT_FALSE(ReadIndexHitFile(0));
    EXPECT_EQ(User().Messages.size(), said + 1);
    EXPECT_EQ(User().LastMessage(), "[Sample.is0] has no peaks within the range of this pattern!");
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_FLOAT_EQ(PeakList[1].TwoTheta, 8.84F);

    // Over the range it was made on, and over one that holds some of its peaks, it is read as before.
    for (const float start : {10.0066F, 60.0F}) {
        CurrentScan = SampleScan();
        CurrentScan.StartAngle = start;
        CurrentScan.UpdateExtent();
        const std::optional<IndexHitFile> file = ReadIndexHitFile(0);
        ASSERT_TRUE(file) << start;
        EXPECT_EQ(file->Peaks.Count(), int(angles.size()));
        EXPECT_EQ(file->Hits.Count(), 1);
    }
    QFile::remove(path);
    CurrentScan = {};
    PeakList.Clear();
}

TEST(IndexingHits, SimilarCellsWithinThePercent)
{
    CellRec hit{.CrystalSystem = CrystalSystem::Hexagonal, .Lengths = {10, 10, 20}, .Angles = {90, 90, 120}};
    CalcVolume(hit);
    RangeFilter.Z = 4;
    SimilarCellPercent = 0; // out of range: 10
    SimilarCellFilter(hit);
    EXPECT_EQ(SimilarCellPercent, 10);
    EXPECT_FLOAT_EQ(RangeFilter.CellRange[0].Low, 9);
    EXPECT_FLOAT_EQ(RangeFilter.CellRange[0].High, 11);
    EXPECT_FLOAT_EQ(RangeFilter.CellRange[2].High, 22);
    EXPECT_NEAR(RangeFilter.VolumeRange.Low, 0.8 * hit.Volume, 0.01);
    EXPECT_EQ(RangeFilter.CellTypes, 48);
    EXPECT_EQ(RangeFilter.Z, 0);
}

// Peak lists as laboratories measure them: lines of something else among those of the cell, many more lines than
// the search needs, and a triclinic search at each depth.

/// Peaks of equal heights of a pattern from 5 to 140 degrees.
void UseLines(const std::vector<float>& angles)
{
    CurrentScan = {};
    CurrentScan.StartAngle = 5;
    CurrentScan.EndAngle = 140;
    CurrentScan.MaxCount = 1000;
    PeakList.Clear();
    for (const float angle : angles)
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
}

/// Measured lines with their heights in percent of the strongest.
void UseMeasuredLines(const std::vector<std::pair<float, int>>& measured)
{
    UseLines({});
    for (const auto& [angle, height] : measured)
        PeakList.Add({.TwoTheta = angle, .Height = 10 * height});
}

/// A laboratory's list of lines read without its pattern, on a scan of no counts from a degree below its first line
/// to one above its last.
void UseListLines(const std::vector<std::pair<float, int>>& measured)
{
    UseMeasuredLines(measured);
    CurrentScan = {};
    CurrentScan.StartAngle = measured.front().first - 1;
    CurrentScan.EndAngle = measured.back().first + 1;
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
    for (const LineRec& line : CalcHKL(cell, {.HighDStar = 1.2, .MaxIndex = 20, .MaxLines = 5000})) {
        const float angle = SinToTwoTheta(HalfLambda() / line.D);
        if (angles.empty() || angle - angles.back() > 0.05F)
            angles.push_back(angle);
        if (int(angles.size()) == count)
            break;
    }
    return angles;
}

CellConstants ConstantsOfHit(const CellRec& cell)
{
    return {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]};
}

/// The first hit with the lattice, 0 for none.
int RankOf(const CellConstants& truth)
{
    for (int i = 1; i <= Indexing.Hits.Count(); ++i)
        if (SameLattice(ConstantsOfHit(Indexing.Hits[i]), truth, 0.01))
            return i;
    return 0;
}

/// The first hit with the lattice of a cell of `group`, its centring and all, not only the primitive cell of its edges;
/// 0 for none.
int LatticeRankOf(const char* group, const CellConstants& constants)
{
    CellRec truth{.Lengths = {float(constants[0]), float(constants[1]), float(constants[2])},
                  .Angles = {float(constants[3]), float(constants[4]), float(constants[5])}};
    const int entry = EntryNamed(group);
    EXPECT_GT(entry, 0) << group;
    SetSpaceGroup(truth, entry);
    const std::optional<CellConstants> lattice = LatticeOf(truth);
    EXPECT_TRUE(lattice) << group;
    for (int i = 1; lattice && i <= Indexing.Hits.Count(); ++i)
        if (const std::optional<CellConstants> hit = LatticeOf(Indexing.Hits[i]);
            hit && SameLattice(*hit, *lattice, 0.01))
            return i;
    return 0;
}

IndexOptions Options(int systemIndex, IndexingDepth depth, float angleLimit)
{
    CellRec cell;
    cell.SystemOn = {};
    cell.SystemOn[std::size_t(systemIndex)] = true;
    cell.Depth = depth;
    cell.ErrWindow = 0.3F;
    return {.Cell = cell, .AngleLimit = angleLimit};
}

/// Indexes the list of UseListLines in the crystal system of index `systemIndex` to the end of its scan.
void IndexListAlone(int systemIndex)
{
    Indexing = {};
    RunIndexing(Indexing, Options(systemIndex, IndexingDepth::Routine, CurrentScan.EndAngle));
}

TEST(IndexingHits, TheLinesOfAShownHitLieWhereItsZeroOffsetPutsThem)
{
    // Silicon's lines read 0.12 degree low; the hit found with that zero offset, and the same cell without it.
    std::vector<float> lines = LinesOf("Fd-3m (227) <origin 2>", {5.4309, 5.4309, 5.4309, 90, 90, 90}, 8);
    for (float& line : lines)
        line -= 0.12F;
    UseLines(lines);
    Indexing = {};
    Cell = {};
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.ErrorWindow = 0.3F;
    CellRec hit = Silicon(5.4309F);
    hit.ZeroOffset = -0.12F;
    Indexing.Hits.Add(hit);
    hit.ZeroOffset = 0;
    Indexing.Hits.Add(hit);
    const auto deltas = [] {
        std::vector<float> found;
        for (const ReflRec& r : Refl)
            if (r.PeakIndex > 0 && r.State >= ReflState::Excluded)
                found.push_back(ReflTwoTheta(r) - PeakList[r.PeakIndex].TwoTheta);
        return found;
    };
    // Drawn and listed where the matching put them: on the peaks, or 0.12 degree above them without the zero offset.
    for (const auto& [shown, offset] : {std::pair{1, 0.0F}, std::pair{2, 0.12F}}) {
        ShowIndexHit(Indexing, shown);
        LineTable(Indexing);
        const std::vector<float> found = deltas();
        ASSERT_EQ(found.size(), lines.size()) << shown;
        for (const float delta : found)
            EXPECT_NEAR(delta, offset, 0.01) << shown;
    }
    // With the hits erased, the line list gives the peaks themselves, each at its own place.
    ShowIndexHit(Indexing, 1);
    EraseIndexHits(Indexing, true);
    const Table peaks = LineTable(Indexing);
    ASSERT_EQ(peaks.RowCount(), int(lines.size()));
    EXPECT_EQ(Cell.ZeroOffset, 0);
    const auto delta = std::ranges::find_if(peaks.Columns, [](const auto& c) { return c.Caption == "Delta"; });
    ASSERT_NE(delta, peaks.Columns.end());
    for (int row = 1; row <= peaks.RowCount(); ++row)
        EXPECT_EQ(peaks.Row(row).Cells.value(int(delta - peaks.Columns.begin())), "0.000") << row;
}

TEST(IndexingHits, APeakThatTheShownHitLeavesWithoutAReflectionHasNoIndicesOfAnotherCell)
{
    // Silicon's lines and two stray peaks, at 40 and 60 degrees, all indexed by an earlier cell; the user fixed the
    // indices of the stray peak at 40 degrees and of the (220) peak for the next run.
    std::vector<float> lines = LinesOf("Fd-3m (227) <origin 2>", {5.4309, 5.4309, 5.4309, 90, 90, 90}, 8);
    lines.insert(lines.end(), {40.0F, 60.0F});
    std::ranges::sort(lines);
    UseLines(lines);
    ASSERT_NEAR(PeakList[2].TwoTheta, 40, 0.01);
    ASSERT_NEAR(PeakList[6].TwoTheta, 60, 0.01);
    Indexing = {};
    Cell = {};
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.ErrorWindow = 0.3F;
    for (PeakRec& peak : PeakList)
        std::tie(peak.H, peak.K, peak.L) = std::tuple(4, 2, 1);
    Indexing.FixedMarks[2] = Indexing.FixedMarks[3] = true;
    Indexing.Hits.Add(Silicon(5.4309F));
    ShowIndexHit(Indexing, 1);
    const auto indices = [](int p) { return std::tuple(PeakList[p].H, PeakList[p].K, PeakList[p].L); };
    EXPECT_EQ(indices(1), std::tuple(1, 1, 1));
    EXPECT_EQ(indices(3), std::tuple(2, 2, 0)); // fixed, and indexed by the cell
    EXPECT_EQ(indices(2), std::tuple(4, 2, 1)); // fixed, and left by the cell
    EXPECT_EQ(indices(6), std::tuple(0, 0, 0));
}

TEST(IndexingHits, TheLineListShowsTheLinesThatTheShownHitLeavesWithoutAReflection)
{
    // Silicon's first five lines and two stray lines, half-way between its third and fourth lines and between its
    // fifth and sixth, past the last peak that it explains, and two peaks too faint to be lines, between its first two
    // and before the stray line past the last peak that it explains.
    std::vector<float> lines = LinesOf("Fd-3m (227) <origin 2>", {5.4309, 5.4309, 5.4309, 90, 90, 90}, 6);
    ASSERT_EQ(lines.size(), 6U);
    lines.back() = (lines[4] + lines[5]) / 2;
    const float faintPast = (lines[4] + lines.back()) / 2;
    lines.push_back((lines[2] + lines[3]) / 2);
    const float faint = (lines[0] + lines[1]) / 2;
    lines.push_back(faint);
    lines.push_back(faintPast);
    std::ranges::sort(lines);
    UseLines(lines);
    for (PeakRec& peak : PeakList)
        peak.Area = peak.TwoTheta == faint || peak.TwoTheta == faintPast ? 10 : 1000;
    ASSERT_EQ(PeakList[2].TwoTheta, faint);
    ASSERT_EQ(PeakList[8].TwoTheta, faintPast);
    CalibSet.ErrorWindow = 0.3F;
    const auto calculated = [](const Table& table) {
        return int(std::ranges::find(table.Columns, "2T(c)", &TableColumn::Caption) - table.Columns.begin());
    };
    // The run, up to an angle limit below the first stray line, left none of its lines unindexed, or one.
    for (const int unindexed : {0, 1}) {
        Indexing = {};
        Cell = {};
        CellRec hit = Silicon(5.4309F);
        hit.Unindexed = unindexed;
        Indexing.Hits.Add(hit);
        ShowIndexHit(Indexing, 1);
        const Table table = LineTable(Indexing);
        // Each line has its row, in the order of the angles, and the stray ones have no reflection; the faint peak
        // below the last that the cell explains has one only where the run's figures count unindexed lines, and the
        // one past it none.
        std::vector<QString> peakRows;
        for (const TableRow& row : table.Rows)
            if (row.Cells.value(0) != "-----")
                peakRows.push_back(row.Cells.value(0));
        std::vector<QString> peaks;
        for (const PeakRec& peak : PeakList)
            if ((unindexed > 0 || peak.TwoTheta != faint) && peak.TwoTheta != faintPast)
                peaks.push_back(Format2Theta(peak.TwoTheta));
        EXPECT_EQ(peakRows, peaks) << unindexed;
        for (const int stray : {5, 9}) {
            const auto row = std::ranges::find_if(table.Rows, [&](const TableRow& r) {
                return r.Cells.value(0) == Format2Theta(PeakList[stray].TwoTheta);
            });
            ASSERT_NE(row, table.Rows.end());
            EXPECT_EQ(row->Cells.value(calculated(table)), "---") << stray;
        }
        // The line past the last that the cell explains stands between that peak's row and the next reflection's.
        const auto past = std::ranges::find_if(
            table.Rows, [&](const TableRow& r) { return r.Cells.value(0) == Format2Theta(PeakList[9].TwoTheta); });
        ASSERT_TRUE(past != table.Rows.begin() && past + 1 < table.Rows.end());
        EXPECT_EQ((past - 1)->Cells.value(0), Format2Theta(PeakList[7].TwoTheta));
        EXPECT_EQ((past + 1)->Cells.value(0), "-----");
    }
}

TEST(IndexingHits, ARefinedHitHasTheFiguresOfItsRefinedCell)
{
    UseLines(LinesOf("Fd-3m (227) <origin 2>", {5.4309, 5.4309, 5.4309, 90, 90, 90}, 8));
    Indexing = {};
    Cell = {};
    Indexing.AngleLimit = 140;
    Indexing.Observed = ObservedLines(140, Indexing.FixedMarks);
    Indexing.InvDMin = float(ReciprocalD(CurrentScan.StartAngle));
    Indexing.InvDMax = float(ReciprocalD(140));
    // Silicon with an edge half a percent short, second to a cubic cell of no meaning, and selected.
    for (const float a : {5.38F, 3.9F}) {
        CellRec hit = Silicon(a);
        JudgeCell(Indexing, hit);
        Indexing.Hits.Add(hit);
    }
    SortHits(Indexing, CellOrder::Fom);
    const int shortEdge = Indexing.Hits[1].Lengths[0] == 5.38F ? 1 : 2;
    Indexing.SelHit = shortEdge;
    const int before = Indexing.Hits[shortEdge].Fom;

    // A refinement that changes nothing of the cell keeps its figures.
    CellRec same = Indexing.Hits[shortEdge];
    same.RefineZero = true;
    EXPECT_EQ(TakeRefinedHit(Indexing, shortEdge, same), shortEdge);
    EXPECT_EQ(Indexing.Hits[shortEdge].Fom, before);

    // Refined to the right edge, it meets every line: its fm is that of the right cell, and it stays selected.
    CellRec refined = Silicon(5.4309F);
    refined.Fom = before;
    CellRec judged = refined;
    JudgeCell(Indexing, judged);
    ASSERT_LT(judged.Fom, before);
    const int now = TakeRefinedHit(Indexing, shortEdge, refined);
    ASSERT_TRUE(Indexing.Hits.Has(now));
    EXPECT_FLOAT_EQ(Indexing.Hits[now].Lengths[0], 5.4309F);
    EXPECT_EQ(Indexing.Hits[now].Fom, judged.Fom);
    EXPECT_EQ(Indexing.Hits[now].Unindexed, judged.Unindexed);
    EXPECT_EQ(Indexing.SelHit, now);
    EXPECT_EQ(now, 1);
}

TEST(IndexingHits, TheStrongestLineOfTheLineListStandsOutWhereTheListsMarkIt)
{
    UsePeaks({28.44F, 47.30F, 56.12F}, 20, 60);
    PeakList[2].Height = 500;
    PeakList[3].Height = 250;
    Indexing = {};
    Refl.Clear();
    const ColorRef kept = WindowColors.ListLineColor;
    for (const ColorRef color : {kept, Colors::Black}) {
        WindowColors.ListLineColor = color;
        const Table lines = LineTable(Indexing);
        ASSERT_EQ(lines.RowCount(), 3);
        EXPECT_EQ(lines.Row(1).Bold, color != Colors::Black);
        EXPECT_FALSE(lines.Row(2).Bold);
        EXPECT_FALSE(lines.Row(3).Bold);
    }
    WindowColors.ListLineColor = kept;
}

TEST(IndexingHits, TheLineListGivesTheIntensitiesWithTheIntensityDecimals)
{
    UsePeaks({28.44F, 47.30F, 56.12F}, 20, 60);
    PeakList[2].Height = 613;
    Indexing = {};
    Refl.Clear();
    const int kept = Prefs.DecimalPlaces.Intensity;
    for (const auto& [decimals, shown] : {std::pair{0, "61"}, {1, "61.3"}, {2, "61.30"}}) {
        Prefs.DecimalPlaces.Intensity = decimals;
        const Table lines = LineTable(Indexing);
        ASSERT_EQ(lines.RowCount(), 3);
        EXPECT_EQ(lines.Row(2).Cells.back(), shown) << decimals;
    }
    Prefs.DecimalPlaces.Intensity = kept;
}

TEST(IndexingHits, FixedIndicesGoOnlyToTheFirstRowOfAMarkedLowAnglePeak)
{
    UsePeaks({10, 12, 14, 16, 18, 20, 22, 24}, 5, 30);
    Indexing = {};
    Refl.Clear();
    // One row for each peak, and a second reflection on peak 2.
    for (int p = 1; p <= PeakList.Count(); ++p) {
        Refl.Add({.TwoThetaCalc = PeakList[p].TwoTheta, .H = p, .PeakIndex = p, .State = ReflState::Used});
        if (p == 2)
            Refl.Add({.TwoThetaCalc = PeakList[p].TwoTheta, .K = 1, .PeakIndex = p, .State = ReflState::Used});
    }
    Indexing.FixedMarks[2] = true;
    Indexing.FixedMarks[6] = true;
    const Miller hkl{1, 1, 0};
    // Rows 2 and 3 hold peak 2, row 7 peak 6, row 9 peak 8, which no mark can reach.
    for (const auto& [row, carries] : {std::pair{2, true}, {3, false}, {7, true}, {8, false}, {9, false}}) {
        EXPECT_EQ(CarriesFixedIndices(Indexing, row), carries) << row;
        EXPECT_EQ(SetFixedIndices(Indexing, row, hkl), carries) << row;
    }
    EXPECT_EQ(std::tie(PeakList[2].H, PeakList[2].K, PeakList[2].L), std::tuple(1, 1, 0));
    EXPECT_EQ(PeakList[8].H, 0);
    EXPECT_FALSE(SetFixedIndices(Indexing, 2, {10, 0, 0}));
}

constexpr CellConstants Bethanechol{8.875, 16.408, 7.137, 90, 93.84, 90};
constexpr int Monoclinic = 4;
constexpr int Triclinic = 5;

TEST(IndexingPeakLists, ForeignLinesAreLeftUnindexedAndReported)
{
    // Twenty positions with errors up to 0.02 degree, two of them (9.352 and 18.353) of something else; as the peak
    // list has no heights, each line weighs as much as the strongest.
    UseLines({9.352F,  10.795F, 11.340F, 13.541F, 14.721F, 15.424F, 16.344F, 16.484F, 17.338F, 18.353F,
              18.857F, 19.044F, 19.737F, 20.041F, 20.460F, 20.780F, 21.666F, 22.423F, 22.799F, 23.191F});
    Indexing = {};
    RunIndexing(Indexing, Options(Monoclinic, IndexingDepth::Routine, 23.3F));
    const int rank = RankOf(Bethanechol);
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
        const QStringList rows = report.filter(foreign);
        ASSERT_FALSE(rows.isEmpty()) << foreign;
        EXPECT_TRUE(rows.front().contains("---")) << rows.front().toStdString();
    }
}

// A laboratory's twenty lines of a tetragonal silver salt (8.43 x 6.35) with their heights: five are not its own,
// lines of an impurity and peaks read a fifth of a degree off their places, two of them nearly half as strong as its
// strongest.
const std::vector<std::pair<float, int>> SilverSaltLines{
    {14.867F, 84}, {17.463F, 14}, {21.038F, 100}, {27.480F, 14}, {28.031F, 31}, {29.954F, 33}, {31.907F, 48},
    {32.164F, 48}, {33.588F, 32}, {35.358F, 43},  {35.549F, 43}, {36.481F, 4},  {37.832F, 20}, {41.318F, 29},
    {41.512F, 29}, {42.857F, 9},  {44.333F, 22},  {45.571F, 8},  {47.114F, 10}, {48.229F, 19}};

TEST(IndexingPeakLists, ACellKeepsItsPlaceWhereAQuarterOfTheListAndSomeStrongLinesAreOfSomethingElse)
{
    // No cell of the silver salt's lines convinces and the best leaves lines: fm of the second search lets the cell
    // leave them, and it comes above the cells of chance that meet every line loosely.
    UseMeasuredLines(SilverSaltLines);
    Indexing = {};
    RunIndexing(Indexing, Options(2, IndexingDepth::Routine, 48.3F));
    const int rank = RankOf({8.43, 8.43, 6.35, 90, 90, 90});
    ASSERT_GE(rank, 1);
    EXPECT_LE(rank, 3);
    EXPECT_EQ(Indexing.Hits[rank].Unindexed, 4); // one lies within the error window of a reflection
}

TEST(IndexingPeakLists, NoTickedSystemFitsWellOnlyWhereNoHitPutsMostLinesWithinTheirErrors)
{
    // The silver salt's cell leaves the lines of something else, at an fm of 20 or more and an F(N) of 11, and meets
    // the others within their errors, so its system fits. Searched as cubic, no cell meets as many lines so closely.
    UseMeasuredLines(SilverSaltLines);
    for (const auto& [system, note] : {std::pair{2, false}, {0, true}}) {
        Indexing = {};
        RunIndexing(Indexing, Options(system, IndexingDepth::Routine, 48.3F));
        ASSERT_FALSE(Indexing.Hits.Empty()) << system;
        EXPECT_FALSE(Convincing(Indexing)) << system;
        EXPECT_EQ(!NoSystemFitsWellText(Indexing).isEmpty(), note) << system;
    }
}

TEST(IndexingPeakLists, ACellIsNotChargedForTheKAlpha2TwinsOfItsLinesThatItLeaves)
{
    // A list of 27 lines of a tetragonal oxychloride (4.00 x 6.78) read from a pattern that held K-alpha-2: seven of
    // its strong lines come with their twins at half their height, 0.02 to 0.17 degree above them, which the cell
    // leaves. Six lie at the doublet's place; the lowest, read a little short of it, is a line like any other. Charged
    // for the twins, the cell was lost to a cell of twice its edges whose many reflections meet them. With a single
    // wavelength no line is a twin.
    const std::vector<std::pair<float, int>> measured{
        {13.029F, 30}, {13.049F, 15}, {25.820F, 100}, {25.880F, 50}, {26.248F, 13}, {31.612F, 58}, {31.704F, 29},
        {34.321F, 5},  {34.669F, 66}, {34.743F, 33},  {39.855F, 8},  {41.536F, 24}, {45.285F, 26}, {45.394F, 13},
        {46.090F, 4},  {47.334F, 5},  {51.726F, 20},  {52.872F, 29}, {53.009F, 14}, {53.137F, 8},  {54.067F, 1},
        {58.263F, 27}, {58.436F, 14}, {59.168F, 16},  {61.887F, 9},  {63.970F, 2},  {66.003F, 8}};
    const CopperDoublet copper;
    Ka2Present = false;
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(2, IndexingDepth::Routine, 66.1F));
    EXPECT_EQ(std::ranges::count_if(Indexing.Observed, &ObsLine::Twin), 6);
    EXPECT_EQ(RankOf({4.000, 4.000, 6.780, 90, 90, 90}), 1);
    EXPECT_EQ(Indexing.Hits[1].Unindexed, 7);
    PlotState.AnodeIndex = UserAnode;
    EXPECT_TRUE(std::ranges::none_of(ObservedLines(66.1F, Indexing.FixedMarks), &ObsLine::Twin));
}

TEST(IndexingPeakLists, TheSearchKeepsACellThatLeavesAThirdOfTheLinesWhereItPutsItsOwnClose)
{
    // A laboratory's twenty lines of a tetragonal antimonide (4.81 x 8.20), read as d to four decimals, of which seven
    // are not its own: lines of an impurity and peaks read 0.12 to 0.3 degree off their places, as strong as its own.
    // The cell meets its thirteen lines within their errors; fm of the search charged it so much for the seven that it
    // never reached the hits, and cells of chance that meet all of them loosely led.
    const std::vector<std::pair<float, int>> measured{
        {10.738F, 26}, {21.209F, 100}, {21.395F, 100}, {21.642F, 25}, {26.172F, 87}, {28.536F, 92}, {32.160F, 9},
        {34.194F, 81}, {35.786F, 5},   {37.339F, 62},  {37.579F, 26}, {37.815F, 26}, {38.691F, 4},  {38.950F, 4},
        {41.531F, 42}, {42.339F, 18},  {43.417F, 31},  {43.555F, 15}, {43.871F, 15}, {47.661F, 40}};
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(2, IndexingDepth::Routine, 47.7F));
    const int rank = RankOf({4.812, 4.812, 8.202, 90, 90, 90});
    ASSERT_GE(rank, 1);
    EXPECT_LE(rank, 3);
    EXPECT_GE(Indexing.Hits[rank].Unindexed, 6);
}

/// Indexes measured lines of copper K-alpha-1 alone, read over their own span, in the system of `systemIndex`.
void IndexKAlpha1Lines(const std::vector<std::pair<float, int>>& measured, int systemIndex)
{
    UseMeasuredLines(measured);
    CurrentScan.StartAngle = measured.front().first - 1;
    CurrentScan.EndAngle = measured.back().first + 1;
    const bool ka2 = std::exchange(Ka2Present, false);
    const int anode = std::exchange(PlotState.AnodeIndex, 0);
    const float alpha1 = std::exchange(CurrentAnode().KAlpha1, 1.54056F);
    Indexing = {};
    RunIndexing(Indexing, Options(systemIndex, IndexingDepth::Routine, CurrentScan.EndAngle));
    CurrentAnode().KAlpha1 = alpha1;
    PlotState.AnodeIndex = anode;
    Ka2Present = ka2;
}

TEST(IndexingPeakLists, ACellThatTheSecondSearchReachesIsJudgedByTheLinesItLeaves)
{
    // A laboratory's twenty lines of a hexagonal cell (9.32 x 3.962), of which seven are not its own: lines of an
    // impurity and peaks read off their places. The first search's lattices of chance kept the cell from it; the
    // second, for lists with many lines of something else, reaches it; judged by the first search's allowance, as a
    // cell that leaves few lines, it is offered and stands among the first hits.
    const std::vector<std::pair<float, int>> measured{
        {10.720F, 35}, {10.939F, 35}, {11.077F, 35}, {14.899F, 27}, {19.014F, 100}, {22.031F, 45}, {24.186F, 26},
        {24.991F, 58}, {26.536F, 30}, {29.267F, 50}, {29.580F, 94}, {31.610F, 5},   {33.255F, 33}, {37.154F, 20},
        {39.695F, 14}, {40.486F, 47}, {45.083F, 43}, {45.770F, 18}, {46.021F, 18},  {46.545F, 14}};
    IndexKAlpha1Lines(measured, 1);
    const int rank = RankOf({9.32, 9.32, 3.9618, 90, 90, 120});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, ACellThatPutsItsLinesWithinTheirErrorsComesAboveCellsThatMeetThemLoosely)
{
    // Twenty-four lines of an orthorhombic phosphate (5.93 x 9.079 x 11.473), placed to 0.01 degree, of which four
    // (14.865, 28.542, 28.678 and 33.071) are lines of something else as strong as its own. The primitive cell puts
    // its twenty lines within their errors and leaves the four, more than the figures leave free; the centred cell of
    // its edges and cells of chance that meet the four loosely, or with spare reflections, came above it by fm.
    const std::vector<std::pair<float, int>> measured{
        {12.415F, 3},  {14.865F, 30},  {15.439F, 10}, {19.458F, 17}, {21.544F, 8},  {28.542F, 43},
        {28.678F, 32}, {29.227F, 100}, {29.455F, 38}, {30.115F, 28}, {30.519F, 22}, {31.122F, 16},
        {33.071F, 10}, {34.011F, 2},   {34.141F, 2},  {34.718F, 2},  {37.881F, 3},  {39.681F, 4},
        {40.137F, 12}, {40.925F, 3},   {42.662F, 2},  {43.405F, 22}, {43.887F, 15}, {45.580F, 2}};
    IndexKAlpha1Lines(measured, 3);
    const int rank = LatticeRankOf("Pnma (62)", {5.93, 9.079, 11.473, 90, 90, 90});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, ACellUnderWhichTheLinesAreFarLikelierReachesTheHitsThoughNoFigureChoosesIt)
{
    // A laboratory's twenty lines of an orthorhombic sulphosalt (8.076 x 8.737 x 7.634), read as d to three decimals,
    // of which seven are not its own: six peaks read 0.12 to 0.3 degree beside its lines, as strong as they, and an
    // impurity's line. The cell meets its thirteen lines within their errors and leaves the seven; in every call of
    // the search a cell of chance that meets them loosely came first by fm and by the figure of the hits, and the cell
    // never reached them.
    const std::vector<std::pair<float, int>> measured{
        {14.713F, 14}, {14.819F, 14}, {14.942F, 14}, {15.272F, 100}, {15.419F, 100}, {15.976F, 61}, {18.951F, 71},
        {19.199F, 71}, {20.338F, 50}, {22.016F, 48}, {23.143F, 97},  {23.316F, 71},  {24.098F, 46}, {24.278F, 46},
        {26.980F, 23}, {27.122F, 23}, {27.795F, 57}, {28.336F, 92},  {30.126F, 78},  {31.104F, 53}};
    IndexKAlpha1Lines(measured, 3);
    const int rank = RankOf({8.076, 8.737, 7.634, 90, 90, 90});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, ACellOfFourTimesTheVolumeThatMeetsAnImpurityLineByChanceLeavesTheCellItsAllowance)
{
    // A laboratory's twenty lines of a tetragonal cell (3.96 x 6.75), of which five are lines of an impurity; the cell
    // meets the other fifteen within their errors and leaves the impurity's. A cell of twice its a edges meets one of
    // them within a sixth of its window, as any of them falls that close to its dense reflections one time in five or
    // more: the cell was judged as though the lines it leaves were its own weak lines and went below cells of chance.
    const std::vector<std::pair<float, int>> measured{
        {13.120F, 16}, {20.327F, 27}, {26.072F, 100}, {26.375F, 22}, {28.596F, 25}, {31.895F, 52}, {34.892F, 38},
        {40.870F, 43}, {41.912F, 36}, {43.215F, 30},  {45.566F, 5},  {45.721F, 24}, {46.410F, 13}, {53.426F, 28},
        {53.574F, 12}, {58.813F, 16}, {59.509F, 15},  {66.665F, 7},  {67.186F, 8},  {75.816F, 8}};
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(2, IndexingDepth::Routine, 75.9F));
    const int rank = RankOf({3.963, 3.963, 6.746, 90, 90, 90});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, AShortCubicListKeepsItsCellAmongLinesOfSomethingElse)
{
    // The first ten lines of magnetite and three of something else, one of them below its first line, all as strong
    // as its strongest: a cubic cell that explains ten lines of thirteen is the cell.
    const CellConstants magnetite{8.396, 8.396, 8.396, 90, 90, 90};
    std::vector<float> lines = LinesOf("Fd-3m (227) <origin 2>", magnetite, 10);
    ASSERT_EQ(lines.size(), 10U);
    for (const float foreign : {12.61F, 27.74F, 39.92F})
        lines.push_back(foreign);
    std::ranges::sort(lines);
    UseLines(lines);
    Indexing = {};
    RunIndexing(Indexing, Options(0, IndexingDepth::Routine, lines.back() + 0.1F));
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(RankOf(magnetite), 1);
    EXPECT_EQ(Indexing.Hits[1].Unindexed, 3);
}

TEST(IndexingPeakLists, WhereNoCellConvincesTheSearchAllowsOneMoreLineOfSomethingElse)
{
    // A laboratory's fourteen lines of a trigonal carbonate (4.913 x 16.32 on hexagonal axes) with their heights: of
    // its first six lines, three are not its own, one more than its search allows among so few. The first search
    // offers only cells that do not convince; the second, with one line more allowed, offers the cell.
    const std::vector<std::pair<float, int>> measured{
        {21.137F, 4}, {23.600F, 70}, {29.260F, 11}, {29.719F, 10}, {30.370F, 100}, {32.930F, 4},  {36.579F, 29},
        {40.298F, 8}, {43.970F, 19}, {48.228F, 12}, {49.538F, 15}, {50.030F, 20},  {58.499F, 12}, {61.999F, 8}};
    UseMeasuredLines(measured);
    CellRec cell;
    cell.SystemOn = {false, true, false, false, false, false};
    cell.Depth = IndexingDepth::Routine;
    Indexing = {};
    RunIndexing(Indexing, {.Cell = cell, .AngleLimit = 62.1F});
    const int rank = RankOf({4.913, 4.913, 16.32, 90, 90, 120});
    ASSERT_GE(rank, 1);
    EXPECT_LE(rank, 3);
    EXPECT_GE(Indexing.Hits[rank].Unindexed, 3);
}

TEST(IndexingPeakLists, AMultipleThatMeetsTheLinesItsCellLeavesAsNearlyAsItsOwnGoesAbove)
{
    // Twenty lines that a laboratory measured of a garnet (Ia-3d, 12.06), two of them K-alpha-2 twins. A cube of half
    // the edge explains fourteen with a third of the reflections and leaves six, which a cubic cell may leave for
    // free; four of them the garnet explains. Its extra reflections cover a third of the angles within their error
    // windows, so those four could be met by chance, but they meet them within a few hundredths of a degree, as near
    // as the lines of both cells lie: they are the garnet's own lines and it goes first. Where the four lie a fifth of
    // a degree from its reflections, nearly anywhere within the window, the smaller cube stays above.
    const std::vector<std::pair<float, int>> measured{
        {20.878F, 26}, {29.650F, 74}, {33.240F, 100}, {34.902F, 11}, {36.502F, 56}, {38.051F, 19}, {41.005F, 17},
        {41.120F, 11}, {46.412F, 26}, {47.702F, 12},  {52.548F, 10}, {54.899F, 25}, {57.132F, 67}, {61.512F, 13},
        {69.692F, 13}, {69.929F, 10}, {71.701F, 17},  {73.680F, 11}, {86.984F, 12}, {88.784F, 12}};
    const CellConstants garnet{12.06, 12.06, 12.06, 90, 90, 90};
    for (const float off : {0.0F, 0.2F}) {
        UseLines({});
        // Off by turns to either side, which no zero offset takes back.
        float side = 1;
        for (const auto& [angle, height] : measured) {
            const bool garnets = angle == 34.902F || angle == 38.051F || angle == 41.005F || angle == 46.412F;
            PeakList.Add({.TwoTheta = garnets ? angle + side * off : angle, .Height = 10 * height});
            if (garnets)
                side = -side;
        }
        Indexing = {};
        RunIndexing(Indexing, Options(0, IndexingDepth::Routine, 88.9F));
        ASSERT_FALSE(Indexing.Hits.Empty());
        if (off == 0)
            EXPECT_EQ(RankOf(garnet), 1);
        else
            EXPECT_GT(RankOf(garnet), 1);
        EXPECT_NEAR(Indexing.Hits[1].Lengths[0], off == 0 ? 12.06 : 6.03, 0.02) << off;
    }
}

TEST(IndexingPeakLists, AMultipleThatMeetsALineFartherThanItsOwnLinesLieStaysBelowItsCell)
{
    // Rutile's first eighteen lines, within 0.02 degree, and two lines of something else, at 24.38 and 58.96 degrees.
    // The cell of twice the c edge meets both with its extra reflections, one within 0.02 degree and the other 0.13
    // degree off, six times farther than any line of rutile lies from its reflection: a line of something else, and
    // rutile stays first.
    UseLines({24.379F, 27.452F, 36.084F, 39.176F, 41.238F, 44.061F, 54.304F, 56.618F, 58.958F, 62.739F,
              64.063F, 65.500F, 68.994F, 69.820F, 72.409F, 74.415F, 76.556F, 79.827F, 82.350F, 84.250F});
    Indexing = {};
    RunIndexing(Indexing, Options(2, IndexingDepth::Routine, 85));
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(RankOf({4.5937, 4.5937, 2.9587, 90, 90, 90}), 1);
    EXPECT_NEAR(Indexing.Hits[1].Lengths[2], 2.9587, 0.01);
}

/// Takes as the run's lines those of a cube of edge `edge` to 70 degrees, each off by turns to either side by what
/// `off` gives for its h^2 + k^2 + l^2, and one line of something else at `foreign`; no hits yet.
template <class Off>
void UseCubeLinesOffByTurns(float edge, Off off, float foreign)
{
    std::vector<float> angles;
    float side = 1;
    for (int n = 1; n < 40; ++n) {
        const float angle = SinToTwoTheta(HalfLambda() * std::sqrt(float(n)) / edge);
        if (n == 7 || n == 15 || n == 23 || n == 28 || n == 31 || angle >= 70)
            continue; // no sum of three squares
        angles.push_back(angle + side * off(n));
        side = -side;
    }
    angles.push_back(foreign);
    std::ranges::sort(angles);
    UseLines(angles);
    Indexing = {};
    Indexing.Observed = ObservedLines(70, Indexing.FixedMarks);
    Indexing.InvDMax = float(ReciprocalD(70));
}

/// The edge of the cube of CubeAndItsDouble.
constexpr float CubeEdge = 4.155F;

/// Takes as the run's lines those of a cube of edge CubeEdge to 70 degrees, each 0.01 degree off by turns to either
/// side, and one line of something else `off` past where a reflection of the cube of twice the edge falls; gives hits
/// of the cube, of fm `cubeFom`, which leaves that line, and of the double, of `reflections` reflections, which
/// explains every line and comes first by its F(N).
std::pair<CellRec, CellRec> CubeAndItsDouble(float off, int reflections, int cubeFom)
{
    UseCubeLinesOffByTurns(
        CubeEdge, [](int) { return 0.01F; }, SinToTwoTheta(HalfLambda() * std::sqrt(5.0F) / (2 * CubeEdge)) + off);
    return {OrderedHit("P432 (207)", {CubeEdge, CubeEdge, CubeEdge}, cubeFom, 20, 1, 2, 20),
            OrderedHit("P432 (207)", {2 * CubeEdge, 2 * CubeEdge, 2 * CubeEdge}, 21, 30, 0, 80, reflections)};
}

TEST(IndexingHits, AMultipleThatMeetsTheOneLineItsCellLeavesOnlyByItsManyReflectionsPassedItByChance)
{
    // The lines of a cube to 70 degrees, each 0.01 degree off by turns to either side, and one line of something else
    // near where a reflection of the cube of twice the edge falls. The double leaves no line and comes first by its
    // F(N). Where that line lies three and a half times as far from the reflection as the cube's lines from their own,
    // a line of something else near one of the double's many extra reflections is the likelier, and the cube of the
    // lower fm goes above. Where it lies as near as they do, or nearer, so many extra reflections (eighty) still meet a
    // line that falls anywhere that near as often as they would show just that one of their weak lines, and the cube
    // goes above too; a double with six extra reflections keeps its place by the same line.
    struct Case {
        float Off;
        int Reflections; // of the double; the cube has twenty
        bool CubeFirst;
    };
    for (const auto& [off, reflections, cubeFirst] :
         {Case{0.035F, 100, true}, Case{0.01F, 100, true}, Case{0.005F, 100, true}, Case{0.01F, 26, false},
          Case{0.005F, 26, false}}) {
        const auto [cube, twice] = CubeAndItsDouble(off, reflections, 5);
        OrderedByFigure({twice, cube});
        EXPECT_EQ(Indexing.Hits[1].Lengths[0] == CubeEdge, cubeFirst) << off << " " << reflections;
    }
}

TEST(IndexingHits, AMultipleThatMeetsALineOfSomethingElseByChancePassesNoCellOfAListByItsFm)
{
    // As above, but the cube leaves one line more than fm leaves free and pays in fm for that one, so that its fm is
    // the worse: in a list, with no faint peaks to witness the double's extra reflections, the line that the double
    // meets beyond it is judged as above, whichever fm is the better. Where it lies as near to one of the double's few
    // extra reflections as the cube's lines lie to their own, it is the double's own line and the double stays first;
    // where the cube leaves no more lines than fm leaves free, fm keeps the order.
    struct Case {
        float Off;
        int Reflections; // of the double; the cube has twenty
        bool PastTheFree;
        bool CubeFirst;
    };
    for (const auto& [off, reflections, pastTheFree, cubeFirst] :
         {Case{0.035F, 100, true, true}, Case{0.01F, 100, true, true}, Case{0.005F, 26, true, false},
          Case{0.035F, 100, false, false}}) {
        auto [cube, twice] = CubeAndItsDouble(off, reflections, 40);
        const int free = AllowedUnindexed(cube.Depth, Indexing.Observed.size(), cube.CrystalSystem, true);
        cube.Unindexed = pastTheFree ? free + 1 : free;
        twice.Unindexed = cube.Unindexed - 1;
        OrderedByFigure({twice, cube});
        EXPECT_EQ(Indexing.Hits[1].Lengths[0] == CubeEdge, cubeFirst)
            << off << " " << reflections << " " << pastTheFree;
    }
}

TEST(IndexingHits, AWeakLineOfAPatternThatAMultipleMeetsLiesAsLooselyAsItsCountsLetIt)
{
    // The lines of a cube to 70 degrees, each 0.005 degree off by turns to either side, and one line seven times as far
    // from where a reflection of the cell of twice the c edge falls, which comes first by its F(N). In a list, or
    // where that line is as strong as the others, it lies as a line of something else does and the cube goes above.
    // In a pattern a line of a twenty-fifth of the others' height is placed five times less closely by the noise of
    // its counts: it lies as the multiple's own weak line would, and the multiple keeps its place.
    constexpr float Edge = 4.155F;
    const float line = SinToTwoTheta(HalfLambda() * std::sqrt(1.25F) / Edge) + 0.035F;
    for (const auto& [pattern, height, cubeFirst] :
         {std::tuple{false, 1000.0F, true}, {false, 40.0F, true}, {true, 1000.0F, true}, {true, 40.0F, false}}) {
        UseCubeLinesOffByTurns(
            Edge, [](int) { return 0.005F; }, line);
        for (PeakRec& peak : PeakList)
            if (peak.TwoTheta == line)
                peak.Height = height;
        Indexing.Observed = ObservedLines(70, Indexing.FixedMarks);
        if (pattern)
            Indexing.Faint = {{.TwoTheta = 12}};
        const CellRec cube = OrderedHit("Pm-3m (221)", {Edge, Edge, Edge}, 5, 20, 1, 2, 20);
        const CellRec twice = OrderedHit("P4/mmm (123)", {Edge, Edge, 2 * Edge}, 21, 30, 0, 8, 26);
        OrderedByFigure({twice, cube});
        EXPECT_EQ(Indexing.Hits[1].Lengths[2] == Edge, cubeFirst) << pattern << " " << height;
    }
}

TEST(IndexingHits, ACellThatPutsTheLinesWithinTheirErrorsPassesACellOfAnotherLatticeThatMeetsThemLoosely)
{
    // Thirteen lines of an orthorhombic sulfosalt, most of them of one zone, read to a thousandth of a degree, and hits
    // that a run finds for them. The cell puts every line within 0.01 degree with 158 reflections, and a cell of
    // another lattice, of less than an eighth of the volume, leaves three lines, meets the others two to five
    // hundredths off with 28 and comes first by the figures. Lines of something else would lie as near to the larger
    // cell's reflections far more seldom than to the smaller's, and it goes above. Read three hundredths off by turns,
    // the lines lie from it not so much nearer, and it stays second; and it passes no cell above a C-centred cell of
    // nearly half its c edge, of its own lattice as far as the lines tell, which the rules of multiples weigh. With an
    // F(N) below the smaller cell's, as a cell of chance of many reflections that meets lines of something else has it,
    // it stays second.
    for (const auto& [loose, half, fn, rank] :
         {std::tuple{false, false, 8, 1}, {true, false, 8, 2}, {false, true, 8, 3}, {false, false, 3, 2}}) {
        std::vector<std::pair<float, int>> lines{
            {24.422F, 8},  {25.711F, 18}, {26.147F, 11}, {26.557F, 100}, {27.260F, 3},  {29.563F, 7}, {36.380F, 6},
            {37.606F, 45}, {44.418F, 50}, {46.103F, 26}, {52.022F, 4},   {65.948F, 12}, {71.149F, 4}};
        float side = 1;
        for (auto& [angle, height] : lines) {
            angle += loose ? side * 0.03F : 0;
            side = -side;
        }
        UseMeasuredLines(lines);
        Indexing = {};
        Indexing.Observed = ObservedLines(72, Indexing.FixedMarks);
        Indexing.InvDMax = float(ReciprocalD(72));
        std::vector<CellRec> hits{OrderedHit("Pmna (53)", {3.8533F, 3.3501F, 7.2876F}, 68, 4, 3, 18, 28),
                                  OrderedHit("Pcca (54)", {11.8026F, 4.076F, 14.5705F}, 85, fn, 0, 130, 158)};
        if (half)
            hits.push_back(OrderedHit("Cmca (64)", {7.2912F, 11.8103F, 4.0779F}, 72, 4, 3, 32, 46));
        Indexing.Hits.Clear();
        for (CellRec& hit : hits) {
            hit.ErrWindow = 0.3F;
            Indexing.Hits.Add(hit);
        }
        SortHits(Indexing, CellOrder::Fom);
        int at = 0;
        std::string order;
        for (int k = 1; k <= Indexing.Hits.Count(); ++k) {
            order += std::to_string(Indexing.Hits[k].Lengths[2]) + " ";
            if (Indexing.Hits[k].Lengths[2] == 14.5705F)
                at = k;
        }
        EXPECT_EQ(at, rank) << loose << " " << half << " " << fn << " " << order;
    }
}

TEST(IndexingHits, AMultipleStaysBelowACellOfItsLatticeThatExplainsTheLinesThatWouldLiftItHigher)
{
    // The lines of a cube to 70 degrees, those of even h + k + l 0.02 degree off and the others 0.01, by turns to
    // either side, and one line of something else 0.015 degree from a reflection of the cell of twice its c edge. The
    // cell of half its c edge leaves the line of 111 and that one, and comes first by its figure; the cube explains 111
    // too, but with so many more reflections that chance would meet one line of the two a few times in a hundred, and
    // stays second. The double explains both lines that the cell of half the edge leaves, more than chance would, but
    // one of them is the cube's, and the other its extra reflections would meet by chance as often: it stays below the
    // cube, which it passes by no line of its own, and so below the cells above the cube.
    constexpr float Edge = 4.155F;
    UseCubeLinesOffByTurns(
        Edge, [](int n) { return n % 2 == 0 ? 0.02F : 0.01F; },
        SinToTwoTheta(HalfLambda() * std::sqrt(1.25F) / Edge) + 0.015F);
    const auto hit = [](const char* group, std::array<float, 3> edges, int fom, int fn, int unindexed, int unmatched,
                        int reflections) {
        CellRec cell = OrderedHit(group, edges, fom, fn, unindexed, unmatched, reflections);
        cell.Depth = IndexingDepth::Extensive;
        return cell;
    };
    const CellRec half = hit("P4/mmm (123)", {Edge, Edge, Edge / 2}, 20, 20, 2, 0, 5);
    const CellRec cube = hit("Pm-3m (221)", {Edge, Edge, Edge}, 30, 15, 1, 2, 30);
    const CellRec twice = hit("P4/mmm (123)", {Edge, Edge, 2 * Edge}, 50, 5, 0, 30, 80);
    OrderedByFigure({twice, cube, half});
    std::vector<float> lastEdges;
    for (const CellRec& cell : Indexing.Hits)
        lastEdges.push_back(cell.Lengths[2]);
    EXPECT_EQ(lastEdges, (std::vector{Edge / 2, Edge, 2 * Edge}));
}

TEST(IndexingPeakLists, KAlpha2TwinsOfTheLinesAreNoSignOfAMultiple)
{
    // Lists of two cards' lines within 0.01 degree, the strongest with their K-alpha-2 twins of half the height: a
    // tetragonal cell, six of whose lines come in twins, and a monoclinic C cell, eight. A cell of twice the c edge, or
    // the primitive cell of the C cell's edges, meets a twin or two with its spare reflections, which no cell that
    // leaves them explains, and comes first by its F(N); those twins come with the cell's own lines, and the cell
    // comes among the first three.
    struct Case {
        int System;
        const char* Group;
        CellConstants Cell;
        std::vector<std::pair<float, int>> Lines;
    };
    const std::vector<Case> cases{
        {2,
         "P4/mmm (123)",
         {3.8675, 3.8675, 7.5238, 90, 90, 90},
         {{11.756F, 1},  {22.985F, 9},  {23.660F, 3},  {25.854F, 3},  {32.719F, 43}, {32.800F, 21}, {33.206F, 100},
          {33.286F, 50}, {34.881F, 4},  {35.757F, 6},  {40.779F, 16}, {40.911F, 8},  {42.941F, 1},  {46.969F, 30},
          {47.076F, 15}, {48.324F, 9},  {49.274F, 1},  {52.894F, 2},  {53.231F, 2},  {54.205F, 3},  {54.411F, 1},
          {58.679F, 34}, {58.862F, 17}, {59.636F, 18}, {59.797F, 9},  {60.386F, 4}}},
        {4,
         "C2/m (12) <b-unique>",
         {5.308, 9.183, 10.139, 90, 100.07, 90},
         {{8.858F, 96},  {17.751F, 3},  {19.312F, 13}, {19.519F, 19},  {20.186F, 5},  {22.692F, 19}, {24.387F, 48},
          {24.443F, 24}, {26.347F, 70}, {26.420F, 35}, {26.765F, 54},  {26.830F, 27}, {28.478F, 70}, {28.551F, 35},
          {30.767F, 48}, {33.231F, 23}, {33.886F, 34}, {34.290F, 100}, {34.377F, 50}, {35.764F, 7},  {35.899F, 6},
          {35.945F, 5},  {37.029F, 65}, {37.114F, 32}, {39.209F, 5},   {39.295F, 9}}}};
    for (const Case& c : cases) {
        UseMeasuredLines(c.Lines);
        Indexing = {};
        RunIndexing(Indexing, Options(c.System, IndexingDepth::Routine, c.Lines.back().first + 1));
        const int rank = LatticeRankOf(c.Group, c.Cell);
        EXPECT_GE(rank, 1) << c.Group;
        EXPECT_LE(rank, 3) << c.Group;
    }
}

TEST(IndexingPeakLists, AnOrthorhombicCellCentredOnAnotherFaceOfTheSameEdgesIsJudgedToo)
{
    // The peaks of a computed pattern of an orthorhombic C cell of three nearly equal edges, 7.63, 7.71 and 7.66
    // angstroms, with a zero error and a line of something else. The search finds the edges centred on other faces,
    // which leave more lines, and cells of half the volume; the cell centred on the face that the lines show is judged
    // too, and kept beside the others of its group, and comes among the first three.
    UseMeasuredLines({{22.985F, 10}, {23.142F, 11}, {24.227F, 16}, {25.783F, 5},  {32.941F, 100}, {35.008F, 5},
                      {36.803F, 4},  {40.678F, 11}, {47.038F, 10}, {47.376F, 12}, {47.594F, 11},  {48.598F, 3},
                      {48.895F, 2},  {53.501F, 3},  {54.564F, 3},  {58.722F, 14}, {58.938F, 18},  {69.017F, 3},
                      {69.198F, 5},  {69.455F, 6},  {78.962F, 3},  {79.240F, 4},  {79.557F, 3},   {88.176F, 3}});
    Indexing = {};
    RunIndexing(Indexing, Options(3, IndexingDepth::Routine, 90));
    const int rank = LatticeRankOf("Cmcm (63)", {7.6259, 7.7107, 7.6592, 90, 90, 90});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, AMultipleThatMeetsTheLinesItsCellLeavesAsNearlyAsItsOwnIsNoCellOfChance)
{
    // The peaks of a computed pattern of an orthorhombic C cell, 10.31 by 8.56 by 15.56 angstroms, with a zero error
    // and two lines of something else. A primitive cell of a quarter of its volume explains all but five lines with
    // one spare reflection; the C cell explains three of those five with 47 reflections more, which cover most of the
    // angles within their error windows, but meets them within 0.03 degree, as near as its other lines: they are its
    // own, not lines of something else that its spare reflections happen to meet, and it comes first. Where the three
    // lie a fifth of a degree from its reflections, nearly anywhere within the window, the smaller cell stays above.
    const std::vector<std::pair<float, int>> measured{
        {11.380F, 100}, {15.019F, 7},  {17.200F, 37}, {20.662F, 9}, {21.522F, 7}, {22.863F, 14}, {23.722F, 17},
        {26.620F, 8},   {27.680F, 39}, {27.961F, 5},  {29.061F, 8}, {29.441F, 8}, {31.079F, 11}, {32.182F, 18},
        {32.541F, 2},   {34.600F, 9},  {35.702F, 11}, {36.720F, 7}, {38.880F, 4}, {39.841F, 11}, {41.278F, 4},
        {42.561F, 3},   {44.545F, 3},  {46.262F, 5},  {46.717F, 3}, {47.337F, 4}, {49.441F, 7},  {49.843F, 3},
        {55.001F, 3},   {58.921F, 2},  {59.502F, 2},  {60.460F, 2}, {62.921F, 2}, {72.857F, 1}};
    const CellConstants cell{10.3134, 8.5643, 15.5567, 90, 90, 90};
    for (const float off : {0.0F, 0.2F}) {
        UseLines({});
        float side = 1;
        for (const auto& [angle, height] : measured) {
            const bool own = angle == 26.620F || angle == 27.961F || angle == 32.541F;
            PeakList.Add({.TwoTheta = own ? angle + side * off : angle, .Height = 10 * height});
            if (own)
                side = -side;
        }
        Indexing = {};
        RunIndexing(Indexing, Options(3, IndexingDepth::Routine, 73.9F));
        ASSERT_FALSE(Indexing.Hits.Empty());
        const int rank = LatticeRankOf("Cmcm (63)", cell);
        if (off == 0)
            EXPECT_EQ(rank, 1);
        else
            EXPECT_GT(rank, 1);
    }
}

TEST(IndexingPeakLists, ALargeCellMeasuredOnlyByItsStrongerLinesComesFirst)
{
    // A garnet's lines as a laboratory lists them: one in three of its resolved lines, to the twentieth so kept, with
    // errors of up to 0.02 degree. Most of its reflections have no line, and its fm lies above the cutoff; its lines'
    // positions show it, and it comes before every cell of something else, a larger one above all.
    const CellConstants garnet{12.06, 12.06, 12.06, 90, 90, 90};
    const std::vector<float> all = LinesOf("Ia-3d (230)", garnet, 60);
    std::vector<float> lines;
    for (std::size_t i = 0; i < all.size() && lines.size() < 20; i += 3)
        lines.push_back(all[i] + 0.02F * float(std::sin(1.9 * double(i))));
    ASSERT_EQ(lines.size(), 20U);
    UseLines(lines);
    Indexing = {};
    RunIndexing(Indexing, Options(0, IndexingDepth::Routine, lines.back() + 0.02F));
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(RankOf(garnet), 1);
    EXPECT_GT(Indexing.Hits[1].Fom, Indexing.Hits[1].FomCutoff);
}

TEST(IndexingPeakLists, ACellWithOneLongAxisComesFirstAndNotOnlyItsHalf)
{
    // A measured orthorhombic pattern (4.614, 8.882, 20.10 angstrom) whose first lines are 020, 111, 031, 240, 141
    // and 051: past 020 and 111 none takes the indices of a trial reflection of a Routine search, whose trials find
    // the cell of half the long axis from the lines of even k.
    const std::vector<std::pair<float, int>> measured{
        {8.92461F, 15}, {22.2491F, 17}, {23.5081F, 32},  {26.8652F, 41}, {28.2001F, 28}, {29.5446F, 3},
        {31.0365F, 15}, {31.5573F, 10}, {33.2534F, 100}, {34.6612F, 7},  {35.8922F, 4},  {36.9235F, 4},
        {37.2368F, 8},  {38.9664F, 25}, {39.3782F, 2},   {40.6593F, 34}, {41.437F, 10},  {42.3181F, 21},
        {42.7124F, 16}, {44.5096F, 14}, {45.1361F, 12},  {46.337F, 4},   {47.44F, 11},   {50.7829F, 2},
        {51.6656F, 3},  {52.0865F, 5},  {55.1922F, 3},   {55.6143F, 2},  {58.608F, 5},   {58.9646F, 3}};
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(3, IndexingDepth::Routine, measured.back().first + 0.02F));
    EXPECT_EQ(RankOf({4.614, 8.882, 20.10, 90, 90, 90}), 1);
}

TEST(IndexingPeakLists, ATriclinicCellTwiceTheLatticeFoundAlongASumOfItsAxesIsOffered)
{
    // Calculated lines of a triclinic cell less the weakest, with errors of up to 0.03 degree and the zero 0.1 degree
    // off: the search finds the lattice of the cell with half its b, and on that lattice's own shortest axes the cell
    // is twice it along no one axis but along a sum of them.
    const CellConstants cell{5.569, 7.12, 8.48948, 69.7968, 74.9849, 71.5};
    const std::vector<std::pair<float, int>> measured{
        {16.927F, 11}, {21.893F, 48},  {26.32F, 95},  {27.473F, 6},  {28.481F, 12}, {28.906F, 61},
        {30.229F, 6},  {30.608F, 100}, {32.702F, 24}, {34.297F, 50}, {35.568F, 40}, {36.082F, 36},
        {37.357F, 33}, {38.02F, 8},    {38.434F, 10}, {40.344F, 14}, {40.595F, 15}, {40.651F, 14},
        {40.801F, 22}, {41.499F, 14},  {41.766F, 13}, {42.938F, 12}, {48.603F, 12}, {52.601F, 26},
        {53.375F, 30}, {53.465F, 32},  {53.533F, 23}, {54.4F, 5},    {54.578F, 20}, {54.716F, 13}};
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(5, IndexingDepth::Routine, measured.back().first + 0.02F));
    EXPECT_EQ(RankOf(cell), 1);
}

TEST(IndexingPeakLists, ATriclinicCellReadWithAZeroErrorIsFoundAsAMultipleOfASmallerLattice)
{
    // The first 20 lines of a triclinic card within 0.01 degree, read 0.08 degree low. The search finds the cell best
    // from the lattices of half its volume, doubled along one axis, and those are not among its best lattices once
    // the zone search's lattices on shortest axes are: it still doubles them, and the cell comes first.
    const CellConstants cell{7.473, 8.392, 13.574, 89.93, 87.62, 63.58};
    const std::vector<std::pair<float, int>> measured{
        {11.679F, 6},  {12.961F, 100}, {13.154F, 10}, {17.353F, 13}, {17.703F, 13}, {18.117F, 11}, {18.264F, 11},
        {18.804F, 10}, {18.960F, 10},  {21.255F, 12}, {23.153F, 2},  {23.332F, 2},  {23.583F, 34}, {23.743F, 4},
        {24.578F, 10}, {24.927F, 10},  {25.091F, 6},  {25.458F, 6},  {26.187F, 34}, {26.564F, 36}};
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(5, IndexingDepth::Routine, measured.back().first + 0.02F));
    EXPECT_EQ(RankOf(cell), 1);
}

TEST(IndexingPeakLists, ATriclinicCellComesFirstAboveACellOfAPseudoSymmetryThatLeavesLinesItMeetsClosely)
{
    // The lines of a computed pattern of a triclinic card of 1,700 cubic angstroms, measured up to 90 degrees, and two
    // cells that the run finds. A cell of a sixth of the volume meets the strong lines loosely and leaves five lines,
    // stronger on average than most, at no cost; the cell meets all five closely, where its reflections are too few
    // for lines of something else to fall so near, and goes above it.
    const CellConstants cell{9.3399, 9.8796, 19.0494, 81.037, 81.808, 80.736};
    const std::vector<std::pair<float, int>> measured{
        {9.121F, 100}, {9.438F, 87}, {9.635F, 72}, {12.299F, 21}, {12.664F, 16}, {14.017F, 9}, {14.206F, 6},
        {24.587F, 4},  {24.981F, 3}, {26.821F, 4}, {28.620F, 2},  {29.367F, 2},  {30.624F, 3}, {31.141F, 6},
        {32.200F, 10}, {33.857F, 3}, {34.123F, 2}, {34.875F, 2},  {36.119F, 4},  {36.499F, 4}, {36.901F, 4},
        {37.681F, 3},  {37.961F, 4}, {38.941F, 2}, {39.323F, 4},  {39.682F, 3},  {40.883F, 3}, {41.181F, 4},
        {41.776F, 4},  {43.622F, 2}, {43.859F, 3}, {44.761F, 3},  {48.867F, 2},  {49.381F, 6}, {50.965F, 2}};
    UseMeasuredLines(measured);
    Indexing = {};
    Indexing.Observed = ObservedLines(90, Indexing.FixedMarks);
    Indexing.InvDMax = float(ReciprocalD(90));
    Indexing.InvDMin = float(ReciprocalD(5));
    Indexing.AngleLimit = 90;
    const auto judged = [](const CellConstants& constants, float zero) {
        CellRec hit = Options(5, IndexingDepth::Routine, 90).Cell;
        hit.ZeroOffset = zero;
        SetSpaceGroup(hit, EntryNamed("P1 (1)"));
        for (std::size_t i = 0; i < 3; ++i) {
            hit.Lengths[i] = float(constants[i]);
            hit.Angles[i] = float(constants[i + 3]);
        }
        hit.FomCutoff = 99;
        JudgeCandidate(Indexing, hit);
        return hit;
    };
    // As the run judges them, but with the small cell the better by its figure, as on the whole pattern.
    const CellRec small = judged({2.9433, 9.2665, 9.9195, 81.66, 83.21, 89.19}, 0.0318F);
    CellRec large = judged({9.3641, 9.8920, 19.0364, 81.54, 81.97, 80.70}, -0.0078F);
    ASSERT_EQ(small.Unindexed, 5);
    ASSERT_EQ(large.Unindexed, 0);
    large.Fom = small.Fom + HitFigureFN * (large.FN - small.FN) + 5;
    OrderedByFigure({small, large});
    EXPECT_EQ(RankOf(cell), 1);
    // Where the lines that the small cell leaves are fainter than most, they may be of something else.
    for (ObsLine& line : Indexing.Observed)
        line.Intensity = 100 - line.Intensity;
    OrderedByFigure({small, large});
    EXPECT_EQ(RankOf(cell), 2);
}

TEST(IndexingPeakLists, ARhombohedralCellWithALongCAxisComesFirstBeforeThePrimitiveCellOfItsEdges)
{
    // A calculated list of a rhombohedral cell on hexagonal axes, c = 30.5 angstrom, with errors of a few hundredths of
    // a degree and three lines of something else: its lines take indices l of 20 and more, and the cell is judged by
    // all its reflections, not by those of small indices alone, which leave its lines of large l to a primitive cell
    // of the same edges.
    const std::vector<std::pair<float, int>> measured{
        {8.698F, 4},    {14.734F, 12}, {17.421F, 8},  {22.403F, 38}, {23.564F, 5}, {24.142F, 1}, {26.179F, 1},
        {27.651F, 100}, {33.264F, 2},  {37.797F, 38}, {40.226F, 5},  {41.14F, 33}, {42.109F, 1}, {44.528F, 7},
        {44.993F, 4},   {45.415F, 2},  {47.949F, 1},  {50.288F, 17}, {53.776F, 3}, {53.896F, 1}, {54.099F, 1},
        {57.068F, 10},  {58.895F, 1},  {62.206F, 13}, {62.896F, 1},  {64.058F, 1}, {64.971F, 1}, {65.941F, 4},
        {66.892F, 12},  {67.29F, 40},  {69.864F, 1},  {69.958F, 1},  {70.151F, 1}, {72.756F, 8}, {74.351F, 1}};
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(1, IndexingDepth::Routine, measured.back().first + 0.02F));
    ASSERT_EQ(RankOf({4.386, 4.386, 30.497, 90, 90, 120}), 1);
    EXPECT_EQ(SpaceGroupName(false, Indexing.Hits[1].SpaceGroup).left(1), "R");
}

TEST(IndexingPeakLists, TheLastLineBelowTheAngleLimitIsIndexedWithAZeroError)
{
    // Magnetite's first ten lines read 0.1 degree low, the angle limit just above the last: the reflections that fm
    // compares reach the limit as it lies without the zero offset, as the lines do, and take the last line too.
    const CellConstants magnetite{8.396, 8.396, 8.396, 90, 90, 90};
    std::vector<float> lines = LinesOf("Fd-3m (227) <origin 2>", magnetite, 10);
    for (float& line : lines)
        line -= 0.1F;
    UseLines(lines);
    Indexing = {};
    RunIndexing(Indexing, Options(0, IndexingDepth::Routine, lines.back() + 0.02F));
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(RankOf(magnetite), 1);
    EXPECT_EQ(Indexing.Hits[1].Unindexed, 0);
    EXPECT_LT(Indexing.Hits[1].ZeroOffset, -0.05F);
}

TEST(IndexingPeakLists, ReflectionsAboveTheLastLineDoNotCountAgainstACell)
{
    // Magnetite's first twelve lines, the angle limit just above the last or 40 degrees higher, where no peak was
    // listed: the cell is judged by the same reflections either way.
    const CellConstants magnetite{8.396, 8.396, 8.396, 90, 90, 90};
    std::vector<float> lines = LinesOf("Fd-3m (227) <origin 2>", magnetite, 12);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] += 0.015F * float(std::sin(2.3 * double(i)));
    UseLines(lines);
    std::vector<CellRec> first;
    for (const float above : {0.02F, 40.0F}) {
        Indexing = {};
        RunIndexing(Indexing, Options(0, IndexingDepth::Routine, lines.back() + above));
        ASSERT_EQ(RankOf(magnetite), 1) << above;
        first.push_back(Indexing.Hits[1]);
    }
    EXPECT_EQ(first[1].Fom, first[0].Fom);
    EXPECT_EQ(first[1].FN, first[0].FN);
    EXPECT_EQ(first[1].Unmatched, first[0].Unmatched);
}

TEST(IndexingPeakLists, TheFNOfACellWithAZeroOffsetComparesTheLinesWhereItPutsThem)
{
    // Bethanechol's first twenty lines with errors of up to 0.015 degree, as measured and 0.1 degree high: the cell
    // found with its zero offset lies as close to its lines either way, and its F(N) says so.
    std::vector<float> lines = LinesOf("P21/n (14) <b-unique>", Bethanechol, 20);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] += 0.015F * float(std::sin(2.3 * double(i)));
    std::vector<CellRec> found;
    for (const float zero : {0.0F, 0.1F}) {
        std::vector<float> shifted = lines;
        for (float& line : shifted)
            line += zero;
        UseLines(shifted);
        Indexing = {};
        RunIndexing(Indexing, Options(Monoclinic, IndexingDepth::Routine, shifted.back() + 0.02F));
        const int rank = RankOf(Bethanechol);
        ASSERT_GE(rank, 1) << zero;
        found.push_back(Indexing.Hits[rank]);
    }
    EXPECT_NEAR(found[1].ZeroOffset, 0.1F, 0.02F);
    EXPECT_GT(found[1].FN, found[0].FN * 2 / 3) << found[0].FN;
}

TEST(IndexingPeakLists, AnEdgeBeyondTheMaximumCellWhoseReflectionsTheGroupForbids)
{
    // c of 32.5 angstrom lies beyond the maximum cell of 25, but P212121 forbids 001, so that its reflections all
    // lie within 25 angstrom; a group that allows 001 does not hold the cell.
    const CellConstants erythromycin{10.772, 23.874, 32.515, 90, 90, 90};
    const std::vector<float> lines = LinesOf("P212121 (19)", erythromycin, 20);
    UseLines(lines);
    Indexing = {};
    IndexOptions options = Options(3, IndexingDepth::Routine, lines.back() + 0.02F);
    options.Cell.ErrWindow = 0.1F;
    ASSERT_EQ(options.Cell.MaxCell, 25);
    RunIndexing(Indexing, options);
    const int rank = RankOf(erythromycin);
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
    for (int i = 1; i <= Indexing.Hits.Count(); ++i) {
        CellRec hit = Indexing.Hits[i];
        hit.CellValid = false;
        EXPECT_TRUE(CalcHKL(hit, {.HighDStar = 1.0F / 25, .MaxIndex = 4}).empty())
            << SpaceGroupName(false, hit.SpaceGroup).toStdString() << " " << hit.Lengths[2];
    }
}

TEST(IndexingPeakLists, EachCentringIsSearchedWithTheReflectionsOfItsOwnLattice)
{
    // The first lines of a centred cell have larger indices than those of a primitive one, the more so where the
    // faintest are missing, as in magnesite's list without 012 and sanidine's without its first four: the search
    // must give them the trial reflections of their own lattice, not those of the first group of the system.
    struct Case {
        const char* Group;
        int System;
        CellConstants Cell;
        int Faint; // first lines left out
    };
    const Case cases[]{
        {"R-3c (167) <hex. obverse>", 1, {4.6339, 4.6339, 15.0177, 90, 90, 120}, 1},
        {"Fddd (70) <origin 2>", 3, {10.4646, 12.866, 24.486, 90, 90, 90}, 0},
        {"C2/m (12) <b-unique>", Monoclinic, {8.516, 13.023, 7.206, 90, 115.9, 90}, 4},
    };
    for (const Case& c : cases) {
        std::vector<float> lines = LinesOf(c.Group, c.Cell, 20 + c.Faint);
        lines.erase(lines.begin(), lines.begin() + c.Faint);
        UseLines(lines);
        Indexing = {};
        RunIndexing(Indexing, Options(c.System, IndexingDepth::Routine, lines.back() + 0.02F));
        const int rank = RankOf(c.Cell);
        EXPECT_GE(rank, 1) << c.Group;
        EXPECT_LE(rank, 3) << c.Group;
    }
}

TEST(IndexingPeakLists, AGroupTakesTheLatticeInTheOrderOfAxesThatItsConditionsAsk)
{
    // The search finds a lattice in one order of its axes; the glides of these groups tie their axes to the lattice's,
    // so that each must be given the lattice in its own order: a hit of the group itself, in its axes.
    struct Case {
        const char* Group;
        CellConstants Cell;
    };
    const Case cases[]{
        {"Pnma (62)", {7.672, 5.7707, 7.4841, 90, 90, 90}}, {"Pnma (62)", {20.1, 4.614, 8.882, 90, 90, 90}},
        {"Pnma (62)", {8.882, 20.1, 4.614, 90, 90, 90}},    {"Pbcn (60)", {4.614, 20.1, 8.882, 90, 90, 90}},
        {"Pbcm (57)", {5.3, 11.2, 8.4, 90, 90, 90}},
    };
    for (const Case& c : cases) {
        const std::vector<float> lines = LinesOf(c.Group, c.Cell, 20);
        UseLines(lines);
        Indexing = {};
        RunIndexing(Indexing, Options(3, IndexingDepth::Routine, lines.back() + 0.02F));
        const auto in = std::ranges::find_if(Indexing.Hits, [&](const CellRec& hit) {
            return hit.SpaceGroup == EntryNamed(c.Group) && SameLattice(ConstantsOfHit(hit), c.Cell, 0.01);
        });
        ASSERT_NE(in, Indexing.Hits.end()) << c.Group << " " << c.Cell[0];
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(in->Lengths[i], c.Cell[i], 0.01 * c.Cell[i]) << c.Group << " " << c.Cell[0];
        EXPECT_LE(in->Fom, 5) << c.Group << " " << c.Cell[0];
    }
}

TEST(IndexingPeakLists, ACellKeepsItsFiguresWhereTheLinesAfterTheTwentiethAreAFewOfManyReflections)
{
    // The first twenty lines of an orthorhombic cell and then one line in 25 of its reflections up to 110 degrees, as
    // a list whose weak lines were cut off holds only the strongest further up, all read 0.08 degree high with errors
    // of up to 0.03, and two lines of something else: every reflection of the cell counts up to its twentieth line,
    // where the list is complete, and further up only the lines that it leaves unexplained, wherever they lie among
    // its reflections.
    const CellConstants cell{7.672, 5.7707, 7.4841, 90, 90, 90};
    const std::vector<float> all = LinesOf("Pnma (62)", cell, 400);
    std::vector<float> lines(all.begin(), all.begin() + 20);
    for (std::size_t i = 34; i < all.size() && all[i] < 110; i += 25)
        lines.push_back(all[i]);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] += 0.08F + 0.03F * float(std::sin(1.7 * double(i)));
    for (const float foreign : {14.62F, 33.87F})
        lines.push_back(foreign);
    std::ranges::sort(lines);
    ASSERT_GE(lines.size(), 28U);
    UseLines(lines);
    Indexing = {};
    RunIndexing(Indexing, Options(3, IndexingDepth::Routine, lines.back() + 0.02F));
    const int rank = RankOf(cell);
    ASSERT_GE(rank, 1);
    EXPECT_LE(rank, 3);
    EXPECT_LT(Indexing.Hits[rank].Fom, 20);
}

TEST(IndexingPeakLists, TwoHundredLinesAsFastAsTwenty)
{
    const std::vector<float> lines = LinesOf("P21/n (14) <b-unique>", Bethanechol, 200);
    ASSERT_EQ(lines.size(), 200U);
    // The processor time of every thread of the search, which a loaded machine changes less than the time it takes.
    std::array<double, 2> seconds{};
    std::array<CellRec, 2> first{};
    for (const int count : {20, 200}) {
        UseLines({lines.begin(), lines.begin() + count});
        Indexing = {};
        const std::clock_t start = std::clock();
        RunIndexing(Indexing, Options(Monoclinic, IndexingDepth::Routine, lines[std::size_t(count) - 1] + 0.02F));
        seconds[count == 20 ? 0 : 1] = double(std::clock() - start) / CLOCKS_PER_SEC;
        const int rank = RankOf(Bethanechol);
        ASSERT_EQ(rank, 1) << count;
        EXPECT_EQ(Indexing.Hits[rank].Unindexed, 0) << count;
        first[count == 20 ? 0 : 1] = Indexing.Hits[rank];
    }
    EXPECT_EQ(first[1].SpaceGroup, first[0].SpaceGroup);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(first[1].Lengths[i], first[0].Lengths[i], 0.001 * first[0].Lengths[i]) << i;
    // The search solves on the first twenty lines; the others only develop again and confirm the lattices that it
    // keeps. On the first thirty it took half as long again as on twenty.
    EXPECT_LT(seconds[1], 1.2 * seconds[0] + 0.2) << seconds[0] << " s for 20 lines, " << seconds[1] << " s for 200";
}

TEST(IndexingPeakLists, LinesOfSomethingElseAmongTheFirstLinesLeaveTheSearchAllOfItsLines)
{
    // Thirty lines of an orthorhombic cell and four of something else among its first twelve: the first twenty lines
    // give no start near the cell, and the best cell that they give leaves lines unindexed, so that the search takes
    // all thirty and more, as it would have at once.
    const CellConstants cell{7.13, 8.41, 10.27, 90, 90, 90};
    std::vector<float> lines = LinesOf("P222 (16)", cell, 30);
    ASSERT_EQ(lines.size(), 30U);
    for (const float foreign : {5.703F, 11.065F, 12.833F, 18.088F})
        lines.push_back(foreign);
    std::ranges::sort(lines);
    UseLines(lines);
    Indexing = {};
    RunIndexing(Indexing, Options(3, IndexingDepth::Routine, lines.back() + 0.02F));
    EXPECT_EQ(RankOf(cell), 1);
}

TEST(IndexingPeakLists, ASearchThatStartsAgainOnAllItsLinesKeepsTheCellsOfTheFirstLines)
{
    // A laboratory's 29 lines of a monoclinic feldspar (8.588 x 13.005 x 7.192, beta 116.0) with their heights. The
    // first twenty lines give its cell; the best cell that they give leaves lines of the search unindexed, so that the
    // search starts again on all of them, which does not find the cell again. The cell stays among the hits.
    const std::vector<std::pair<float, int>> measured{
        {13.660F, 8},  {15.198F, 6},  {20.919F, 25},  {21.999F, 8},  {22.677F, 7},  {23.659F, 46},
        {24.682F, 10}, {25.798F, 45}, {26.681F, 100}, {27.040F, 43}, {27.720F, 83}, {28.359F, 7},
        {29.979F, 28}, {30.580F, 8},  {30.880F, 22},  {32.440F, 16}, {34.940F, 20}, {35.459F, 6},
        {37.280F, 6},  {37.860F, 5},  {39.518F, 6},   {41.761F, 16}, {42.521F, 6},  {45.878F, 2},
        {46.219F, 3},  {47.361F, 4},  {50.200F, 13},  {50.920F, 22}, {62.101F, 7}};
    UseMeasuredLines(measured);
    Indexing = {};
    RunIndexing(Indexing, Options(Monoclinic, IndexingDepth::Routine, 62.2F));
    EXPECT_GE(RankOf({8.588, 13.005, 7.192, 90, 116.03, 90}), 1);
}

TEST(IndexingPeakLists, AListWhoseBestCellStaysPoorIsSearchedAgainWithoutTheLinesThatItLeaves)
{
    // A card's 28 lines of a hexagonal cell of 6.752 and 4.740 angstroms read 0.11 degree high, eight of them lines of
    // something else, seven among the first eleven. The searches on all of the lines never build the cell: the lines
    // of something else within the windows of its reflections draw its fit off, and the best cell that they give, of
    // three times its c edge, stays at an fm of 38. Searched again on the lines without those that that cell leaves,
    // the cell is built, and comes first.
    UseMeasuredLines({{15.261F, 2},  {20.401F, 4},  {25.287F, 62}, {26.501F, 4},   {29.275F, 11}, {29.979F, 38},
                      {30.307F, 23}, {30.547F, 9},  {30.642F, 15}, {30.936F, 85},  {32.625F, 9},  {36.811F, 14},
                      {38.027F, 12}, {40.914F, 44}, {41.174F, 31}, {45.320F, 100}, {46.655F, 35}, {46.885F, 71},
                      {49.578F, 3},  {54.402F, 1},  {56.831F, 2},  {57.045F, 1},   {58.043F, 6},  {60.388F, 3},
                      {61.653F, 1},  {63.692F, 2},  {65.229F, 1},  {68.259F, 16}});
    Indexing = {};
    RunIndexing(Indexing, Options(1, IndexingDepth::Routine, 69.3F));
    EXPECT_EQ(LatticeRankOf("P63/mcm (193)", {6.7522, 6.7522, 4.74, 90, 90, 120}), 1);
}

TEST(IndexingPeakLists, TheSearchWithoutTheLinesThatTheBestCellLeavesAddsOnlyCellsThatTheOthersNeverBuilt)
{
    // Laboratories' lists of hexagonal cells, four to seven of their lines misread peaks, an impurity's or K-alpha-2
    // twins. No cell convinces, and the search on the lines without those that the best cell leaves builds, besides,
    // cells that came above the list's own cell and put it fourth or fifth.
    struct Case {
        const char* What;
        std::vector<std::pair<float, int>> Lines;
        const char* Group;
        CellConstants Cell;
    };
    const std::vector<Case> cases{
        // A cell of chance of 16.9 and 4.86 angstroms refitted on the other lines, its fm on every line worse than the
        // kept one's and only its F(N) the better, took that one's place and left fewer lines than the list's cell.
        {"a worse fit of a cell kept",
         {{10.450F, 6},  {10.560F, 6},  {18.131F, 6},  {20.961F, 29}, {21.262F, 29},  {21.909F, 25}, {22.114F, 25},
          {24.356F, 13}, {26.602F, 43}, {27.892F, 37}, {28.111F, 37}, {30.483F, 100}, {30.573F, 88}, {30.920F, 46},
          {31.546F, 62}, {31.732F, 62}, {32.410F, 7},  {41.300F, 33}, {41.460F, 12},  {42.767F, 4}},
         "P63/m (176)",
         {9.759, 9.759, 7.291, 90, 90, 120}},
        // The cell of half the c edge, which leaves five lines where the best cell leaves its four twins.
        {"a cell that leaves more lines than the best",
         {{13.350F, 6},
          {20.211F, 18},
          {33.889F, 100},
          {35.393F, 75},
          {36.070F, 16},
          {37.983F, 10},
          {40.874F, 13},
          {41.049F, 35},
          {44.996F, 33},
          {49.785F, 22},
          {49.960F, 10},
          {55.476F, 9},
          {62.585F, 22},
          {62.773F, 13},
          {63.588F, 37},
          {63.783F, 15},
          {67.526F, 32},
          {67.748F, 12},
          {74.884F, 6}},
         "P63/mcm (193)",
         {5.0646, 5.0646, 13.2379, 90, 90, 120}},
        // The cell of edges sqrt(3) times the cell's, whose spare reflections meet five of the seven foreign lines,
        // beat it by fm and F(N): the trial of multiples judges such a cell by how closely it meets them.
        {"a multiple of a hit",
         {{14.762F, 14}, {15.942F, 15}, {19.788F, 16}, {20.009F, 16}, {21.268F, 18}, {23.536F, 12},  {23.903F, 24},
          {25.026F, 44}, {25.172F, 8},  {25.942F, 42}, {26.290F, 35}, {27.131F, 22}, {29.251F, 100}, {29.942F, 49},
          {30.465F, 90}, {30.634F, 90}, {34.685F, 6},  {38.407F, 8},  {38.620F, 42}, {39.551F, 5}},
         "P63/m (176)",
         {10.322, 10.322, 7.054, 90, 90, 120}},
    };
    for (const Case& c : cases) {
        UseListLines(c.Lines);
        IndexListAlone(1);
        const int rank = LatticeRankOf(c.Group, c.Cell);
        EXPECT_GE(rank, 1) << c.What;
        EXPECT_LE(rank, 3) << c.What;
    }
}

TEST(IndexingPeakLists, AMonoclinicListIsSearchedAgainWithoutTheLinesThatItsBestCellLeaves)
{
    // A card's list of a C-centred monoclinic cell of 6.76, 11.12 and 7.32 angstroms and 95 degrees, six of its first
    // twenty lines the strongest of another card's, four of them among its first six. The searches on all of the lines
    // never build the cell, and their best cell, of another lattice, stays at an fm of 35. Searched again on the lines
    // without those that that cell leaves, the cell is built, and comes among the first three.
    UseListLines({{15.365F, 7}, {15.879F, 3},  {15.981F, 4},  {16.330F, 1},   {17.696F, 1},
                  {17.846F, 1}, {19.114F, 1},  {20.073F, 6},  {20.344F, 100}, {24.396F, 9},
                  {26.444F, 8}, {27.431F, 17}, {29.262F, 27}, {29.622F, 11},  {29.930F, 1},
                  {30.562F, 2}, {31.043F, 14}, {32.188F, 2},  {32.519F, 5},   {37.852F, 6}});
    IndexListAlone(4);
    const int rank = LatticeRankOf("C2/c (15) <b-unique>", {6.76, 11.12, 7.32, 90, 95, 90});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, AMonoclinicCCellWhoseFirstLinesHoldAnOrderAndLinesOfSomethingElse)
{
    // Laboratories' lists of a C-centred monoclinic cell of 10.02, 9.71 and 4.44 angstroms and 92 degrees. In the
    // first, six of the 20 lines are an impurity's or misread, three of them among the first six: of the first seven
    // lines the cell's are 110, 11-1, 111 and 220, the second order of 110, which leave two of the four terms unsolved;
    // only sets that also take the eighth line, 02-1, solve the cell, and among the lattices of all those sets together
    // it ranked far below the best that the search keeps, behind cells of chance that meet nearly every line loosely.
    // The second, read 0.02 degree high with errors of up to 0.04 degree, has five lines of an impurity, two of them
    // the second and third: the sets past the order solve its cell too, but leaving the impurity's lines it ranked
    // below the best 300 lattices of those sets.
    const struct {
        std::vector<std::pair<float, int>> Lines;
        int Lowest; // rank
    } lists[] = {
        {{{12.488F, 71}, {12.679F, 71}, {23.468F, 27}, {23.688F, 27}, {24.005F, 56}, {24.387F, 17}, {25.528F, 100},
          {27.197F, 17}, {27.866F, 30}, {28.230F, 6},  {28.949F, 26}, {32.229F, 18}, {33.028F, 19}, {33.539F, 34},
          {34.272F, 40}, {34.973F, 36}, {35.250F, 9},  {35.408F, 28}, {35.618F, 20}, {35.834F, 4}},
         1},
        {{{12.684F, 71}, {14.548F, 25}, {17.391F, 17}, {23.508F, 27}, {24.077F, 56}, {25.532F, 100}, {27.219F, 17},
          {27.820F, 22}, {28.297F, 6},  {28.971F, 26}, {30.201F, 39}, {32.275F, 18}, {32.720F, 13},  {33.080F, 19},
          {34.281F, 40}, {35.445F, 28}, {35.631F, 20}, {37.009F, 3},  {38.754F, 8},  {40.501F, 10}},
         3},
    };
    for (const auto& list : lists) {
        UseListLines(list.Lines);
        IndexListAlone(4);
        const int rank = LatticeRankOf("C2/c (15) <b-unique>", {10.02, 9.71, 4.44, 90, 92, 90});
        EXPECT_GE(rank, 1) << list.Lines.front().first;
        EXPECT_LE(rank, list.Lowest) << list.Lines.front().first;
    }
}

TEST(IndexingPeakLists, AnOrthorhombicListIsNotSearchedAgainWithoutTheLinesThatItsBestCellLeaves)
{
    // A card's list of an I-centred orthorhombic cell of 8.12, 8.81 and 8.41 angstroms with a zero error, seven of its
    // 20 lines misread. Its best cell after the search for many lines of something else stays poor, but the lattices of
    // three constants are not solved anew without the lines that it leaves: searched again, the cells of the search
    // before, judged once more beside its hits, changed the hits whose centrings the run tries, and the I cell went.
    UseListLines({{14.620F, 42}, {14.796F, 2},  {14.898F, 17}, {17.388F, 4},   {17.987F, 17},
                  {19.975F, 9},  {20.229F, 44}, {21.190F, 10}, {21.974F, 100}, {25.381F, 26},
                  {25.832F, 16}, {25.990F, 36}, {26.456F, 26}, {27.114F, 5},   {29.432F, 83},
                  {30.012F, 68}, {30.668F, 28}, {34.284F, 2},  {36.978F, 45},  {39.071F, 17}});
    IndexListAlone(3);
    const int rank = LatticeRankOf("Imma (74)", {8.12, 8.81, 8.41, 90, 90, 90});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, AnOrthorhombicCellPulledByLinesOfSomethingElseIsRefinedOnTheLinesOfItsGroup)
{
    // A card's list of an A-centred orthorhombic cell of 4.39, 11.585 and 4.12 angstroms read 0.04 degree low, five of
    // its 20 lines misread. The search builds the lattice, but the misread lines within the windows of reflections
    // that the group forbids draw it off, to a c of 11.75 with a zero offset of 0.18 degree and an fm of 31 to 36 in
    // the groups that hold it; refined on the lines that the reflections of its group meet closely, the cell comes
    // first.
    UseListLines({{15.233F, 16}, {18.895F, 10}, {22.851F, 9},  {25.401F, 75}, {30.682F, 100},
                  {30.797F, 2},  {31.690F, 77}, {36.887F, 9},  {37.107F, 30}, {37.866F, 19},
                  {38.445F, 16}, {40.716F, 1},  {41.035F, 37}, {42.942F, 12}, {43.881F, 30},
                  {44.045F, 3},  {44.806F, 4},  {46.714F, 2},  {46.984F, 23}, {47.498F, 3}});
    IndexListAlone(3);
    const int rank = LatticeRankOf("Amm2 (38)", {4.39, 11.585, 4.12, 90, 90, 90});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, ACellOfChanceRefinedOnTheLinesItMeetsClosestStaysBelowTheListsCell)
{
    // A laboratory's list of a primitive orthorhombic cell of 4.1, 13.17 and 6.78 angstroms with a zero offset of 0.05
    // degree, four of its 20 lines misread or of an impurity. An A-centred cell of chance of four times the volume,
    // refined in its group on the lines that its reflections meet closest, gains a few fm and would pass the list's
    // cell; it is no cell drawn off by lines of something else, whose fm falls to half or less, so the list's cell
    // stays first.
    UseListLines({{14.617F, 77}, {18.737F, 75},  {22.671F, 17}, {22.842F, 17}, {24.105F, 61},
                  {25.317F, 16}, {25.531F, 85},  {26.212F, 38}, {27.097F, 29}, {28.737F, 18},
                  {29.594F, 14}, {32.593F, 100}, {32.802F, 18}, {33.317F, 16}, {34.101F, 15},
                  {34.222F, 15}, {34.938F, 50},  {35.050F, 13}, {36.510F, 24}, {36.962F, 21}});
    IndexListAlone(3);
    EXPECT_EQ(LatticeRankOf("P212121 (19)", {4.1, 13.17, 6.78, 90, 90, 90}), 1);
}

TEST(IndexingPeakLists, AHexagonalCellBuiltWithoutTheLinesThatTheBestLeavesEntersWhereItLeavesAsManyAndIsBetter)
{
    // A card's list of 30 lines of a hexagonal cell of 5.968 and 11.74 angstroms read 0.07 degree low, seven of them
    // another card's or misread. The searches on every line give a cell of twice its c edge first (fm 41, F(N) 7, six
    // lines left); only the search on the lines without those builds the cell, which leaves as many lines at fm 24 and
    // F(N) 10, and was not let in for leaving no fewer.
    UseListLines({{17.069F, 1}, {18.669F, 3},  {28.093F, 9},   {28.304F, 11}, {28.547F, 1},  {29.863F, 41},
                  {30.347F, 5}, {33.590F, 38}, {35.453F, 4},   {39.795F, 22}, {41.134F, 49}, {41.245F, 25},
                  {41.789F, 3}, {42.170F, 2},  {43.133F, 100}, {46.394F, 1},  {47.028F, 5},  {52.220F, 4},
                  {52.573F, 1}, {53.076F, 34}, {53.221F, 17},  {53.367F, 8},  {56.115F, 6},  {56.467F, 1},
                  {57.689F, 1}, {61.634F, 2},  {62.084F, 2},   {62.358F, 2},  {63.253F, 7},  {64.304F, 4}});
    IndexListAlone(1);
    const int rank = LatticeRankOf("P-62c (190)", {5.968, 5.968, 11.74, 90, 90, 120});
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
}

TEST(IndexingPeakLists, ATriclinicCellWhoseFirstLinesLieInOneZone)
{
    // The short axis a puts the first 13 lines into the zone 0kl; thirty lines hold enough of the others. Of twenty
    // lines with some weak ones missing, cells of chance with the same zone and another third axis come first both by
    // fm and by the figure that orders the hits, the needle's own cell next.
    const CellConstants needle{4.15, 11.24, 13.07, 96.3, 98.7, 92.1};
    const std::vector<std::vector<float>> lists{LinesOf("P-1 (2)", needle, 30),
                                                {6.900F,  7.928F,  11.071F, 13.799F, 15.103F, 15.865F, 16.542F,
                                                 16.730F, 18.051F, 19.824F, 20.748F, 21.362F, 21.697F, 22.693F,
                                                 23.001F, 23.109F, 23.538F, 23.775F, 23.908F, 24.109F}};
    for (const std::vector<float>& lines : lists) {
        UseLines(lines);
        Indexing = {};
        RunIndexing(Indexing, Options(Triclinic, IndexingDepth::Routine, lines.back() + 0.02F));
        const int rank = RankOf(needle);
        EXPECT_GE(rank, 1) << lines.size() << " lines";
        EXPECT_LE(rank, 3) << lines.size() << " lines";
    }
}

/// A user who watches the gauge.
class WatchesTheGauge : public ScriptedFeedback {
public:
    std::vector<double> Shown;

    void Progressed(double fraction) override
    {
        ScriptedFeedback::Progressed(fraction);
        Shown.push_back(fraction);
    }
};

TEST(IndexingPeakLists, TheGaugeMovesWithinTheSearchOfTheOneTriclinicSpaceGroupAndEscapeStopsItAtOnce)
{
    const CellConstants pyridone{7.1001, 10.537, 10.953, 88.082, 72.087, 82.205};
    const std::vector<float> lines = LinesOf("P-1 (2)", pyridone, 20);
    UseLines(lines);
    WatchesTheGauge user;
    const FeedbackScope watching(user);
    Indexing = {};
    EXPECT_EQ(RunIndexing(Indexing, Options(Triclinic, IndexingDepth::Routine, lines.back() + 0.02F)),
              IndexingOutcome::NewHits);
    EXPECT_EQ(RankOf(pyridone), 1);
    EXPECT_TRUE(std::ranges::any_of(user.Shown, [](double f) { return f > 0.1 && f < 0.9; }))
        << "the gauge stood still while the search ran " << testing::PrintToString(user.Shown);
    EXPECT_TRUE(std::ranges::is_sorted(user.Shown));

    // An exhaustive search stops within a moment of the key.
    user.Shown.clear();
    user.EscapeAfterPolls = 5;
    Indexing = {};
    const std::clock_t start = std::clock();
    EXPECT_EQ(RunIndexing(Indexing, Options(Triclinic, IndexingDepth::Exhaustive, lines.back() + 0.02F)),
              IndexingOutcome::Cancelled);
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC; // of all threads
    EXPECT_LT(seconds, 60);
    EXPECT_EQ(user.LastStatus(), "Indexing Run Cancelled!");
}

TEST(IndexingPeakLists, CellsWhoseFirstLinesLieInOneZoneFromTwentyLines)
{
    // A short axis puts the first 11 to 15 lines into the zone of the two long ones and leaves 5 or 6 of the first 20
    // to tell the third axis by: the search takes the zone's plane lattice, with the pattern's zero, from its lines and
    // the third axis from those outside it. The lines carry errors of up to 0.02 degree, and in the second round a
    // zero error of 0.1 degree, which the search from base lines alone does not see through. With the group chosen,
    // every candidate under the cutoff becomes a hit.
    struct Case {
        const char* Group;
        int System;
        CellConstants Cell;
    };
    const Case cases[]{
        {"P1 (1)", Triclinic, {4.15, 11.24, 13.07, 96.3, 98.7, 92.1}},
        {"P1 (1)", Triclinic, {3.92, 10.35, 14.8, 93.4, 101.2, 97.5}},
        {"P21/c (14) <b-unique>", Monoclinic, {12.9, 3.6, 16.2, 90, 105.3, 90}},
    };
    for (const float zero : {0.0F, 0.1F})
        for (const Case& c : cases) {
            std::vector<float> lines = LinesOf(c.Group, c.Cell, 20);
            for (std::size_t i = 0; i < lines.size(); ++i)
                lines[i] += zero + 0.02F * float(std::sin(2.7 * double(i) + c.Cell[0]));
            UseLines(lines);
            Indexing = {};
            IndexOptions options = Options(c.System, IndexingDepth::Routine, lines.back() + 0.02F);
            options.SGChoice = EntryNamed(c.Group);
            RunIndexing(Indexing, options);
            const int rank = RankOf(c.Cell);
            EXPECT_GE(rank, 1) << c.Cell[0] << " " << c.Cell[1] << ", zero " << zero;
            EXPECT_LE(rank, 3) << c.Cell[0] << " " << c.Cell[1] << ", zero " << zero;
        }
}

TEST(IndexingPeakLists, ACentredMonoclinicCellWhoseShortListLiesMostlyInOneZone)
{
    // A short b axis of a C cell puts all but the last few of 15 lines into the zone h0l, where h is even: the zone's
    // plane is that of a cell of half the a edge, and the lines of the layer k = 1, with h odd, lie between its
    // points, two or three of them among the 15. The lines carry errors of up to 0.02 degree.
    const CellConstants cells[]{
        {21.6, 3.4, 7.6, 90, 103.5, 90}, {19.7, 3.5, 8.9, 90, 97.2, 90}, {20.5, 3.6, 8.3, 90, 99.5, 90}};
    for (const CellConstants& cell : cells) {
        std::vector<float> lines = LinesOf("C2/m (12) <b-unique>", cell, 15);
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i] += 0.02F * float(std::sin(2.7 * double(i) + cell[0]));
        UseLines(lines);
        Indexing = {};
        IndexOptions options = Options(Monoclinic, IndexingDepth::Routine, lines.back() + 0.02F);
        RunIndexing(Indexing, options);
        const int rank = RankOf(cell);
        EXPECT_GE(rank, 1) << cell[0];
        EXPECT_LE(rank, 3) << cell[0];
    }
}

TEST(IndexingPeakLists, WithEveryGroupSearchedEachSearchAlsoGivesItsBestCandidateByTheFigureThatOrdersTheHits)
{
    // The lines of a triclinic feldspar's scan (d in angstrom, height in percent), searched in the one triclinic
    // group. Of the search's candidates a lattice of about half the cell's volume has the lowest fm, with a ninth of
    // the cell's F(N); the cell is the best by the figure by which the list orders its hits. Both are hits, the cell
    // first.
    const std::vector<std::pair<float, int>> peaks{
        {6.12905F, 5}, {6.04602F, 6},  {5.53419F, 11}, {3.86697F, 44}, {3.73544F, 10}, {3.64507F, 13},  {3.55329F, 30},
        {3.43366F, 8}, {3.31544F, 5},  {3.21997F, 37}, {3.13459F, 13}, {3.06918F, 32}, {3.03245F, 100}, {2.95232F, 11},
        {2.92321F, 5}, {2.83784F, 27}, {2.81359F, 8},  {2.67747F, 17}, {2.54004F, 4},  {2.43654F, 5},   {2.41249F, 7},
        {2.38045F, 9}, {2.30355F, 4},  {2.23560F, 6},  {2.21825F, 5},  {2.16760F, 4},  {2.06249F, 7},   {2.05139F, 3},
        {1.98983F, 3}, {1.82666F, 3},  {1.77362F, 5},  {1.75871F, 5},  {1.74966F, 4},  {1.70897F, 7},   {1.69726F, 11},
        {1.61379F, 4}, {1.56191F, 5},  {1.38573F, 4}};
    CurrentScan = {};
    CurrentScan.StartAngle = 5;
    CurrentScan.EndAngle = 70;
    CurrentScan.MaxCount = 1000;
    PeakList.Clear();
    for (const auto& [d, height] : peaks)
        PeakList.Add({.TwoTheta = SinToTwoTheta(HalfLambda() / d), .Height = 10 * height});
    Indexing = {};
    RunIndexing(Indexing, Options(Triclinic, IndexingDepth::Routine, CurrentScan.EndAngle));
    ASSERT_GE(Indexing.Hits.Count(), 2);
    EXPECT_EQ(RankOf({6.808, 7.207, 7.444, 115.29, 100.74, 106.93}), 1);
    bool lowerFm = false;
    for (int i = 2; i <= Indexing.Hits.Count(); ++i)
        lowerFm = lowerFm || Indexing.Hits[i].Fom < Indexing.Hits[1].Fom;
    EXPECT_TRUE(lowerFm);
}

} // namespace

namespace {

/// A hit of `group` and `sub` alone on the list, judged by the lines at `angles`.
void SubcellAloneOn(const std::vector<float>& angles, const char* group, const CellConstants& sub)
{
    constexpr float Limit = 70;
    UseLines(angles);
    Indexing = {};
    Indexing.Observed = ObservedLines(Limit, Indexing.FixedMarks);
    Indexing.InvDMax = float(ReciprocalD(Limit));
    Indexing.InvDMin = float(ReciprocalD(CurrentScan.StartAngle));
    Indexing.AngleLimit = Limit;
    CellRec cell = Options(0, IndexingDepth::Routine, Limit).Cell;
    SetSpaceGroup(cell, EntryNamed(group));
    for (std::size_t i = 0; i < 3; ++i) {
        cell.Lengths[i] = float(sub[i]);
        cell.Angles[i] = float(sub[3 + i]);
    }
    JudgeCell(Indexing, cell);
    Indexing.Hits.Add(cell);
}

/// The first 24 lines of a subcell and the first three of the whole cell that the subcell has not, as a superstructure
/// shows in a few weak lines.
std::vector<float> SuperstructureLines(const char* group, const CellConstants& sub, const char* truthGroup,
                                       const CellConstants& truth)
{
    std::vector<float> lines = LinesOf(group, sub, 24);
    int extra = 0;
    for (const float angle : LinesOf(truthGroup, truth, 60))
        if (extra < 3 && angle < lines.back() &&
            std::ranges::none_of(lines, [&](float line) { return std::abs(line - angle) < 0.1F; })) {
            lines.push_back(angle);
            ++extra;
        }
    std::ranges::sort(lines);
    return lines;
}

} // namespace

TEST(IndexingPeakLists, ASubcellThatLeavesLinesHasTheMultipleThatIndexesThemOffered)
{
    // The lines of a cell, with a hit of a cell of half its volume that leaves the lines that only the whole cell has:
    // the multiple joins the list in a system that the run searched, in one space group only, and not where the system
    // is off.
    const std::array<bool, 6> all{true, true, true, true, true, true};
    const std::array<bool, 6> cubicOnly{true, false, false, false, false, false};
    const struct {
        const char* Group;
        CellConstants Sub;
        const char* TruthGroup;
        CellConstants Truth;
        std::array<bool, 6> SystemsOn;
        bool Offered;
    } cases[] = {
        {"P4/mmm (123)", {4.1, 4.1, 5.3, 90, 90, 90}, "P4/mmm (123)", {4.1, 4.1, 10.6, 90, 90, 90}, all, true},
        {"P6/mmm (191)", {3.9, 3.9, 4.7, 90, 90, 120}, "P6/mmm (191)", {6.755, 6.755, 4.7, 90, 90, 120}, all, true},
        {"Pm-3m (221)", {4.2, 4.2, 4.2, 90, 90, 90}, "Fm-3m (225)", {8.4, 8.4, 8.4, 90, 90, 90}, all, true},
        {"Pm-3m (221)", {4.2, 4.2, 4.2, 90, 90, 90}, "P4/mmm (123)", {4.2, 4.2, 8.4, 90, 90, 90}, all, true},
        {"Pm-3m (221)", {4.2, 4.2, 4.2, 90, 90, 90}, "P4/mmm (123)", {4.2, 4.2, 8.4, 90, 90, 90}, cubicOnly, false},
        {"P-1 (2)", {5.2, 6.1, 7.3, 81, 77, 69}, "P-1 (2)", {5.2, 6.1, 14.6, 81, 77, 69}, all, true},
        // The same edges in a centring of half the lattice points.
        {"Im-3m (229)", {5.3, 5.3, 5.3, 90, 90, 90}, "Pm-3m (221)", {5.3, 5.3, 5.3, 90, 90, 90}, all, true},
        {"C2/m (12) <b-unique>",
         {6.1, 3.7, 5.2, 90, 104, 90},
         "P2/m (10) <b-unique>",
         {6.1, 3.7, 5.2, 90, 104, 90},
         all,
         true},
        {"Fmmm (69)", {5.4, 6.1, 7.3, 90, 90, 90}, "Cmmm (65)", {5.4, 6.1, 7.3, 90, 90, 90}, all, true},
    };
    for (const auto& c : cases) {
        SubcellAloneOn(SuperstructureLines(c.Group, c.Sub, c.TruthGroup, c.Truth), c.Group, c.Sub);
        ASSERT_GT(Indexing.Hits[1].Unindexed, 0) << c.TruthGroup;
        indexingrun::OfferMultiplesOfSubcells(Indexing, c.SystemsOn);
        EXPECT_EQ(Indexing.Hits.Count(), c.Offered ? 2 : 1) << c.TruthGroup;
        EXPECT_EQ(LatticeRankOf(c.TruthGroup, c.Truth) > 0, c.Offered) << c.TruthGroup;
    }
}

TEST(IndexingPeakLists, TheCentredCellOfTheEdgesHasThePrimitiveCellThatFaintPeaksConfirmOffered)
{
    // The lines of a body-centred cube, which it explains within their errors, and at some of the reflections of odd
    // h + k + l peaks too faint to be lines: the primitive cube of the same edge joins the list. Without the faint
    // peaks, or with them far from its reflections, nothing shows it and none joins.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = 0;
    const float a = 5.3F;
    const auto withFaintPeaks = [&](int count, float off) {
        UsePeaks({}, 5, 140);
        int odd = 0;
        for (int n = 1; n < 24; ++n) {
            if (n == 7 || n == 15 || n == 23)
                continue; // no sum of three squares
            const float angle = SinToTwoTheta(HalfLambda() * std::sqrt(float(n)) / a);
            if (n % 2 == 0)
                PeakList.Add({.TwoTheta = angle, .Height = 1000, .Area = 1000});
            else if (odd++ < count)
                PeakList.Add({.TwoTheta = angle + off, .Height = 20, .Area = 10});
        }
        LinesAndFaintPeaksTo(90);
        Indexing.AngleLimit = 90;
        CellRec cell = Options(0, IndexingDepth::Routine, 90).Cell;
        SetSpaceGroup(cell, EntryNamed("Im-3m (229)"));
        cell.Lengths = {a, a, a};
        cell.Angles = {90, 90, 90};
        JudgeCell(Indexing, cell);
        Indexing.Hits.Add(cell);
        indexingrun::OfferMultiplesOfSubcells(Indexing, {true, true, true, true, true, true});
    };
    for (const auto& [count, off, offered] : {std::tuple{6, 0.0F, true}, {0, 0.0F, false}, {6, 0.25F, false}}) {
        withFaintPeaks(count, off);
        ASSERT_EQ(Indexing.Faint.size(), std::size_t(count));
        ASSERT_EQ(Indexing.Hits[1].Unindexed, 0);
        EXPECT_EQ(LatticeRankOf("Pm-3m (221)", {a, a, a, 90, 90, 90}) > 0, offered) << count << " " << off;
    }
    PlotState.AnodeIndex = anode;
}

TEST(IndexingPeakLists, AMultipleIsOfferedOnlyWhereItIndexesLinesThatItsSubcellLeaves)
{
    // A cubic cell's lines and one of something else that none of its multiples meets: they index no more lines than
    // the cell, and none joins the list.
    std::vector<float> lines = LinesOf("Pm-3m (221)", {4.2, 4.2, 4.2, 90, 90, 90}, 12);
    lines.push_back(26.9F);
    std::ranges::sort(lines);
    SubcellAloneOn(lines, "Pm-3m (221)", {4.2, 4.2, 4.2, 90, 90, 90});
    ASSERT_EQ(Indexing.Hits[1].Unindexed, 1);
    indexingrun::OfferMultiplesOfSubcells(Indexing, {true, true, true, true, true, true});
    EXPECT_EQ(Indexing.Hits.Count(), 1);
}

} // namespace kelo

namespace kelo {
namespace {

/// The first 20 lines of a subcell, those of them that lie a few hundredths of a degree from a reflection that only the
/// whole cell has moved there, as a subcell of a pseudo-symmetry meets the lattice's lines loosely.
std::vector<float> PseudoSymmetryLines(const char* group, const CellConstants& sub, const CellConstants& truth)
{
    std::vector<float> lines = LinesOf(group, sub, 20);
    const std::vector<float> whole = LinesOf(group, truth, 80);
    for (float& line : lines)
        for (const float angle : whole)
            if (std::abs(angle - line) > 0.025F && std::abs(angle - line) < 0.09F) {
                line = angle;
                break;
            }
    std::ranges::sort(lines);
    return lines;
}

} // namespace

TEST(IndexingPeakLists, ASubcellThatMeetsTheLinesLooselyHasTheMultipleThatMeetsThemOffered)
{
    // A subcell explains every line, those of its lattice's other reflections a few hundredths of a degree off: the
    // multiple that puts them on reflections of its own joins the list. The same lines without those near its own
    // are met by the subcell within their errors, and no multiple joins.
    const struct {
        const char* Group;
        CellConstants Sub;
        CellConstants Truth;
    } cases[] = {
        {"P-1 (2)", {7.2, 8.1, 9.3, 81, 77, 69}, {7.2, 8.1, 18.6, 81, 77, 69}},
        {"P-1 (2)", {6.9, 7.6, 8.8, 95, 103, 108}, {13.8, 7.6, 8.8, 95, 103, 108}},
    };
    const std::array<bool, 6> all{true, true, true, true, true, true};
    for (const auto& c : cases) {
        const std::vector<float> lines = PseudoSymmetryLines(c.Group, c.Sub, c.Truth);
        const std::vector<float> own = LinesOf(c.Group, c.Sub, 20);
        ASSERT_GE(std::ranges::count_if(lines, [&](float line) { return std::ranges::find(own, line) == own.end(); }),
                  2)
            << c.Group;
        SubcellAloneOn(lines, c.Group, c.Sub);
        ASSERT_EQ(Indexing.Hits[1].Unindexed, 0) << c.Group;
        indexingrun::OfferMultiplesOfSubcells(Indexing, all);
        EXPECT_EQ(Indexing.Hits.Count(), 2) << c.Group;
        EXPECT_GT(LatticeRankOf(c.Group, c.Truth), 0) << c.Group;

        SubcellAloneOn(LinesOf(c.Group, c.Sub, 20), c.Group, c.Sub);
        indexingrun::OfferMultiplesOfSubcells(Indexing, all);
        EXPECT_EQ(Indexing.Hits.Count(), 1) << c.Group;
    }
}

} // namespace kelo
