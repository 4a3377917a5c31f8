// The log of the checks of converted ICSD entries, with the count of each kind of finding.
#pragma once

#include "engine/structures/readstate.h"
#include "platform/restext.h"

#include <array>
#include <optional>

namespace kelo {

/// The counters of the findings of the run in progress.
inline std::array<int, 12> IcsdCheckCounts{};

/// "ICSD-ALL" and "ICSD-MIN", followed by the suffix.
QString IcsdAllName(const QString& suffix);
QString IcsdMinName(const QString& suffix);

QString IcsdLogPath();

/// The agreement of a calculated pattern with the measured one: 100 R and 100 Rexp; none when it could not be had.
struct IcsdAgreement {
    std::optional<std::pair<double, double>> Factors;
    bool EnoughPoints = false; // the pattern has more than 100 points
};

/// `entry` above 0: one line for the entry of that collection code, with the finding `code` (and `extra` for a change
/// of displacement kind, a missing formula atom or the sites of an entry with more than a structure holds), counted;
/// `agreement` for the line of the calculated pattern's agreement. 0 starts a run; below 0 ends a run of minus that
/// many entries with the counts. Never fails.
void LogIcsdEntry(int entry, ResText code, int extra, const StructureReadState& state, const StructRec& header,
                  const IcsdAgreement& agreement = {});

} // namespace kelo
