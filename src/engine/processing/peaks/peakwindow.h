#pragma once

// The stretch of a pattern that belongs to one peak: from the lowest counts on one side to those on the other.

#include "engine/model/pattern.h"

namespace kelo {

struct PeakWindow {
    float From = 0; // degrees, data angles
    float To = 0;
    int LeftBase = 0; // the lowest counts on each side
    int RightBase = 0;
    int Top = 0; // the largest count within two points of the centre
};

/// Looks up to `span` degrees to each side of `centre`. The scan must have points.
PeakWindow FindPeakWindow(const Pattern& scan, float centre, float span);

} // namespace kelo
