#pragma once

// What the lists of peaks and of calibration lines let the user do to their records.

namespace kelo {

/// Scales the intensities of the current pattern's peaks so that the highest has the pattern's largest count, unless
/// it nearly has.
void RescalePeaks();

/// Gives the peaks the indices of the overlays' lines; and removes the peaks that got none.
void GraftIndices();
void TrimUngraftedPeaks();

/// Hands a peak's indices to the one before (-1) or after it (+1), unless that has its own. Returns whether it did.
bool MoveIndicesToNeighbour(int peak, int direction);

/// Removes a peak; a calibration that rests on the peaks follows.
void EraseListedPeak(int peak);
/// The same; but with the last peak of the current pattern, those of the other scans go too.
void EraseComparedPeak(int peak);

/// Both calibrate anew. The list is closed when too few matched lines remain.
void EraseCalibrationLine(int line);
void TrimUnmatchedLines();

} // namespace kelo
