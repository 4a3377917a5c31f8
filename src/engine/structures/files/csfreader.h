// Structures from the program's own crystal structure exchange files.
#pragma once

#include "engine/structures/readstate.h"

namespace kelo {

/// The largest structure file that is read: one of 999 atoms takes about 100 KB.
constexpr qint64 LargestCsfFile = 16 * 1024 * 1024;

/// Reads the file into a fresh structure and hands it to the space-group interpretation. Throws Error with a message
/// for a file that is not one or has a line that cannot be read.
StructureRead ReadCsf(const QString& path, const StructRec& options);

/// The same from the text of a file, such as that on the clipboard; `source` names where the text came from, the
/// clipboard when empty.
StructureRead ReadCsfText(const QString& text, const StructRec& options, const QString& source = {});

/// The value of a "CELL: " line, "a x b x c <alpha x beta x gamma>", the separators in either case.
bool CsfCellValue(const QString& value, float* lengths, float* angles);

/// The value of an "ATOM: " line, or with `esd` of an "A_SD: " line, in its columns counted from 1 after the tag.
/// A "b=" or "U=" tag, and anisotropic values, set `kind`.
bool CsfAtomValue(bool esd, const QString& value, AtomRec& atom, ThermalKind& kind);

} // namespace kelo
