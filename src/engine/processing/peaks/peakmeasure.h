// Measuring one peak from the counts around its top. Points are counted from 0.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

#include <optional>
#include <span>

namespace kelo {

/// The lowest place on one side of a peak.
struct PeakFoot {
    float Level = 0;  // counts, averaged around that place
    int Distance = 1; // points from the top
};

/// Looks up to `reach` points from the top, and averages over `average` points on both sides of the lowest.
PeakFoot PeakLeftFoot(std::span<const int> counts, int top, int average, int reach);
PeakFoot PeakRightFoot(std::span<const int> counts, int top, int average, int reach);

/// A foot that is more than twice as high as the other stands on a neighbouring peak, and takes the other's level.
/// Levels of a few counts are noise, by `countScale` counts of the pattern to one counted event.
void LimitFootLevels(PeakFoot& left, PeakFoot& right, float countScale = 1);

/// How many counts of the scan stand for one counted event: 1 where its scatter from point to point is that of
/// counting, more where the counts were multiplied after counting. Measured from the median scatter, which the peaks
/// hardly move; a scatter up to half again that of counting is counting. Counts per second of `seconds` each count
/// 1 / `seconds` for an event.
float CountScaleOf(std::span<const int> counts, double seconds);

/// The height, under the top, of the line between the feet.
int FootLineAtTop(PeakFoot left, PeakFoot right);

struct PeakOutline {
    int Top = 0;        // point
    int Background = 0; // counts under the top
    PeakFoot Left;
    PeakFoot Right;
    float CountScale = 1; // counts of the scan to one counted event
};

struct PeakMeasures {
    float TwoTheta = 0; // degrees
    float Area = 0;     // net counts, summed over the points
};

/// `halfWidth` is that of the search filter: it sets how many points the centroid and the parabola take.
PeakMeasures MeasurePeak(const Pattern& scan, const PeakOutline& peak, PeakLocator locator, int halfWidth);

/// The fractional point at which the least-squares parabola through top - halfWidth .. top + halfWidth turns.
std::optional<double> ParabolaVertex(std::span<const int> counts, int top, int halfWidth);

} // namespace kelo
