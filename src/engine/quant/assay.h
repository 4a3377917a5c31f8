// The quantification as a macro runs it, with no window: the phases and profiles that are there, or those of a
// parameter file, and then the weight fractions by the method that gave the results last.
#pragma once

#include <QString>

namespace kelo {

/// Fits profiles at the lines of the phases where there are none, and gives each profile its phase's line.
void FitPhaseLines();

/// Profiles that were given to phases keep them; otherwise each takes the nearest line of the phases.
void MatchProfilesToPhases();

/// Reads the parameter file when one is named (`path` empty: the current state), fits what has no profiles, and
/// quantifies: by RIR, or by the calibration that gave the last results. Returns whether it gave results.
bool RunRapidAssay(const QString& path);

} // namespace kelo
