// The check of the calculated ICSD reference patterns: each is calculated again from its entry and compared.
#pragma once

#include "engine/model/cards.h"
#include "engine/model/pattern.h"
#include "engine/structures/database/icsdconversion.h"
#include "engine/structures/icsd/icsdlog.h"

#include <functional>

namespace kelo {

struct IcsdCheckResult {
    int Entries = 0;    // in the ICSD
    int Compared = 0;   // whose two patterns were compared
    int Unreadable = 0; // entries with a reference pattern that could not be read or calculated
    bool Stopped = false;
};

/// An entry as the check takes it up: its reference card, and the card's lines and then the entry's, calculated again,
/// as patterns on one grid.
struct IcsdCheckedEntry {
    const CardEntry* Card = nullptr;
    float Start = 0; // degrees 2-theta, of the first point
    float Step = 0;
    const CountArray* CardPattern = nullptr;
    const CountArray* EntryPattern = nullptr; // none while the entry is still being calculated
    IcsdAgreement Agreement;                  // of the two patterns
};

/// Told of each entry twice: when its card has been taken up, and when the entry's pattern has been compared with it.
using IcsdCheckWatcher = std::function<void(const IcsdCheckedEntry&)>;

/// Whether a calculated reference database of the ICSD is installed, in which the check finds its patterns.
bool HasIcsdPatterns();

/// For every entry of the ICSD that has a calculated reference pattern: reads it, calculates its pattern with the
/// conversion's radiation and settings, simulates both line lists on one grid and logs their agreement. Writes only the
/// log, which it starts afresh, and tells `watcher` of each entry. Throws Error when the ICSD cannot be read.
IcsdCheckResult CheckIcsdPatterns(const IcsdConversion& conversion, const IcsdCheckWatcher& watcher = {});

} // namespace kelo
