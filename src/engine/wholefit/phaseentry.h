// A fitted phase as an entry of a user reference file: its calculated lines over the fitting range with the refined
// cell.
#pragma once

#include "engine/refdb/index/referencepattern.h"
#include "engine/wholefit/wpfrun.h"

namespace kelo {

constexpr int MostEntryLines = 999;

/// The lines of phase `phase` within the fitting range, strongest at 1000, at most MostEntryLines of them; its name,
/// formula, RIR, Z, density and refined cell; and as its note the phase's reference, the phase's note and `notes`,
/// those that are not empty, joined by ",".
ReferencePattern PhaseUserEntry(const WPFModel& model, const WPFData& data, const WPFOptions& options, int phase,
                                const QString& notes);

} // namespace kelo
