#pragma once
// The commands that make a new current pattern of the loaded scans: trimming, merging, sums and differences.
// Each does nothing unless it can run.

#include "engine/model/prefs.h"
#include "engine/processing/operations/trimming.h"

namespace kelo {

/// CanTrim tells whether it can run.
void TrimToView(Trim trim);

/// Joins scans that lie beside the current pattern.
bool CanMergeSegments();
void MergeSegments();

/// Joins scans of which some cover a part of it. The rule is kept as Prefs.MergeMode.
bool CanMergeOverlays();
void MergeOverlays(MergeRule rule);

/// The curves that the zoom pane can show beside the pattern.
enum class ShownCurve {
    Addition,    ///< With the active scan.
    Subtraction, ///< Of the active scan.
    Difference,  ///< From the undo copy.
};

bool IsCurveShown(ShownCurve curve);

/// Makes that curve the current pattern, and clears the rest of the work.
void AdoptShownCurve(ShownCurve curve);

} // namespace kelo
