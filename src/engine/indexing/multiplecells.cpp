#include "engine/indexing/runlines.h"
#include "engine/structures/spacegroups.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace kelo::indexingrun {

namespace {

/// The hits whose multiples are tried for the lines that they leave: the first that leaves lines unindexed. The
/// multiples of the hits below it too met lines of something else by chance in lists of measured peaks, and passed the
/// cell that the list holds.
constexpr int SubcellsTried = 1;
/// The hits whose multiples are tried for the lines that they meet loosely: the first three.
constexpr int LooseSubcellsTried = 3;
/// How seldom lines fall as near to a multiple's extra reflections by chance as those that it meets closer than its
/// subcell, for it to be offered.
constexpr double ChanceOfTheLinesMetCloser = 0.01;
/// How far the edges of two hits, refined apart, may lie from a lattice and its multiple.
constexpr double RefinedApartTolerance = 0.005;
constexpr int LargestMultipleOnTheList = 8;
/// How near to a reflection, in degrees 2-theta, a line lies within its errors: a peak's place on a scan of steps of
/// a hundredth of a degree or more is known no closer, and a cell that meets it within that meets it as closely as
/// any can.
constexpr double WithinItsErrors = 0.01;
/// A multiple takes two or three cells of its subcell's lattice: the doublings, and the sqrt(3) cell of a hexagonal
/// lattice. The edges of a face-centred cell, primitive, take four.
constexpr int LargestMultiple = 3;
constexpr int LargestOfTheSameEdges = 4;
constexpr double MultipleTolerance = 0.01;

/// The axes of a multiple, each a row of whole numbers of the subcell's axes.
using Axes = std::array<std::array<int, 3>, 3>;

struct Shape {
    CrystalSystem System; // of the multiple
    Axes Rows;
    int Most = LargestMultiple; // cells of the subcell's lattice that it may take
};

constexpr Axes Doubled(int a, int b, int c)
{
    return {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}};
}

