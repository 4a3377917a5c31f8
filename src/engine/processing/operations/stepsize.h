// Putting the loaded scans on points of another spacing.
#pragma once

#include "engine/model/pattern.h"

namespace kelo {

/// Whether `step` is twice or more times `oldStep`.
bool IsStepMultiple(float step, float oldStep);

enum class Binning { Sum, Average };

/// For a multiple of the scan's step. With `overlapping`, each bin also takes the first point of the next. Returns the
/// number of counts that a bin adds up, 1 where they are averaged.
int BinScanPoints(Pattern& scan, float step, Binning binning, bool overlapping);

void InterpolateScan(Pattern& scan, float step);

/// The number of points that the longest loaded scan would have.
int MaxPointsForStep(float step);

/// All loaded scans; asks for each that can be binned whether to average. The undo copy is lost. Returns false, with
/// nothing changed and the reason in the status line, where the answers would leave a scan one point.
bool ResampleScans(float step);

/// Asks for the step. Returns whether the scans were resampled.
bool ChangeStepSize();

} // namespace kelo
