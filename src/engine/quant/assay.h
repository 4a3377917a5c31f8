// The quantification as a macro runs it, with no window: the phases and profiles that are there, and then the weight
// fractions by the method that gave the results last.
#pragma once

#include "engine/quant/rir.h"

namespace kelo {

/// Fits profiles at the lines of the phases where there are none, and gives each profile its phase's line.
void FitPhaseLines();

/// Profiles that were given to phases keep them; otherwise each takes the nearest line of the phases.
void MatchProfilesToPhases();

/// Prepares the profiles that the weights come from: goes back to the counts as measured where the background was
/// removed, fits profiles at the lines of the phases where there are none and fits again those fitted on removed
/// counts; then gives the profiles their phases' lines and the phases what the calculation needs.
void FitAssayProfiles();

/// Whether the calculation of that kind can run once the phases' lines are fitted: there are no profiles yet, and a
/// standard with lines, its weight and its RIR, or two phases with lines and an RIR (for RIRs, every phase with lines
/// and a weight).
bool CanFitAndCalculate(QuantMode mode);

/// Fits what has no profiles and quantifies the reference overlays as they stand: by RIR, or by the calibration that
/// gave the last results. Returns whether it gave results; with no phase it does nothing and gives none (the task
/// macro, which can say why, looks first).
bool RunRapidAssay();

} // namespace kelo
