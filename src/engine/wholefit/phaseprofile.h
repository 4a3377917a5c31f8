// The widths of a phase back to their defaults.
#pragma once

#include "engine/model/wholefit.h"

namespace kelo {

/// The width terms of phase `phase` back to the default FWHM (f0 only), with f0 and f1 refined from rounds 2 and 3;
/// its individual widths back to that FWHM, none in use, and no individual intensities, those of its reference lines
/// forgotten.
void InitPhaseProfile(WPFModel& model, int phase);

} // namespace kelo
