// The window where the current structure is given its space group or a structure type.
#pragma once

#include "engine/core/command.h"

namespace kelo {

/// What the space-group window did to the current structure.
enum class SpaceGroupPick {
    None = 0,          ///< Cancelled.
    SpaceGroup = 1,    ///< A space group was chosen.
    StructureType = 2, ///< A structure type gave the atoms, cell and group.
};

namespace Command {
inline Query<SpaceGroupPick> PickSpaceGroup{"PickSpaceGroup"};
} // namespace Command

} // namespace kelo
