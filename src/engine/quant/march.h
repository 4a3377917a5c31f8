// Preferred orientation of a phase by the March function: its direction and coefficient, its cell, and the factor
// that brings the strongest corrected line back to 100 %.
#pragma once

#include "engine/structures/symmetry/laueclasses.h"

namespace kelo {

struct FitProfileRec;

struct PhaseOrientation {
    CellRec Cell;
    MarchDirection Direction;
    float Norm = 1;      // 100 over the largest corrected reference intensity of the phase's profiles
    bool Active = false; // the phase has a cell, a coefficient other than 1 and a direction
};

/// Reads the cell of the phase's card; the correction applies when it has a volume of at least 5 cubic angstrom.
PhaseOrientation PhaseMarch(int phase);

/// The reference intensity of a profile's line in per cent of the phase's strongest line, corrected as `march` says.
float RefIntensity(const PhaseOrientation& march, int phase, const FitProfileRec& profile);

} // namespace kelo
