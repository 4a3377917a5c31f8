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

/// The shown phases without an RIR, where more than one is shown: a fit then weighs none of the shown phases, nor do
/// their weights give their scales, so that the weight fractions that the overlays keep are not of their scales.
std::vector<const OverlayRec*> PhasesLeftUnweighed();
/// Whether the weight fraction that the overlay keeps is one of its scale, which the scales gave or which gave them, or
/// one computed from its measured lines: not where a shown phase is left unweighed, but for one computed.
bool WeightIsOfScale(const OverlayRec& overlay);
/// Whether a phase of several has a weight fraction to show for its scale.
bool HasWeightOfScale(const OverlayRec& overlay);

} // namespace kelo
