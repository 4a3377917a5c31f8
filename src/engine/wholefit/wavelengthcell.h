// The wavelength of the user's anode corrected from a refined lattice constant whose true value the user knows.
#pragma once

#include "engine/model/wholefit.h"

#include <optional>

namespace kelo {

/// The lattice constant that is compared: c of a hexagonal cell, else a.
int ComparedLatticeConstant(const WPFPhase& phase);

/// Whether the phase's cell can correct the wavelength: a cubic, hexagonal, tetragonal or orthorhombic cell whose
/// first constant has a start and has been refined.
bool CorrectsWavelength(const WPFPhase& phase);

/// The factor by which the wavelength and every phase's a, b and c grow for the compared constant to become
/// `trueValue`, which is then done; nothing, and no change, for a value that is not above 1, not below five times
/// the refined one, or equal to it.
std::optional<double> ScaleToTrueLattice(WPFModel& model, int phase, double trueValue);

} // namespace kelo
