// The two tips that a refinement of the current pattern may give before it starts: a coarser step that would make
// it faster, and a background too high to fit well. Each is given once for a pattern.
#pragma once

#include "engine/wholefit/wpfrun.h"

#include <optional>

namespace kelo {

/// The multiple of the step nearest to 0.02 degree, when the step is finer, that multiple coarser and the fitted
/// range longer than 4001 steps; with a polynomial background only.
std::optional<double> SuggestedStep(const WPFGlobalRec& global, const WPFData& data);

/// Whether the polynomial background, averaged over every fifth point of the pattern, exceeds 2000 counts.
bool HighBackground(const WPFModel& model, const WPFData& data);

/// The tips for the current pattern and model, each once for a pattern: with `ask` as questions (a coarser step
/// resamples the scans; the background tip can be cancelled), otherwise as lines of `log`. False when the user
/// cancelled the refinement.
bool OfferRefinementTips(bool ask, QStringList& log);

/// A new pattern gets the tips again.
void ForgetRefinementTips();

} // namespace kelo
