/*
 * Turns the loaded scans into a new current pattern by trimming, merging, or adopting a sum or
 * difference curve. Each command tests its own condition first, so a call that cannot run changes
 * nothing. Merging and adopting clean up only after the calculation reports success.
 */
#include "engine/workspace/scans/scanarithmetic.h"

#include "engine/core/activitylog.h"
#include "engine/core/closing.h"
#include "engine/core/commonstrings.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/operations/combining.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/strings.h"

namespace kelo {
namespace {

void MergeAllScans(MergeRule rule)
{
    // A merge that reports failure leaves the overlaid scans loaded.
    if (MergeScans(rule))
        EraseAllScans();
}

void KeepOnlyNewPattern(ResText caption)
{
    ClearPlot(ClearScope::ForNewPattern);
    UpdateScanRange(Recount::Yes);
    WriteLog(Str::Save, ": " + StripAmpersand(caption));
}

} // namespace

void TrimToView(Trim trim)
{
    if (!CanTrim(trim))
        return;
    UnloadAnalysisWindows(AskFirst::No);
    TrimPattern(trim);
}

bool CanMergeSegments()
{
    // At most one of the two merges can run at a time: this one needs scans that do not overlap,
    // MergeOverlays needs scans that do.
    return HasOverlaidScans() && !ScansOverlap();
}

void MergeSegments()
{
    if (CanMergeSegments())
        MergeAllScans(MergeRule::Average);
}

bool CanMergeOverlays()
{
    return ScansOverlap();
}

void MergeOverlays(MergeRule rule)
{
    if (!CanMergeOverlays())
        return;
    // Stored before the merge, so the choice is kept even if the merge fails.
    Prefs.MergeMode = rule;
    MergeAllScans(rule);
}

bool IsCurveShown(ShownCurve curve)
{
    // The difference is taken from the undo copy, so it needs no overlaid scan.
    if (curve == ShownCurve::Difference)
        return PlotState.DifferenceView && UndoState != UndoStage::None;
    return HasOverlaidScans() && (curve == ShownCurve::Addition ? PlotState.ScanSumOn : PlotState.ScanDiffOn);
}

void AdoptShownCurve(ShownCurve curve)
{
    if (!IsCurveShown(curve))
        return;
    // If the calculation fails, the later branches fail on the curve test and nothing is cleared.
    if (curve == ShownCurve::Addition && CombineScans(Combination::Sum, PlotState.ActiveScan))
        KeepOnlyNewPattern(Str::SavedAdditionPattern);
    else if (curve == ShownCurve::Subtraction && CombineScans(Combination::Difference, PlotState.ActiveScan))
        KeepOnlyNewPattern(Str::SavedSubtractionPattern);
    else if (curve == ShownCurve::Difference && DifferenceFromUndo())
        KeepOnlyNewPattern(Str::SavedDifferencePattern);
}

} // namespace kelo
