#pragma once

// The part of a pattern that is due to one phase.

#include "numlib/searchmatch/evidence.h"

#include <span>
#include <vector>

namespace kelo::Sm {

struct Stick {
    double TwoTheta = 0; // degrees
    double Height = 0;   // the pattern's tallest peak is 1
};

// For each point, the counts above the background that the phase's lines account for. A line may be somewhat stronger
// and wider than its stick says, so that a peak which is the phase's alone goes entirely.
std::vector<double> ShareOfPhase(const Pattern& pattern, std::span<const Stick> sticks);

} // namespace kelo::Sm
