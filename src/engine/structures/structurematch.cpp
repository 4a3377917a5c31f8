/*
 * Pairs the atoms of two structures by position and lists the parameters in which the pairs
 * differ. CompareStructures first rules out unequal atom counts, then takes the pairing from
 * MatchAtoms, and goes on to the parameters, the cell and the group only if at least one pair lies
 * close together. Positions are compared as fractions of the cell edges after one wrapping step,
 * so the distances are no lengths in angstrom. Atoms and partners are counted from 1, which leaves
 * 0 free to mean no partner.
 */
#include "engine/structures/structurematch.h"

#include "engine/structures/atomcolumns.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelo {

namespace {

// A pair at this distance or farther is not considered at all; it is also the starting value when
// the nearest pair is sought.
constexpr float Unmatched = 1;
// In fractions of the cell edges: along an edge of 10 angstrom this is 1 angstrom, along one of 20
// it is 2.
constexpr float SameStructureDistance = 0.1F;
constexpr float OccupancyTolerance = 0.01F;
constexpr float CoordinateTolerance = 0.001F;
constexpr float AnisoTolerance = 0.0001F;
constexpr float BisoTolerance = 0.05F;
constexpr float EdgeTolerance = 0.0001F; // angstrom
constexpr float AngleTolerance = 0.001F; // degrees

/// The position of atom `index` of `a`, each coordinate wrapped against that of the same atom of `b`.
std::array<float, 3> WrappedPosition(const Structure& a, const Structure& b, int index)
{
    // `index` must exist in both structures, which the equal atom counts ensure for the callers.
    const AtomRec& atom = a.Atoms[index];
    const AtomRec& partner = b.Atoms[index];
    return {WrapFraction(atom.Xyz[0], partner.Xyz[0]), WrapFraction(atom.Xyz[1], partner.Xyz[1]),
            WrapFraction(atom.Xyz[2], partner.Xyz[2])};
}

float Distance(const std::array<float, 3>& p, const std::array<float, 3>& q)
{
    const float d =
        std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    return d >= 1 ? d - 1 : d;
}

// Coordinates are wrapped against each other before they are subtracted: -0.25 and 0.75 both
// become 0.75, and 1 and 0 both become 0, so neither pair differs. Other values are subtracted as
// they stand. A difference equal to the tolerance still counts as the same.
bool Differs(bool coordinate, float a, float b, float tolerance)
{
    float difference = 0;
    if (coordinate) {
        difference = std::abs(WrapFraction(a, b) - WrapFraction(b, a));
        if (difference > 1)
            difference -= 1;
    } else {
        difference = std::abs(a - b);
    }
    return difference > tolerance;
}

} // namespace

float WrapFraction(float a, float b)
{
    // This test has to come before the general one for negative values: -0.25 against 0.25 gives
    // 0.25 here, whereas adding 1 would give 0.75 and the two would differ.
    if (a < 0 && a == -b)
        return -a;
    if (a < 0)
        return a + 1;
    if (a >= 1)
        return a - 1;
    return a;
}

// Each unpaired atom takes the best partner it can get, also from an atom that holds it less
// closely; the one that lost its partner searches again. `other` must have at least as many atoms
// as `current`, as it is indexed up to the same count.
std::vector<int> MatchAtoms(const Structure& current, const Structure& other)
{
    const int count = current.AtomCount();
    std::vector<int> partner(count + 1, 0);
    // How near a pair is: an atom of the same element and charge within the distance of a copy comes before any other
    // atom, so that the atoms of a site that several elements share, or that two split atoms share, keep their own
    // partners; within each kind the nearer comes first.
    using Nearness = std::pair<int, float>;
    // Ranks behind every real pair, whose first member is 0 or 1, so an atom without a partner
    // accepts any pair within reach.
    const Nearness unmatched{2, Unmatched};
    std::vector<Nearness> nearness(count + 1, unmatched);
    const auto pairing = [&](int i, int j, float d) {
        const AtomRec& mine = current.Atoms[i];
        const AtomRec& theirs = other.Atoms[j];
        const bool same = std::abs(mine.AtomicNumber) == std::abs(theirs.AtomicNumber) && mine.Charge == theirs.Charge;
        // Pairs compare by their first member and then by distance: the same element at 0.08, {0,
        // 0.08}, beats another element at the very same place, {1, 0}.
        return Nearness{same && d <= SameStructureDistance ? 0 : 1, d};
    };
    const auto partnerOf = [&](int j) {
        for (int k = 1; k <= count; ++k)
            if (partner[k] == j)
                return k;
        return 0;
    };
    bool searching = true;
    // The bound on the passes ends the search even if some atom stays without a partner.
    for (int pass = 0; searching && pass <= count * count; ++pass) {
        for (int i = 1; i <= count; ++i) {
            if (partner[i] != 0)
                continue;
            const std::array<float, 3> p = WrappedPosition(current, other, i);
            Nearness best = unmatched;
            int candidate = 0;
            for (int j = 1; j <= count; ++j) {
                const float d = Distance(p, WrappedPosition(other, current, j));
                if (d >= Unmatched)
                    continue;
                const Nearness near = pairing(i, j, d);
                if (near >= best)
                    continue;
                const int holder = partnerOf(j);
                if (holder == 0) {
                    candidate = j;
                    best = near;
                    // Nothing can rank before the same species at distance 0, so the rest of the
                    // list need not be looked at.
                    if (near == Nearness{0, 0})
                        break;
                } else if (near < nearness[holder]) {
                    // A clone atom changes hands only for a strictly nearer atom, so the passes end.
                    candidate = j;
                    best = near;
                    // The holder is released at once, while the scan goes on and may still find
                    // something nearer. It looks for a partner again when this loop or a later
                    // pass reaches it.
                    partner[holder] = 0;
                    nearness[holder] = unmatched;
                }
            }
            if (candidate != 0) {
                partner[i] = candidate;
                nearness[i] = best;
            }
        }
        searching = false;
        for (int i = 1; i <= count; ++i)
            searching = searching || partner[i] == 0;
    }
    return partner;
}

