// Whether the pattern shows enough peaks for the phase parameters that are to be refined.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/wholefit.h"

namespace kelo {

/// The peaks that the peak search finds in the fitting range of `scan`, at most 501.
int ObservablePeaks(const WPFGlobalRec& global, const Pattern& scan);

/// Whether the phase parameters to be refined (without the background, amorphous, scan, shape and width terms)
/// outnumber the peaks of the fitting range; never while no phase but the internal standard takes part.
bool ParamsExceedPeaks(const WPFModel& model, const Pattern& scan);

} // namespace kelo
