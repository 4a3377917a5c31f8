/*
 * Defines the lattice options and peak table as one settings record.
 */
#include "engine/model/latticeset.h"

#include "engine/model/globals.h"

namespace kelo {

LatticeRec LatticeSet;
const SettingsData resetLatticeSet{LatticeSet};

} // namespace kelo
