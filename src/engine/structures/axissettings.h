// The equivalent descriptions of a structure: permuted axes, a rhombohedral lattice on rhombohedral or on one of the
// two hexagonal cells, and the two origin choices of a space group. Each conversion changes the cell, the atoms and
// the structure's entry of the space-group table together.
#pragma once

#include "engine/model/structure.h"

#include <QString>

#include <optional>

namespace kelo {

/// Permutes cell, coordinates and, with `withAniso`, the displacement values by an axis-setting code (1 to 5 and
/// their negatives undo). The cell's AxisSetting is left at the code that restores the structure.
void SwapSetting(Structure& structure, int code, bool withAniso);

/// The position (0 x, 1 y, 2 z) that axis `axis` takes when SwapSetting permutes by `code`: a value by the structure's
/// own x is one by the standard z after code 1. Any other axis is returned as it is.
int RemapAxis(int code, int axis);

/// "abc -> bca" for code 1 to "abc -> cba" for code 5: the new order of the axes.
QString AxisOrderText(int code);

/// How a rhombohedral lattice is described, in the order of the table entries of its group.
enum class RhombohedralCell {
    Rhombohedral = 0,
    Obverse = 1, // hexagonal axes, centring 1/3, 2/3, 2/3
    Reverse = 2, // hexagonal axes, centring 2/3, 1/3, 2/3
};

/// The description that a table entry stands for, by its entry code.
RhombohedralCell CellDescriptionOf(int entry);

/// Whether converting between the two descriptions turns anisotropic values into B: one of them is rhombohedral.
bool ConversionDropsAniso(RhombohedralCell from, RhombohedralCell to);

/// Moves the structure to another description of its rhombohedral group: cell, Z, every atom and the table entry.
/// Anisotropic values follow the 60-degree turn between the hexagonal cells; across a rhombohedral cell they are
/// dropped and ThermalKind becomes isotropic.
void ConvertRhombohedralCell(Structure& structure, RhombohedralCell to);

/// Whether the entry's group has a second origin choice.
bool HasSecondOrigin(int entry);

/// The entry of the group's other origin choice in the same axis setting, preferring the one written with the
/// same symbol; none when the group has one origin.
std::optional<int> OtherOriginEntry(int entry);

} // namespace kelo
