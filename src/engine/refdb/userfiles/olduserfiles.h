#pragma once

#include "engine/refdb/index/referencepattern.h"

namespace kelo {

struct OldUserfile {
    std::vector<ReferencePattern> Patterns;
    int LeftOut = 0; ///< The entries of the file that are not among them.
    /// The entries of its directory beyond those that its other files give, which are not read.
    int BeyondParts = 0;
};

/// The cards of a user file of Kelo 3, 4 or 5; `path` is any one of its files. An entry that only refers to a
/// reference card is taken from the installed databases. Those that they lack, and those that search/match could not
/// find, are left out and counted. Throws Error.
OldUserfile ReadOldUserfile(const QString& path, int version);

} // namespace kelo
