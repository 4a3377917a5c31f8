#pragma once
// The Filters menu.

#include "engine/processing/operations/absorption.h"

namespace kelo {

enum class PatternFilter {
    Smooth, ///< Opens or closes the smoothing dialog.
    RemoveSpikes,
    Displacement,
    StepSize,
    VariableToFixedSlit,
    FixedToVariableSlit,
    LorentzPolarisation,
    RescaleCounts,
    DeadTime,
    SwapDerived,
    CloneDerived,
};

bool CanRunFilter(PatternFilter filter);
void RunFilter(PatternFilter filter);

/// Runs the last filter again; at first, and after the smoothing dialog, it smooths at once. A slit conversion that
/// has been made is followed by its reverse.
void RepeatFilter();

/// The filter that the tool tip of the repeating button names; never one of the last two.
PatternFilter RepeatedFilter();

/// Corrects all scans for Prefs.DeadTime, and says so.
void ApplyDeadTime();
/// Whether the current pattern's counts are as a dead-time correction left them.
bool DeadTimeCorrected();

/// Asks for the sample's absorption, and offers the corrected pattern.
void CorrectCameraAbsorption(CameraCorrection correction);

enum class ScanFlip {
    Revert, ///< The order of the points.
    Invert, ///< Valleys become peaks.
};

void FlipScanData(ScanFlip flip);

} // namespace kelo
