// The curve through the background points. The functions without arguments work on the current pattern: after a
// change of BackgroundPoints call FitBackgroundPoints, then CalcBackgroundCurve.
#pragma once

#include "engine/model/background.h"

#include <optional>
#include <span>
#include <utility>

namespace kelo {

/// Whether there are enough points for the chosen function. Otherwise the curve means nothing.
bool HasBackground(const BackSetRec& settings, const NumberedList<BackgroundPoint>& points);
bool HasBackground();

/// Leaves a polynomial in settings.PolyCoef, or a spline in the points. `step` is the scan's.
void FitBackgroundPoints(BackSetRec& settings, NumberedList<BackgroundPoint>& points, float step);
void FitBackgroundPoints();

/// The fitted function at every point of the scan, lowered by the settings' DownShift. A spline stays below `ceiling`.
CountArray CalcBackgroundCurve(const BackSetRec& settings, const NumberedList<BackgroundPoint>& points,
                               const Pattern& scan, int ceiling);
void CalcBackgroundCurve();

/// Leaves the current pattern without points and curve, and notifies.
void ClearBackground();

/// Keeps the curve that a removal took from the current pattern's counts: the noise of the counts that are left is
/// that of the counts before, which a smoothing after the removal lessens but does not remove.
void KeepRemovedBackground(CountArray curve);

/// The curve that the removals took from the current pattern, a second one added to the first, while its counts are
/// still net of it; else empty.
std::span<const int> RemovedBackground();

/// The same of an overlaid scan, as it took it along when another pattern was swapped in for it.
std::span<const int> OverlaidRemovedBackground(const Pattern& scan);

/// Sampling, fit and curve in one; empty when too few points are found.
CountArray AutoBackground(BackSetRec settings, const Pattern& scan);

/// The widest stretch, first and last angle, over which the curve stands above the counts beyond their noise: a curve
/// through points on the flanks of peaks bridges the valley between them, and a removal would take counts that the
/// pattern does not hold there. None for a curve under the counts.
std::optional<std::pair<float, float>> CurveAboveCounts(const Pattern& scan, std::span<const int> curve);

/// Sets BackSet's NetArea and AreaRatio for a range, by default BackSet's own.
void NetAreaRatio(float from, float to);
void NetAreaRatio();

} // namespace kelo
