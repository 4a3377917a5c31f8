#pragma once

// Patterns whose peaks are known exactly.

#include "engine/model/pattern.h"

#include <vector>

namespace kelo {

struct KnownPeak {
    double TwoTheta;
    double Height;
    double Fwhm = 0.12;
};

/// Copper doublets, half Lorentzian, with counting noise, in steps of 0.02 degree unless another is given.
/// The background is 200 counts at 0 degrees and rises by 2 a degree.
Pattern DoubletScan(float from, float to, const std::vector<KnownPeak>& peaks, unsigned seed = 1, float step = 0.02F);

} // namespace kelo
