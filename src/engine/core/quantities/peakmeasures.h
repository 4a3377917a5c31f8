#pragma once

// Where a peak stands and how strong it is, by the options of the peak list.

#include "engine/model/anodes.h"
#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

namespace kelo {

/// The loaded scan that the peak was found in: the current pattern for a tag beyond the loaded scans.
const Pattern& ScanOfPeak(const PeakRec& peak);

/// With the shift of the peak's scan.
float PeakTwoTheta(const PeakRec& peak);

/// While it lives, the wavelength in use is the own one of the scan that a peak of an overlaid scan was found in, so
/// that its d-spacing and size are reckoned where it was measured. A peak of the current pattern keeps the wavelength
/// chosen.
class PeakAnodeInUse {
public:
    explicit PeakAnodeInUse(const PeakRec& peak);

private:
    PatternAnodeInUse m_anode;
};

/// The d-spacing in Angstrom where the peak is listed, at `PeakTwoTheta` plus the zero shift, by the wavelength of its
/// own scan as `PeakAnodeInUse` gives it; 0 outside 0 to 180 degrees.
float PeakDSpacing(const PeakRec& peak);

/// An area in counts, times the step size when areas are normalised to it.
float ScaledArea(int area);

/// With or without its background, as chosen.
int ReportedHeight(const PeakRec& peak);

/// The area or the height, whichever intensities go by.
float PeakAreaOf(const PeakRec& peak);

/// The seconds by which an intensity of the current pattern is multiplied to give counted photons: 1 for counts, the
/// count time of a step for counts per second.
double CountingTime();
/// The same of a loaded scan, which takes the unit of the current pattern: the count time of its own steps.
double CountingTime(const PatternRec& scan);

/// The peak-to-noise ratio by counting statistics: the net height over twice the standard deviation of the height.
float CountESD(int height, int background);

/// Fills in the area, height, centroid and width of a painted area from the counts above its base line.
/// False, and the record unchanged, when nothing rises above that line.
bool MeasurePaint(PaintRec& paint, const Pattern& scan);

/// Whether a painted area holds what its last measurement found. One whose counts no longer rise above its base line
/// keeps an area of 0, and its other figures are those of a measurement before, or none.
inline bool IsMeasured(const PaintRec& paint)
{
    return paint.PaintArea > 0;
}

/// `text`, a figure of the painted area other than its range, base line and area; "---" where it is not measured.
QString PaintFigure(const PaintRec& paint, const QString& text);

/// The crystallite size of a measured painted area by the instrument width, wavelength and shape factor now in use,
/// as the peak list has its sizes; 0 for an area that holds no peak.
int PaintedSize(const PaintRec& paint);

} // namespace kelo
