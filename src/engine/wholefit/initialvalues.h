// The initialisation commands of whole pattern fitting: parameter groups back to their starting values.
#pragma once

#include "engine/model/wholefit.h"
#include "engine/wholefit/phaseprofile.h"

namespace kelo {

/// The groups, by the entries of the "&Initialize" menu that reset parameters.
enum class WPFInit {
    Lattice = 5,     // "&Lattice Parameters": each phase's cell constants back to their starting values
    Scales = 6,      // "Overall &Scale Factors": set to 0, so that the next synthesis estimates them afresh
    OverallB = 7,    // "Overall Isotropic &B's"
    Absorption = 8,  // "&Absorption Parameters": the thin-specimen term
    Orientation = 9, // "&Orientation Parameters": both March coefficients to 1, random orientation
};

void InitializeParams(WPFModel& model, WPFInit group);

/// Phase i: its lattice constants, overall B, thickness and March coefficients back to their starting values, its
/// widths and individual lines as for a new phase (following `curve` where one is given), its atoms to their
/// starting values with none refined (from round 4), and its scale to 0.
void ResetPhase(WPFModel& model, int phase, const InstrumentProfile* curve = nullptr);

/// Every ESD of the model, weights' included, back to none: they were of the pattern that the model was refined
/// against. The values stay, to start the next refinement from.
void ForgetEsds(WPFModel& model);

} // namespace kelo
