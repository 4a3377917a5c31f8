#pragma once

// The columns with which the reports on the peak list begin.

#include "engine/model/peaks.h"
#include "engine/reports/tabulator.h"

namespace kelo {

using PeakTabulator = Tabulator<PeakRec>;

/// The angle and its d-spacing.
void AddPositionColumns(
    PeakTabulator& table,
    const PeakTabulator::Of<float>& angle = [](const PeakRec& peak) { return ZeroShiftedAngle(peak); });

/// The height or the area, whichever intensities go by; and the same in percent of the current pattern's largest.
void AddIntensityColumn(PeakTabulator& table);
int AddPercentColumn(PeakTabulator& table);

/// For the clipboard: without the row numbers, and under the parameters of the peak search and what the report says
/// of the list.
void CopyPeakTable(const Table& table, const QStringList& notes = {});

} // namespace kelo
