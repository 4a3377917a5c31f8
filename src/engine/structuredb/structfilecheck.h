// The structure file that a database keeps for each of its structures holds the cell, the group and the atoms a second
// time: a record whose figures differ from it has been damaged, or the file has been changed.
#pragma once

#include "engine/structures/database/gcsd.h"

#include <optional>

namespace kelo {

/// What to tell where the structure file of a record of the user's database differs from the record in its cell, its
/// space group, or the count or positions of its atoms; nothing where they agree or there is no such file.
std::optional<QString> StructFileDisagreement(const QString& gcsdPath, const GcsdEntry& entry,
                                              const GcsdRecord& record);

/// A record of a database, as every reader of the database takes it. One that an earlier build of the program stored
/// with a figure within 1e-18 of 0 but 0 or a charge beyond the electrons of its element, which this one does not
/// store, is read with the figure as 0 and the charge as it is where its structure file is there and agrees with it;
/// otherwise it is damaged. Throws Error.
GcsdRecord ReadStoredStructure(const QString& gcsdPath, const GcsdEntry& entry);

/// Says so where a structure read from a record of the user's database differs from its structure file.
void TellStructFileDisagreement(const QString& gcsdPath, const GcsdEntry& entry, const GcsdRecord& record);

} // namespace kelo
