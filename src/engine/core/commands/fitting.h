#pragma once

// Profile fitting, as the folders below it start it, and what it asks of those above.

#include "engine/core/command.h"

namespace kelo {

struct Table;

namespace Command {

// Handled by engine/fitting.

/// Erases all profiles with their backgrounds, and closes the windows that show them.
inline Action<> EraseFits{"EraseFits"};
/// Erases the profile of that number.
inline Action<int> EraseProfile{"EraseProfile"};
/// After FitProfile was replaced: copies the fit to the current scan and brings the windows up to date.
inline Action<> PublishFits{"PublishFits"};
/// That overlay is being removed; 0 stands for all of them.
inline Action<int> UnmatchFits{"UnmatchFits"};
inline Action<> AddProfilesToPeaks{"AddProfilesToPeaks"};
/// Refines the profiles in view, which it first makes from the peaks if there are none.
inline Action<> FitProfiles{"FitProfiles"};
/// Fits all peaks of the pattern, window by window.
inline Action<> SetupFitPeaks{"SetupFitPeaks"};

// Handled by the reports and the main window.

/// Prints the profile fit report: of the table that is given, else of the current pattern's profiles.
/// With the flag it shows the printer's dialog first. Answers whether it printed.
inline Query<bool, const Table*, bool> PrintFitReport{"PrintFitReport"};
/// Prints the report of the painted areas.
inline Action<> PrintPeakMeasure{"PrintPeakMeasure"};
/// Marks the peak at that data angle in the zoom pane.
inline Action<float> IdenPeak{"IdenPeak"};
/// Marks a reference or calculated line at its angle, where the axis shows it: a display zero shift moves the pattern,
/// not the lines.
inline Action<float> IdenLine{"IdenLine"};

} // namespace Command

} // namespace kelo
