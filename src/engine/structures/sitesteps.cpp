/*
 * Steps cell edges, cell angles, March coefficients and atom parameters up or down by a key press,
 * within limits. The stepping helpers return a new value, or nothing when the key has no effect,
 * and leave storing it to their caller. For an atom, StepAtomParameter picks the rule by column,
 * stores the value and carries it on: a coordinate moves the coordinates that the site ties to it,
 * and an occupancy is balanced by the other atoms on the same position.
 */
#include "engine/structures/sitesteps.h"

#include <algorithm>
#include <utility>

namespace kelo {

namespace {

constexpr float MarchStep = 0.005F;
constexpr float MostOccupancy = 2;

// The last step is cut to the limit: 9.8 with an increment of 0.5 and a limit of 10 gives 10. At
// the limit, or without a key, there is no value.
std::optional<float> Bounded(float value, StepKey key, float increment, float low, float high)
{
    if (key == StepKey::Down && value > low)
        return std::max(value - increment, low);
    if (key == StepKey::Up && value < high)
        return std::min(value + increment, high);
    return std::nullopt;
}

void TieFromX(AtomRec& atom, const SiteTies& ties)
{
    const float x = atom.Xyz[0];
    // The code gives the sign and factor of x in y: with -1, an offset of 0.5 and x = 0.2, y
    // becomes 0.3; with -2 and no offset, y becomes 0.4.
    switch (ties.Y) {
    case 1:
        atom.Xyz[1] = ties.OffY + x;
        break;
    case -1:
        atom.Xyz[1] = ties.OffY - x;
        break;
    case -2:
        atom.Xyz[1] = ties.OffY + 2 * x;
        break;
    default:
        break;
    }
    if (ties.Z == 1)
        atom.Xyz[2] = ties.OffZ + x;
    else if (ties.Z == -1)
        atom.Xyz[2] = ties.OffZ - x;
}

bool OnBodyDiagonal(const SiteTies& ties)
{
    return ties.Y == 1 && ties.Z == 1;
}

// Solves the same relations backwards for x, so y = 0.4 under code -2 with no offset gives x =
// 0.2. Codes 2 and -2 of Z tie z to y directly instead of to x.
void TieFromY(AtomRec& atom, const SiteTies& ties)
{
    const float y = atom.Xyz[1];
    if (ties.X == 1) {
        if (ties.Y == 1)
            atom.Xyz[0] = y - ties.OffY;
        else if (ties.Y == -1)
            atom.Xyz[0] = ties.OffY - y;
        else if (ties.Y == -2)
            atom.Xyz[0] = (y - ties.OffY) / 2;
    }
    if (ties.Z == 2)
        atom.Xyz[2] = ties.OffZ + y;
    else if (ties.Z == -2)
        atom.Xyz[2] = ties.OffZ - y;
    else if (OnBodyDiagonal(ties))
        atom.Xyz[2] = y;
}

void TieFromZ(AtomRec& atom, const SiteTies& ties)
{
    const float z = atom.Xyz[2];
    if (ties.Z == 1)
        atom.Xyz[0] = z - ties.OffZ;
    else if (ties.Z == -1)
        atom.Xyz[0] = ties.OffZ - z;
    if (ties.Z == 2)
        atom.Xyz[1] = z - ties.OffZ;
    else if (ties.Z == -2)
        atom.Xyz[1] = ties.OffZ - z;
    else if (OnBodyDiagonal(ties))
        atom.Xyz[1] = z;
}

std::optional<float> StepCoordinate(float value, StepKey key, float increment)
{
    if (key == StepKey::Up && value < 1) {
        // A coordinate that reaches a whole cell starts again at 0: 0.995 plus 0.01 gives 0, not
        // 1.005.
        const float stepped = value + increment;
        return stepped >= 1 ? 0 : stepped;
    }
    if (key == StepKey::Down && value > -1) {
        const float stepped = value - increment;
        return stepped <= -1 ? 0 : stepped;
    }
    return std::nullopt;
}

/// How far the occupancy of `atom` may go: 0 to 2, and no further than lets every other atom on its site, which
/// takes up the difference, stay within 0 to 2 as well.
std::pair<float, float> OccupancyBounds(const Structure& structure, int atom)
{
    const AtomRec& stepped = structure.Atoms[atom];
    float low = 0;
    float high = MostOccupancy;
    for (int other = 1; other <= structure.AtomCount(); ++other) {
        const AtomRec& partner = structure.Atoms[other];
        // Atoms share a site only if their three coordinates are exactly equal; there is no
        // tolerance.
        if (other == atom || partner.Xyz != stepped.Xyz)
            continue;
        // With 0.6 here and 0.4 on the partner, the upper bound is 1.0, where the partner reaches
        // 0. With 1.8 on the partner the lower bound is 0.4, where the partner reaches 2.
        high = std::min(high, stepped.Occupancy + partner.Occupancy);
        low = std::max(low, stepped.Occupancy - (MostOccupancy - partner.Occupancy));
    }
    return {low, high};
}

} // namespace

std::optional<float> StepCellEdge(float value, StepKey key, float increment)
{
    return Bounded(value, key, increment, 2, 1000);
}

std::optional<float> StepCellAngle(float value, StepKey key, float increment)
{
    return Bounded(value, key, increment, 10, 170);
}

std::optional<float> StepMarchCoefficient(float value, StepKey key)
{
    // Not clamped: the last step may end a little beyond the bound.
    if (key == StepKey::Up && value < 1.9F)
        return value + MarchStep;
    if (key == StepKey::Down && value > 0.1F)
        return value - MarchStep;
    return std::nullopt;
}

void ShareOccupancy(Structure& structure, int atom, float value)
{
    AtomRec& stepped = structure.Atoms[atom];
    // Taken before the new value is stored. Going from 0.6 to 0.5 adds 0.1 to each partner.
    const float difference = stepped.Occupancy - value;
    for (int other = 1; other <= structure.AtomCount(); ++other)
        if (other != atom && structure.Atoms[other].Xyz == stepped.Xyz) {
            // The step's bounds keep it within 0 to 2; the clamp takes off the rounding of the difference.
            float& occupancy = structure.Atoms[other].Occupancy;
            occupancy = std::clamp(occupancy + difference, 0.0F, MostOccupancy);
        }
    stepped.Occupancy = value;
}

void TieFromCoordinate(AtomRec& atom, int axis, const SiteTies& ties)
{
    if (axis == 0)
        TieFromX(atom, ties);
    else if (axis == 1)
        TieFromY(atom, ties);
    else
        TieFromZ(atom, ties);
}

bool StepAtomParameter(Structure& structure, int atom, int column, StepKey key, const StepIncrements& increments,
                       const SiteTies& ties)
{
    AtomRec& record = structure.Atoms[atom];
    const auto increment = [&](StepKind kind) { return increments[static_cast<int>(kind)]; };
    if (column == OccupancyColumn) {
        const auto [low, high] = OccupancyBounds(structure, atom);
        // Without a key the value stays as it is but still passes through the sharing, or the ties
        // for a coordinate, so that dependent values are brought in line.
        const std::optional<float> value =
            key == StepKey::None ? record.Occupancy
                                 : Bounded(record.Occupancy, key, increment(StepKind::Occupancy), low, high);
        if (!value)
            return false;
        ShareOccupancy(structure, atom, *value);
        return true;
    }
    if (column >= FirstCoordinateColumn && column < BisoColumn) {
        const int axis = column - FirstCoordinateColumn;
        const std::optional<float> value = key == StepKey::None
                                               ? record.Xyz[axis]
                                               : StepCoordinate(record.Xyz[axis], key, increment(StepKind::Coordinate));
        if (!value)
            return false;
        record.Xyz[axis] = *value;
        TieFromCoordinate(record, axis, ties);
        return true;
    }
    if (column == BisoColumn) {
        // A key at a limit, or no key, still counts as a change.
        if (const std::optional<float> value = Bounded(record.Biso, key, increment(StepKind::B), 0, 10)) {
            record.Biso = *value;
            record.BisoGiven = true;
        }
        return true;
    }
    // A column outside these has no stepping rule and counts as unchanged.
    return false;
}

} // namespace kelo
