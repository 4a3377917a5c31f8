// One entry of the ICSD, from either of its forms, as a structure.
#pragma once

#include "engine/structures/readstate.h"

#include <optional>

namespace kelo {

struct IcsdEntry {
    StructureRead Read;
    int EntryYear = 0;         // of the publication, minus 1900; 0 when none was read
    QString EntryFormula;      // the structure formula as the entry has it
    bool NonPositiveB = false; // an isotropic B of 0 or less was met
    bool Complete = false;     // the structure lacks neither group, atoms nor lattice constants
};

/// The entry of collection code `code`, or entry number `entry` when that is 0 or more. None when the index has
/// no such entry (said on the status line). Throws Error when the entry cannot be read. Outside interactive use
/// the findings go to the ICSD entry log.
std::optional<IcsdEntry> ReadIcsdEntry(const QString& icsdPath, int code, int entry, const StructRec& options);

} // namespace kelo
