// The anomalous dispersion f' and f'' of the atoms at the current wavelength.
#pragma once

#include "engine/model/structure.h"

namespace kelo {

/// Sets FPrime and FDoublePrime of atom `atom` (1 to the atom count), or of every atom for any other number, from the
/// shipped curves at the energy of `wavelength` (angstrom). Atoms of an element met before copy its values. A missing
/// file is said on the status line; a damaged one in a message, and the atoms not yet treated keep their values.
void ReadScatFactors(Structure& structure, float wavelength, int atom = 0);

/// The same at the wavelength of the anode in use.
void ReadScatFactors(Structure& structure, int atom = 0);

} // namespace kelo
