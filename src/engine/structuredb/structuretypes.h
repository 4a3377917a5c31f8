// Structure types: structures kept as the pattern of new ones, with their space group, cell, Z and atoms, in a text
// file of the structure-database folder. A type is a Structure whose formula is its identifier and whose reference is
// its note.
#pragma once

#include "engine/model/structure.h"

#include <vector>

namespace kelo {

constexpr int MostStructureTypes = 1000;

/// "Structure.typ", in the structure-database folder when asked.
QString StructureTypeFile(bool withFolder);

/// The types of a file, at most MostStructureTypes: none when it is missing or does not begin with its header line.
/// A type without atoms, without a group or with a cell that cannot be read is left out, as is an atom line that
/// cannot be read. Throws Error.
std::vector<Structure> ReadStructureTypes(const QString& path);

/// Writes the types, or deletes the file when there are none. Throws Error.
void SaveStructureTypes(const QString& path, const std::vector<Structure>& types);

/// "Rock salt - NaCl <cF8 (225), Z=4>".
QString StructureTypeItem(const Structure& type);

/// The structure as a type named `id`.
Structure StructureTypeOf(const Structure& structure, const QString& id);

/// Replaces the structure's atoms, cell, Z and kind of anisotropic values by those of the type, and gives it the
/// type's group. A structure without a formula takes the type's identifier: the part before a "-" as its name, the
/// part after it as its formula.
void ApplyStructureType(Structure& structure, const Structure& type);

} // namespace kelo
