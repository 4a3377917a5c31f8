#pragma once

// The curves of the profile fit of one scan.

#include "engine/graphics/plot/plot.h"
#include "numlib/fit/fitrecords.h"

#include <span>

namespace kelo {

struct ScanFit {
    int Scan = 1;
    FitSetupRec Setup; // with that scan's background, and with what is to be drawn
    std::span<const FitProfileRec> Profiles;
    bool PhaseColors = false; // a profile that is matched to an overlay takes its colour
};

/// The profiles, their sum, their background and the difference, as far as the set-up asks for each.
void PlotFit(const Plot& plot, const ScanFit& fit);

} // namespace kelo
