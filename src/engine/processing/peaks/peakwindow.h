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

/// How far the edge of a peak goes on.
enum class EdgeRule {
    /// To the farthest point whose count is, within the noise, as low as the one before it.
    Creeping,
    /// To the farthest point whose count is, within a twentieth, as low as any before it: it does not creep up a slope
    /// point by point, and so lies as far out at a finer step, and, as a share of the counts, as far out however long
    /// they were counted.
    Steady,
};

struct PeakEdge {
    int Distance; // points from the centre
    int Base;     // the count there
};

/// Looks from point `centre` up to `reach` points in `direction` (-1 or 1), at least a fifth of it; a count above the
/// centre's past half the reach ends the search.
PeakEdge FindPeakEdge(const Pattern& scan, int centre, int reach, int direction, EdgeRule rule);

/// Looks up to `span` degrees to each side of `centre`, with creeping edges. The scan must have points.
PeakWindow FindPeakWindow(const Pattern& scan, float centre, float span);

} // namespace kelo
