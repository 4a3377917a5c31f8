// Fast simulation: nudging one parameter of the structure by a fixed increment, within bounds, keeping the
// coordinates that the atom's special position ties together.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/atomcolumns.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/positions.h"

#include <array>
#include <optional>

namespace kelo {

/// The cell as the structure was last shown: fast simulation goes back to it.
inline CellRec StepResetCell;

/// Makes the structure's cell as it now stands the one that fast simulation goes back to: when it is shown, and after
/// a command that describes it by another cell.
inline void RememberCell(const Structure& structure)
{
    StepResetCell = structure.Cell;
}

/// Which way a step goes; None recalculates only.
enum class StepKey { None, Up, Down };

/// The increments of fast simulation, in the order of the window's fields.
enum class StepKind { Edge = 0, Angle = 1, Coordinate = 2, Occupancy = 3, B = 4 };

/// The stepped value, or none when it may not move that way. Edges stay within 2 and 1000 angstrom, angles within
/// 10 and 170 degrees.
std::optional<float> StepCellEdge(float value, StepKey key, float increment);
std::optional<float> StepCellAngle(float value, StepKey key, float increment);

/// A March coefficient moves by 0.005 while it lies within 0.1 and 1.9.
std::optional<float> StepMarchCoefficient(float value, StepKey key);

/// Steps a parameter of an atom; the key None changes nothing but counts as a change. A coordinate that reaches 1
/// or -1 becomes 0, and the coordinates tied to it follow; an occupancy shares its change with the atoms on the same
/// position. False when nothing could change.
bool StepAtomParameter(Structure& structure, int atom, int column, StepKey key, const StepIncrements& increments,
                       const SiteTies& ties);

/// The occupancy of `atom` becomes `value`; every other atom at exactly the same position takes up the difference.
void ShareOccupancy(Structure& structure, int atom, float value);

/// Sets the coordinates that follow from the one that changed (0 x, 1 y, 2 z), which the atom already holds.
void TieFromCoordinate(AtomRec& atom, int axis, const SiteTies& ties);

} // namespace kelo
