/*
 * Builds the table that ties main window shortcuts to engine commands. Commands without arguments
 * are entered directly, while the others are wrapped in lambdas that fix their arguments. The
 * digit keys are appended in a loop and go through a check before they run.
 */
#include "gui/mainwindow/framekeys.h"

#include "engine/core/commands/startup.h"
#include "engine/model/overlays.h"
#include "engine/processing/peaks/paints.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/viewrange.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/viewing.h"
#include "engine/workspace/scans/scanadjust.h"
#include "engine/workspace/scans/scanarithmetic.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/sticks.h"
#include "gui/mainwindow/frameactions.h"

namespace kelo {
namespace {

void FlipSelectedOverlay()
{
    // With no overlays OverlayIndex has no entry to refer to, so the key does nothing.
    if (OverlayCount() > 0)
        StepListEntry(OverlayIndex);
}

void RunIfPossible(QuickCommand command)
{
    // The key can be pressed at any time, so the command is tested at that moment and silently
    // skipped if it cannot run.
    if (CanRunQuickCommand(command))
        RunQuickCommand(command);
}

} // namespace

std::vector<FrameKey> FrameKeys()
{
    // AddTrim in the Edit menu names Ctrl+[ and Ctrl+] as well, so a change to either key must be
    // made in both places.
    std::vector<FrameKey> keys{
        {"Ctrl+Home", ZoomFull},
        {"Ctrl+End", ResetPlotRange},
        {"Ctrl+PgDown", [] { StepToPatternFile(FileStep::Next); }},
        {"Ctrl+PgUp", [] { StepToPatternFile(FileStep::Previous); }},
        {"Ctrl+Tab", SwapScan},
        {"Ctrl+`", [] { StepCursor(Stacking::Coarse, StackingLevel, StepWay::Primary); }},
        {"Ctrl+Space", FlipSelectedOverlay},
        {"Ctrl+=", FlipScanSum},
        {"Ctrl+-", FlipScanDifference},
        {"Ctrl+,", CycleGridMode},
        {"Ctrl+.", CycleDotsMode},
        {"Ctrl+/", FlipReflectionPlot},
        {"Ctrl+[", [] { TrimToView(Trim::ToZoom); }},
        {"Ctrl+]", [] { TrimToView(Trim::OffZoom); }},
        {"Ctrl+\\", ShowOverlayCard},
        {"Ctrl+;", [] { PaintPeaks(PaintKind::Auto, Overlapped::EraseOnly); }},
        {"Ctrl+'", [] { PaintPeaks(PaintKind::Full, Overlapped::EraseOnly); }},
        {"Ctrl+Y", StepZoomScale},
        {"Ctrl+0", [] { Command::RunTaskMacro(); }},
    };
    // Commands count from 0 and keys from 1: Ctrl+1 runs command 0 and Ctrl+9 command 8. Ctrl+0 is
    // not part of this run, having its own entry above.
    for (int digit = 1; digit <= 9; ++digit)
        keys.push_back({"Ctrl+" + QString::number(digit), std::bind_front(RunIfPossible, QuickCommand(digit - 1))});
    return keys;
}

} // namespace kelo
