#include "engine/workspace/commands/filters.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/globals.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/filters/spikes.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/undocopy.h"
#include "engine/services/formats/scanheader.h"
#include "engine/services/workfile/workchunk.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <vector>

namespace kelo {
namespace {

PatternFilter lastFilter = PatternFilter::Smooth;
PatternFilter lastOwnFilter = PatternFilter::Smooth; // passing over those that only handle the derived pattern
const WorkData resetFilters{lastFilter, lastOwnFilter};
// The counts that each dead-time correction gave the current pattern, so that an undo and a redo still tell them.
std::vector<CountArray> deadTimeCorrected;
const WorkData resetCorrected{deadTimeCorrected};

// A work file keeps which of its counts the correction gave, so that a correction of them in a later run says that they
// were corrected already, as it does in this one. A file written before holds none.
const WorkChunk corrections{"DEAD",
                            [](WorkCodec& c) {
                                std::vector<CountArray>& live = c.Use(deadTimeCorrected);
                                std::vector<CountArray> held;
                                if (!c.Reading())
                                    std::ranges::copy_if(live, std::back_inserter(held), [](const CountArray& counts) {
                                        return counts == WorkCounts || counts == UndoCounts;
                                    });
                                if (!c.Reading() || !c.AtEnd())
                                    c.Counted<std::int32_t>(held, [&](CountArray& counts) { XferCounts(c, counts); });
                                if (c.Reading())
                                    live = std::move(held);
                            },
                            WorkChunk::Since::Later};

PatternFilter OrItsReverse(PatternFilter filter)
{
    using enum PatternFilter;
    if (filter == VariableToFixedSlit && LastSlitConversion == SlitConversion::VariableToFixed)
        return FixedToVariableSlit;
    if (filter == FixedToVariableSlit && LastSlitConversion == SlitConversion::FixedToVariable)
        return VariableToFixedSlit;
    return filter;
}

void ToggleSmoothing()
{
    if (FormOpen(WindowId::xSmooth))
        return CloseWindow(WindowId::xSmooth);
    ResetZoomTool();
    ShowWindow(WindowId::xSmooth);
    if (DataSmooth(false))
        ShowIdle(); // else the status line says why nothing is offered
}

void Run(PatternFilter filter)
{
    switch (filter) {
    case PatternFilter::Smooth:
        return ToggleSmoothing();
    case PatternFilter::RemoveSpikes:
        return void(RemoveSpikes());
    case PatternFilter::Displacement:
        return CorrectDisplacement();
    case PatternFilter::StepSize:
        return void(ChangeStepSize());
    case PatternFilter::VariableToFixedSlit:
        return SlitConvert(SlitConversion::VariableToFixed);
    case PatternFilter::FixedToVariableSlit:
        return SlitConvert(SlitConversion::FixedToVariable);
    case PatternFilter::LorentzPolarisation:
        return LPCorrection();
    case PatternFilter::RescaleCounts:
        return void(RescaleMaxCounts());
    case PatternFilter::DeadTime:
        return ApplyDeadTime();
    case PatternFilter::SwapDerived:
        return AcceptDerived();
    case PatternFilter::CloneDerived:
        return CloneDerived();
    }
}

} // namespace

bool CanRunFilter(PatternFilter filter)
{
    if (filter == PatternFilter::SwapDerived)
        return UndoState != UndoStage::None;
    if (filter == PatternFilter::CloneDerived)
        return UndoState == UndoStage::Pending;
    if (filter == PatternFilter::DeadTime && Prefs.DeadTime <= 0)
        return false;
    return ScanCount() > 0 && OrItsReverse(filter) == filter;
}

void RunFilter(PatternFilter filter)
{
    if (!CanRunFilter(filter))
        return;
    lastFilter = filter;
    if (filter < PatternFilter::SwapDerived)
        lastOwnFilter = filter;
    Run(filter);
    Notify(Changed::Tool);
}

void RepeatFilter()
{
    if (lastFilter != PatternFilter::Smooth)
        RunFilter(OrItsReverse(lastFilter));
    else if (ScanCount() > 0)
        DataSmooth(true);
}

PatternFilter RepeatedFilter()
{
    return OrItsReverse(lastOwnFilter);
}

void ApplyDeadTime()
{
    // Corrected once more, the counts lose what the detector missed a second time.
    bool twice = DeadTimeCorrected();
    const std::optional<DeadTimeOutcome> outcome = DeadTimeCorrect();
    if (!outcome)
        return;
    twice = twice || outcome->CorrectedTwice > 0;
    // Only the counts shown and their undo copy can be corrected again: the others are let go, so that a run of the
    // program that corrects every pattern it reads keeps no copy of each.
    std::erase_if(deadTimeCorrected,
                  [](const CountArray& counts) { return counts != WorkCounts && counts != UndoCounts; });
    if (std::ranges::find(deadTimeCorrected, WorkCounts) == deadTimeCorrected.end())
        deadTimeCorrected.push_back(WorkCounts);
    QString text = GetResText(Str::AutoDeadTime) + AddParen(NumText(Prefs.DeadTime) + "µs");
    if (twice)
        text += ", " + GetResText(Str::DeadTimeCorrectedTwice);
    if (outcome->Uncorrected > 0)
        text += ", " + ResTextSub(Str::OverlaysNotDeadTimeCorrected, NumText(outcome->Uncorrected));
    ShowStatus(Status::Held, text);
}

void CorrectCameraAbsorption(CameraCorrection correction)
{
    if (const std::optional<float> muR = AskMuR(correction))
        CameraAbsorption(correction, *muR);
}

void FlipScanData(ScanFlip flip)
{
    // What was found on the counts, and a copy or a derived pattern of them, would stand at other angles or heights.
    ClearPatternResults();
    EraseOops();
    if (flip == ScanFlip::Revert) {
        std::ranges::reverse(WorkCounts);
        std::ranges::reverse(CurrentScan.Weights);
    } else {
        const int ceiling = ClampToInt(1.01 * CurrentScan.MaxCount);
        for (int& count : WorkCounts)
            count = ceiling - count;
    }
    Notify(Changed::Scans);
    WriteLog(flip == ScanFlip::Revert ? Str::RevertScan : Str::InvertScan, {});
}

bool DeadTimeCorrected()
{
    return CurrentScan.DeadTimeCorrected || std::ranges::find(deadTimeCorrected, WorkCounts) != deadTimeCorrected.end();
}

} // namespace kelo