StructureComparison CompareStructures(const Structure& current, const Structure& other)
{
    StructureComparison result;
    const int count = current.AtomCount();
    // Two structures without atoms also count as Different, as there is nothing to pair.
    if (count != other.AtomCount() || count == 0)
        return result;
    const std::vector<int> partner = MatchAtoms(current, other);
    float nearest = Unmatched;
    for (int i = 1; i <= count; ++i)
        nearest = std::min(nearest,
                           Distance(WrappedPosition(current, other, i), WrappedPosition(other, current, partner[i])));
    // One close pair is enough to treat the two as versions of one structure; atoms that moved
    // farther are then reported as changed coordinates.
    if (nearest > SameStructureDistance)
        return result;
    // The six values mean different things in different thermal kinds, so they are compared only
    // when both structures use the same anisotropic kind.
    const bool withAniso =
        current.Header.ThermalKind != ThermalKind::Biso && current.Header.ThermalKind == other.Header.ThermalKind;
    for (int i = 1; i <= count; ++i) {
        const AtomRec& mine = current.Atoms[i];
        const AtomRec& theirs = other.Atoms[partner[i]];
        // The row noted is that of the partner in `other`, not the row `i` of `current`; the two
        // differ once atoms were reordered.
        const auto mark = [&](bool coordinate, float a, float b, float tolerance, int column) {
            if (Differs(coordinate, a, b, tolerance))
                result.Cells.push_back({partner[i], column});
        };
        // Another element on the same site, as in an isotype, is no copy of the atom.
        if (std::abs(mine.AtomicNumber) != std::abs(theirs.AtomicNumber) || mine.Charge != theirs.Charge)
            result.Cells.push_back({partner[i], SpeciesColumn});
        mark(false, mine.Occupancy, theirs.Occupancy, OccupancyTolerance, OccupancyColumn);
        for (int axis = 0; axis < 3; ++axis)
            mark(true, mine.Xyz[axis], theirs.Xyz[axis], CoordinateTolerance, FirstCoordinateColumn + axis);
        if (withAniso)
            for (int k = 0; k < 6; ++k)
                mark(false, mine.Aniso[k], theirs.Aniso[k], AnisoTolerance, FirstAnisoColumn + k);
        mark(false, mine.Biso, theirs.Biso, BisoTolerance, BisoColumn);
    }
    for (int i = 0; i < 3; ++i) {
        // Edges fill places 0 to 2 and angles 3 to 5, each with its own tolerance.
        result.CellChanged.at(i) = std::abs(current.Cell.Lengths.at(i) - other.Cell.Lengths.at(i)) > EdgeTolerance;
        result.CellChanged.at(i + 3) = std::abs(current.Cell.Angles.at(i) - other.Cell.Angles.at(i)) > AngleTolerance;
    }
    result.GroupChanged = current.Cell.SpaceGroup != other.Cell.SpaceGroup;
    const bool cellChanged = std::ranges::any_of(result.CellChanged, [](bool changed) { return changed; });
    result.Verdict =
        result.Cells.empty() && !cellChanged && !result.GroupChanged ? Likeness::Identical : Likeness::Changed;
    return result;
}

} // namespace kelo
