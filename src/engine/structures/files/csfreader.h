// Structures from the program's own crystal structure exchange files.
#pragma once

#include "engine/structures/readstate.h"

namespace kelo {

/// Reads the file into a fresh structure and hands it to the space-group interpretation. Throws Error with a message
/// for a file that is not one or has a line that cannot be read.
StructureRead ReadCsf(const QString& path, const StructRec& options);

/// The same from the text of a file, such as that on the clipboard.
StructureRead ReadCsfText(const QString& text, const StructRec& options);

} // namespace kelo
