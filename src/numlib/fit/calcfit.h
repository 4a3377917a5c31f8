#pragma once

// What can be done with profiles without refining them. A profile below 2 net counts counts for nothing.

#include "numlib/fit/fitdata.h"
#include "numlib/maths/doubt.h"
#include "numlib/simulate/scaling.h"

#include <span>
#include <vector>

namespace kelo {

/// Whether a profile stands high enough above its background to have an area.
bool Contributes(const FitProfileRec& profile);

/// Evaluates the profiles of the fit range over its background: sets RValue and their AreaCounts (of K-alpha-1), and
/// returns the calculated counts from FirstPoint to LastPoint.
std::vector<double> CalcFit(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data);

/// What the profiles of the fit range over their background miss of its counts beyond counting noise, every point
/// weighed as the fit weighs it.
MissedSignal MissedCounts(const FitSetupRec& setup, std::span<const FitProfileRec> profiles, const FitData& data);

/// The scan's counts, with those of the fit range replaced by the calculated ones plus noise of the set-up's
/// NoiseFactor. Sets what CalcFit sets.
std::vector<int> ReplaceByFit(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data,
                              const UniformSource& random);

enum class StrippedLines { Ka1, Ka2, Both };

/// The scan's counts less the profiles, wherever in the scan those lie; no count falls below 0.
std::vector<int> StripProfiles(std::span<const FitProfileRec> profiles, StrippedLines lines, const FitData& data);

} // namespace kelo
