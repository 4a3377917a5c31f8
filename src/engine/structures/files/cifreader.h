// Crystal structures from CIF files.
#pragma once

#include "engine/structures/readstate.h"

#include <vector>

namespace kelo {

/// Reads the first data block that holds atoms, with the publication items of the blocks before it, and hands the
/// structure to the space-group interpretation. Throws Error with a message for a file that cannot be read.
StructureRead ReadCif(const QString& path, const StructRec& options);

/// The same from the text of a file.
StructureRead ReadCifText(const QString& text, const StructRec& options);

/// Every structure of the file: one for each data block that holds atoms, in their order.
std::vector<StructureRead> ReadCifStructures(const QString& path, const StructRec& options);

} // namespace kelo
