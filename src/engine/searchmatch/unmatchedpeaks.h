#pragma once

// The peaks that the checked hits leave unexplained, and the windows around peaks in which to look or search again.

#include "engine/processing/peaks/paints.h"

#include <span>
#include <vector>

namespace kelo {

struct UnmatchedPeak {
    float TwoTheta = 0; // degrees, data angle
    float Percent = 0;  // of the highest peak
};

/// At most 32 clear peaks of the current pattern on which no line of a checked hit lies, nor of an overlay that the
/// results window shows.
std::vector<UnmatchedPeak> UnmatchedPeaks();

/// Makes that window the view.
void ZoomToRange(float width, float centre);

/// While the whole pattern is in view: paints these peaks and no others, and makes them the focus of the next search.
void SearchSelectedPeaks(std::span<const UnmatchedPeak> peaks);

} // namespace kelo
