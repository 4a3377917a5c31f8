// Rounding a column of the atom grid to one decimal fewer, and taking the rounding back.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/symmetry/operators.h"

#include <vector>

namespace kelo {

/// What the last rounding replaced: its column (0 for none) and each atom's old value, 0 where it kept its own.
struct AtomRounding {
    int Column = 0;
    std::vector<float> Old; // by atom, from 1
};

struct RoundingOutcome {
    bool Changed = false;
    bool Refused = false; // an atom kept its value, which rounded would have put it on another site
};

/// Rounds the values of a numeric column (occupancy and on) of the atoms `first` to `last` to one decimal fewer than
/// the most that the grid shows among them; values shown without a decimal point, and a column shown with one
/// decimal at most, stay. A coordinate takes along the ones that its site ties to it, unless the atom would change
/// its multiplicity. `undo` then holds the old values.
RoundingOutcome RoundOneDecimalFewer(Structure& structure, const SymmetryOps& ops, int first, int last, int column,
                                     AtomRounding& undo);

/// Puts back the values that the last rounding of `column` replaced in the atoms `first` to `last`. False when the
/// last rounding was of another column or left these atoms alone.
bool UndoRounding(Structure& structure, const SymmetryOps& ops, int first, int last, int column, AtomRounding& undo);

} // namespace kelo
