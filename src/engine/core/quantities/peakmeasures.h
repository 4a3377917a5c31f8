#pragma once

// How strong a peak of the current pattern is, by the options of the peak list.

#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

namespace kelo {

/// An area in counts, times the step size when areas are normalised to it.
float ScaledArea(int area);

/// With or without its background, as chosen.
int ReportedHeight(const PeakRec& peak);

/// The area or the height, whichever intensities go by.
float PeakAreaOf(const PeakRec& peak);

/// The peak-to-noise ratio by counting statistics: the net height over twice the standard deviation of the height.
float CountESD(int height, int background);

/// Fills in the area, height, centroid and width of a painted area from the counts above its base line.
/// False, and the record unchanged, when nothing rises above that line.
bool MeasurePaint(PaintRec& paint, const Pattern& scan);

/// The crystallite size of a measured painted area by the instrument width, wavelength and shape factor now in use,
/// as the peak list has its sizes; 0 for an area that holds no peak.
int PaintedSize(const PaintRec& paint);

} // namespace kelo
