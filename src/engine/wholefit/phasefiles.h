// The structures of a file that is dropped on the fitting window, each of which becomes a phase.
#pragma once

#include "engine/structures/readstate.h"

#include <QString>

#include <vector>

namespace kelo {

/// Every structure of a structure file, in its order: each data block with atoms of a CIF file, each entry of an
/// ICSD text export, the one structure of another kind; none for a kind without a reader. A structure without a name
/// takes that of the file. Each takes the calculation options of `options`, and the multiplicities and occupancies of
/// its sites, as the structure window reads a file, with what the read said of it. Throws Error with a message for a
/// file that cannot be read.
std::vector<StructureRead> ReadPhaseStructures(const QString& path, const StructRec& options);

} // namespace kelo
