// The check of the calculated ICSD reference patterns: each is calculated again from its entry and compared.
#pragma once

#include "engine/structures/database/icsdconversion.h"

namespace kelo {

struct IcsdCheckResult {
    int Entries = 0;    // in the ICSD
    int Compared = 0;   // whose two patterns were compared
    int Unreadable = 0; // entries with a reference pattern that could not be read or calculated
    bool Stopped = false;
};

/// Whether a calculated reference database of the ICSD is installed, in which the check finds its patterns.
bool HasIcsdPatterns();

/// For every entry of the ICSD that has a calculated reference pattern: reads it, calculates its pattern with the
/// conversion's radiation and settings, simulates both line lists on one grid and logs their agreement. Writes only the
/// log, which it starts afresh. Throws Error when the ICSD cannot be read.
IcsdCheckResult CheckIcsdPatterns(const IcsdConversion& conversion);

} // namespace kelo
