#pragma once

// The items of the menu "Print" that the reports and the print page carry out.

#include "engine/core/command.h"

namespace kelo::Command {

/// The peak search report.
inline Action<> PrintPeakList{"PrintPeakList"};

/// The extended and the compact peak-ID report. The caller has made sure of a peak list.
inline Action<> PrintLineShifts{"PrintLineShifts"};
inline Action<> PrintPeakIDReport{"PrintPeakIDReport"};

/// The report of the 2-theta calibration.
inline Action<> PrintCellRefine{"PrintCellRefine"};

inline Action<> PrintPeakCompare{"PrintPeakCompare"};

/// Takes the print set-up, with its plot range, from the preset file of that path. Reports a failure, and answers
/// whether it was read.
inline Query<bool, const QString&> ReadPrintPresetFile{"ReadPrintPresetFile"};

} // namespace kelo::Command
