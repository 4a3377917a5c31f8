// Whether a structure is already in the user's database: the record it would duplicate, judged as its structure file
// would read back.
#pragma once

#include "engine/structuredb/gcsdfiles.h"
#include "engine/structures/database/gcsd.h"

#include <QString>

#include <optional>

namespace kelo {

/// The record of a structure already in the database and not marked deleted: equal group and counts of its key, name
/// and formula (in the same case), atom count, displacement kind, and each atom's species and multiplicity; the volume
/// and each atom's position as its structure file gives them back. `except` is a record not to compare.
std::optional<int> FindDuplicateCSD(const QString& gcsdPath, const Structure& structure, const GcsdTexts& texts,
                                    std::optional<int> except = std::nullopt);

} // namespace kelo
