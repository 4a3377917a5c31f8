#pragma once

// The current pattern and the user's parameters, in the terms of the search kernels.

#include "engine/core/messages.h"
#include "engine/model/searchmatch.h"
#include "numlib/searchmatch/evidence.h"
#include "numlib/searchmatch/options.h"

namespace kelo {

/// The smallest spacing that a search looks at, in angstrom: that of 85 degrees with copper radiation.
constexpr double SmallestSearchD = 1.14;

/// The angle of that spacing at the wavelength in use.
int SearchUpperTwoTheta();

/// Whether the zoom pane shows only part of the current pattern.
bool IsZoomedIn();

/// Sets SMParams.SMInputMode: painted peaks if there are any, else the zoom window if it shows only part of the
/// pattern, else the user's choice of major, minor or trace phases.
void PickSMInput();

/// Yes, No or Cancel. The search itself works with the background or without it.
Answer AskRemoveBackground();

/// The searchable part of the current pattern, at its shown angles: its counts as measured, when the removal of the
/// background made the current ones, and the smoothing that made those counts.
Sm::Pattern SearchPattern();

/// The same with other counts, one for each point of the current pattern, which hold K-alpha-2 as `ka2` says. The
/// first are what is left of the current counts, smoothed as they are; the others are as measured.
Sm::Pattern SearchPattern(std::span<const int> counts);
Sm::Pattern SearchPattern(std::span<const int> counts, bool ka2);

/// Degrees 2-theta: how far a hit's line may lie from the peak that it explains, a step more than the error window,
/// for the error of the peak's own position.
float MatchTolerance(const SMParamsRec& params);

Sm::Options SearchOptions(const SMParamsRec& params);

} // namespace kelo
