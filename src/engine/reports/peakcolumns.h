#pragma once

// The columns with which the reports on the peak list begin.

#include "engine/model/peaks.h"
#include "engine/reports/tabulator.h"

namespace kelo {

using PeakTabulator = Tabulator<PeakRec>;

/// A peak of an overlaid scan at its scan's offset, as the plot shows it.
float ListedAngle(const PeakRec& peak);

/// The angle and its d-spacing.
void AddPositionColumns(PeakTabulator& table, const PeakTabulator::Of<float>& angle = ListedAngle);

/// The number of each peak's scan, where the list holds peaks of overlaid scans: without it, a peak of another sample
/// reads as one of the pattern's own.
void AddScanColumn(PeakTabulator& table);

/// The height or the area, whichever intensities go by; and the same in percent of the current pattern's largest.
void AddIntensityColumn(PeakTabulator& table);
int AddPercentColumn(PeakTabulator& table);

/// For the clipboard: without the row numbers, and under the parameters of the peak search.
void CopyPeakTable(const Table& table);

} // namespace kelo
