#pragma once

// The shown reference overlays as the phases of a simulation, and their scales as weight fractions.

#include "engine/model/overlays.h"
#include "engine/simulation/simulator.h"

namespace kelo {

/// The lines strictly inside the range.
SimPhase PhaseOfOverlay(const OverlayRec& overlay, float from, float to);

std::vector<OverlayRec*> ShownOverlays();

// By the reference intensity ratios (F. H. Chung, J. Appl. Cryst. 7 (1974) 519). Each needs two phases or more, all
// with an RIR, and otherwise changes nothing. `step` is that of the simulated pattern.
void WeightsFromScales(float step);
/// The largest scale becomes 1. Every phase needs a weight too.
void ScalesFromWeights(float step);

} // namespace kelo
