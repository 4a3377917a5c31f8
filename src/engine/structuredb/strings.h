#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText InvalidGcsd{49197, "Invalid GCSD File! [%1]"};
constexpr ResText GcsdExists{49198, "File Already Exists with Given Name! [%1]"};
constexpr ResText StructureAlreadyInDatabase{49199, "Structure Already in Database"};
constexpr ResText Add{925, "&Add"};
constexpr ResText Update{40515, "&Update"};
constexpr ResText Deleted{3535, "Deleted"};
constexpr ResText Undeleted{49200, "Undeleted"};
constexpr ResText RenumberedFrom{49201, "Renumber CSD# = %1"};
constexpr ResText DatabaseCompacted{49202, "Database Compacted"};
constexpr ResText UnableToMerge{49203, "Unable to Merge GCSD - %1"};
constexpr ResText TooManyEntries{49204, "Too Many Entries!"};

} // namespace kelo::Str
