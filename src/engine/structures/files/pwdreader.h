// Structures from PWD structure files: eight header lines of fixed columns, then the atoms.
#pragma once

#include "engine/structures/readstate.h"

namespace kelo {

/// Reads the file into a fresh structure and hands it to the space-group interpretation. Throws Error for a file
/// that ends before its atoms or names an atom type beyond its list.
StructureRead ReadPwd(const QString& path, const StructRec& options);

/// The same from the text of a file.
StructureRead ReadPwdText(const QString& text, const StructRec& options);

} // namespace kelo
