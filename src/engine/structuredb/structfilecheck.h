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

/// Says so where a structure read from a record of the user's database differs from its structure file.
void TellStructFileDisagreement(const QString& gcsdPath, const GcsdEntry& entry, const GcsdRecord& record);

} // namespace kelo