/// The multiples of a cell of each system. Each axis is doubled, or two or all three, which the centred lattices of
/// the doubled edges make cells of twice the volume too; a tetragonal cell turned 45 degrees is the centred one of
/// its doubled a and b, a hexagonal one turned 30 degrees the sqrt(3) cell, and a cubic one doubled on one axis is
/// tetragonal. A triclinic lattice has seven lattices of twice its cell, each of the translations whose indices h, k,
/// l hold an even sum of some of them. The edges of a centred cell are also tried as they stand, in the centrings of
/// fewer lattice points: the search finds the cell of the strong lines, whose indices often keep a centring that the
/// lattice's weak lines break, and a cell of the right edges whose centring leaves those lines was the only one on
/// the list.
std::vector<Shape> ShapesOf(CrystalSystem system)
{
    std::vector<Shape> shapes;
    switch (system) {
    case CrystalSystem::Cubic:
        shapes = {{CrystalSystem::Tetragonal, Doubled(1, 1, 2)}, {CrystalSystem::Cubic, Doubled(2, 2, 2)}};
        break;
    case CrystalSystem::Tetragonal:
        shapes = {
            {system, Doubled(1, 1, 2)}, {system, Doubled(2, 2, 1)}, {system, {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}}};
        break;
    case CrystalSystem::Hexagonal:
        shapes = {
            {system, Doubled(1, 1, 2)}, {system, Doubled(2, 2, 1)}, {system, {{{2, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}}};
        break;
    case CrystalSystem::Orthorhombic:
    case CrystalSystem::Monoclinic:
        for (const Axes& rows : {Doubled(2, 1, 1), Doubled(1, 2, 1), Doubled(1, 1, 2), Doubled(2, 2, 1),
                                 Doubled(2, 1, 2), Doubled(1, 2, 2), Doubled(2, 2, 2)})
            shapes.push_back({system, rows});
        break;
    case CrystalSystem::Triclinic:
        for (const Axes& rows : {Doubled(2, 1, 1), Doubled(1, 2, 1), Doubled(1, 1, 2),
                                 Axes{{{1, 1, 0}, {1, -1, 0}, {0, 0, 1}}}, Axes{{{1, 0, 1}, {0, 1, 0}, {1, 0, -1}}},
                                 Axes{{{1, 0, 0}, {0, 1, 1}, {0, 1, -1}}}, Axes{{{1, 1, 0}, {0, 1, 1}, {0, 0, 2}}}})
            shapes.push_back({system, rows});
        break;
    default:
        break;
    }
    if (system != CrystalSystem::Triclinic)
        shapes.push_back({system, Doubled(1, 1, 1), LargestOfTheSameEdges});
    return shapes;
}

/// The edges and angles of the cell of these axes of a cell.
std::optional<CellConstants> ConstantsOf(const CellRec& cell, const Axes& rows)
{
    std::array<std::array<double, 3>, 3> metric{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t other = 3 - i - j;
            const double angle = i == j ? 0 : double(cell.Angles[other]);
            metric[i][j] = double(cell.Lengths[i]) * double(cell.Lengths[j]) *
                           (i == j ? 1 : std::cos((angle == 0 ? 90 : angle) * Scalar::Radian));
        }
    std::array<std::array<double, 3>, 3> multiple{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k)
                for (std::size_t l = 0; l < 3; ++l)
                    multiple[i][j] += rows[i][k] * metric[k][l] * rows[j][l];
    CellConstants constants{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (multiple[i][i] <= 0)
            return std::nullopt;
        constants[i] = std::sqrt(multiple[i][i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t j = (i + 1) % 3;
        const std::size_t k = (i + 2) % 3;
        const double cosine = multiple[j][k] / (constants[j] * constants[k]);
        if (std::abs(cosine) >= 1)
            return std::nullopt;
        constants[3 + i] = std::acos(cosine) / Scalar::Radian;
    }
    return constants;
}

/// The cell of the multiple of `sub` in the space group `group`, unrefined; none where it is no lattice of two to
/// `most` cells of the subcell's lattice, or where the group allows a reflection of a spacing beyond the maximum cell,
/// which the search would not have taken either.
std::optional<CellRec> MultipleIn(const CellRec& sub, const CellConstants& constants, int group, int most)
{
    CellRec cell = sub;
    SetSpaceGroup(cell, group);
    for (std::size_t i = 0; i < 3; ++i) {
        cell.Lengths[i] = float(constants[i]);
        cell.Angles[i] = float(constants[3 + i]);
    }
    const std::optional<CellConstants> lattice = LatticeOf(cell);
    const std::optional<CellConstants> subLattice = LatticeOf(sub);
    if (!lattice || !subLattice || SupercellMultiple(*lattice, *subLattice, MultipleTolerance, most) == 0)
        return std::nullopt;
    constexpr int BeyondTheMaximumIndex = 4;
    if (!LinesOf(cell, 0, 1.0 / std::max(cell.MaxCell, 1), BeyondTheMaximumIndex, 1).empty())
        return std::nullopt;
    return cell;
}

/// Whether a group has no condition on its reflections but its centring's.
bool Plain(int group)
{
    const auto& conditions = SpaceGroupTable[group].Conditions;
    return std::all_of(conditions.begin() + 1, conditions.end(), [](auto c) { return c == 0; });
}

/// Whether `multiple` puts the lines that `sub` meets loosely near reflections of its own, more of them than its extra
/// reflections would meet so near by chance. A line lies nearer to one of the multiple's extra reflections than half
/// its distance from the nearest of the subcell's by chance as often as their count, over the span of the searched
/// lines, times that distance says. A line that the subcell meets within its errors is met as closely as any cell
/// can, and counts for neither; nor does a line that either leaves, which is none of its lattice.
bool MeetsTheLinesCloser(const IndexingState& state, const CellRec& multiple, const CellRec& sub)
{
    const double span = SearchedSpan(state);
    const int extra = multiple.LineCount - sub.LineCount;
    if (span <= 0 || extra <= 0)
        return false;
    const std::vector<bool> leftByMultiple = LinesLeft(state, multiple);
    const std::vector<bool> leftBySub = LinesLeft(state, sub);
    const std::vector<double> ofMultiple = LineOffsets(state, multiple);
    const std::vector<double> ofSub = LineOffsets(state, sub);
    const std::size_t lines =
        std::min({leftByMultiple.size(), leftBySub.size(), ofMultiple.size(), ofSub.size(), SearchedLines});
    std::vector<double> chances;
    int met = 0;
    for (std::size_t k = 0; k < lines; ++k) {
        if (leftByMultiple[k] || leftBySub[k] || ofSub[k] <= WithinItsErrors)
            continue;
        chances.push_back(std::min(1.0, extra * ofSub[k] / span));
        met += ofMultiple[k] < ofSub[k] / 2 ? 1 : 0;
    }
    return met > 0 && ChanceOfExplainingEach(met, chances) < ChanceOfTheLinesMetCloser;
}

/// Whether a hit above the `index`th of `hits` is a multiple of its lattice.
bool MultipleAbove(std::span<const CellRec> hits, std::size_t index)
{
    const std::optional<CellConstants> lattice = LatticeOf(hits[index]);
    return lattice && std::any_of(hits.begin(), hits.begin() + std::ptrdiff_t(index), [&](const CellRec& hit) {
               const std::optional<CellConstants> above = LatticeOf(hit);
               return above && SupercellMultiple(*above, *lattice, RefinedApartTolerance, LargestMultipleOnTheList) > 0;
           });
}

/// A hit whose multiples are tried, and what they must do to be offered.
struct Subcell {
    CellRec Cell;
    bool ForLinesLeft;  // index lines that the hit leaves
    bool ForLinesLoose; // or meet the lines that it explains closer, as MeetsTheLinesCloser says, or faint peaks
};

} // namespace

void OfferMultiplesOfSubcells(IndexingState& state, const std::array<bool, 6>& systemsOn)
{
    // A subcell of the lattice indexes its strong lines, and the search, which solves on a few of them, often finds
    // it alone: the lattice's own cell, which the weak lines that break the subcell's conditions call for, may never
    // come among the hits, and the order can only choose among the cells there. The first hit that leaves lines
    // unindexed has its multiples tried, each in every space group of its system that makes it a lattice of two or
    // three cells of the hit's, refined against the lines and judged as any candidate. A multiple that indexes no line
    // that the hit leaves has no line of its own to show for its larger cell. Of those that do, the hit gives the list
    // one, the best by the figure that orders the hits: its multiples are so many tries at the lines that it leaves,
    // seven for a triclinic cell, and the more of them stand on the list, the likelier one meets a line of something
    // else by chance and passes the cell by it. The order then tells the cell from its subcell by the figures of merit
    // and its rules on subcells.
    //
    // A subcell of a pseudo-symmetry may instead explain every line, loosely: fm lets it, and its few reflections
    // give it a high F(N) however loosely it meets the lines. Its lattice's cell puts those lines near reflections of
    // its own, which a multiple of twice the reflections does by chance only as often as its extra reflections cover
    // the distances at which the subcell meets them. Each of the first three hits has its multiples tried so, those
    // that meet the lines that it explains closer beyond that chance joining the list as the best of them; a hit below
    // a multiple of its own lattice is left, as the search found a larger cell of it already, and its further
    // multiples, refined against lines that they explain in many ways, met them closer than the cell that the list
    // holds and passed it. Where it meets every line within its errors, a multiple meets them no closer, and only the
    // peaks too faint to be lines show its extra reflections: one that they confirm as the order asks joins the list
    // too, where the order can put it above the hit.
    std::vector<Subcell> subcells;
    const std::span<const CellRec> hits = state.Hits.Items();
    int forLinesLeft = 0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const bool left = forLinesLeft < SubcellsTried && hits[i].Unindexed > 0;
        const bool loose = int(i) < LooseSubcellsTried && !MultipleAbove(hits, i);
        forLinesLeft += left ? 1 : 0;
        if (left || loose)
            subcells.push_back({hits[i], left, loose});
    }
    for (const Subcell& subcell : subcells) {
        const CellRec& sub = subcell.Cell;
        CellRec subJudged = sub;
        JudgeCell(state, subJudged);
        std::optional<CellRec> best;
        for (const Shape& shape : ShapesOf(sub.CrystalSystem)) {
            const int systemIndex = shape.System == CrystalSystem::Cubic ? 0 : int(shape.System) - 1;
            if (!systemsOn[std::size_t(systemIndex)])
                continue;
            std::optional<CellConstants> constants = ConstantsOf(sub, shape.Rows);
            if (constants && shape.System == CrystalSystem::Triclinic)
                constants = ReducedCell(*constants);
            if (!constants)
                continue;
            bool refined = false;
            // The groups of a centring without further conditions come first in the table, and no group of that
            // centring indexes a line that its plain group leaves: a centring whose plain group indexes no more lines
            // than the subcell is left at once.
            std::vector<int> centringsLeft;
            std::vector<int> centringsSeen;
            for (const int g : SearchedGroups(shape.System)) {
                if (state.SGChoice > 0 && g != state.SGChoice)
                    continue;
                const int centring = SpaceGroupTable[g].Conditions[0];
                if (std::ranges::find(centringsLeft, centring) != centringsLeft.end())
                    continue;
                std::optional<CellRec> cell = MultipleIn(sub, *constants, g, shape.Most);
                if (!cell)
                    continue;
                // A lattice that the search found already keeps the figures that the search gave it.
                if (std::ranges::find(centringsSeen, centring) == centringsSeen.end()) {
                    centringsSeen.push_back(centring);
                    if (std::ranges::any_of(state.Hits,
                                            [&](const CellRec& hit) { return OneLattice(state, hit, *cell); })) {
                        centringsLeft.push_back(centring);
                        continue;
                    }
                }
                // The edges refine once, in the first group that takes them; the others judge them as they stand.
                if (!refined) {
                    RefineCandidate(state, *cell);
                    for (std::size_t i = 0; i < 3; ++i) {
                        (*constants)[i] = cell->Lengths[i];
                        (*constants)[3 + i] = cell->Angles[i];
                    }
                    refined = true;
                }
                const bool kept = JudgeCell(state, *cell);
                const bool offered =
                    (subcell.ForLinesLeft && cell->Unindexed < subJudged.Unindexed) ||
                    (subcell.ForLinesLoose && cell->Unindexed <= subJudged.Unindexed &&
                     (MeetsTheLinesCloser(state, *cell, subJudged) || FaintLinesConfirm(state, *cell, subJudged)));
                if (!offered) {
                    if (Plain(g))
                        centringsLeft.push_back(centring);
                    continue;
                }
                if (kept && (!best || HitFigure(*cell) < HitFigure(*best) ||
                             (HitFigure(*cell) == HitFigure(*best) && cell->Fom < best->Fom)))
                    best = cell;
            }
        }
        if (best)
            StoreHit(state, *best);
    }
}

} // namespace kelo::indexingrun
