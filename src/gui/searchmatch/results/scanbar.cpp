/*
 * Builds the column of buttons that shift, scale, zoom and scroll the plots. A button passes its
 * presses to a step function, acts on release, or, like the first one, does both and lets the
 * modifier keys decide which of the two has an effect.
 */
#include "gui/searchmatch/results/scanbar.h"

#include "engine/core/windows.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/viewsteps.h"
#include "engine/workspace/scans/scanadjust.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/stepbutton.h"
#include "gui/searchmatch/results/strings.h"

namespace kelo {
namespace {

StepButton& Tool(int index, const char* icon, ResText tip)
{
    return Stepper(Indexed("sTool", index), icon, tip);
}

StepButton& Tool(int index, const char* icon, ResText tip, StepResult (*step)(StepWay, Qt::KeyboardModifiers))
{
    return Tool(index, icon, tip).OnStep([step](const ButtonStep& press) { return step(press.Way, press.Keys); });
}

// Without a modifier key it returns an empty result and moves nothing, which leaves the plain
// click to ResetZeroShift.
StepResult NudgeWithKey(StepWay way, Qt::KeyboardModifiers keys)
{
    return keys ? NudgeZeroShift(way) : StepResult();
}

/// With no shift to reset, it moves the main window's tools to the other side.
void ResetZeroShift(const ButtonStep& click)
{
    // With a key down the press was a nudge, and a reset on its release would undo it.
    if (click.Keys)
        return;
    // The shift is cleared and tested in one go: at 5 it only becomes 0, and the next click,
    // finding 0, flips the side.
    if (std::exchange(PlotState.ZeroShift, 0) == 0)
        MainLayout.PanToolLeft = !MainLayout.PanToolLeft;
    Notify(Changed::View | Changed::Layout);
}

void LastOrExactRange(const ButtonStep& click)
{
    click.Way == StepWay::Primary ? ZoomBack() : ShowWindow(WindowId::xZoom);
}

} // namespace

Item MatchViewTools()
{
    // The level is kept inside the lambda from click to click, hence mutable; Ctrl sets it to 0
    // before the step.
    const auto spreadScans = [level = 0](const ButtonStep& click) mutable {
        StepCursor(Stacking::Fine, level = click.Ctrl() ? 0 : level, click.Way);
    };
    const Column tools{
        Tool(0, "view-zero", Str::MatchZeroToolTip, NudgeWithKey).OnRelease(ResetZeroShift),
        Tool(1, "view-stack", Str::MatchStackTip).OnRelease(spreadScans),
        Tool(2, "view-fit", Str::MatchAutoScaleTip, CountOffsetTool),
        Tool(3, "view-stretch", Str::MatchZoomYTip, ScaleYStep),
        Tool(4, "view-zoom", Str::MatchZoomXTip, ZoomPlotStep),
        Tool(5, "view-scroll", Str::MatchPanTip, ScrollPlot),
        Tool(6, "view-back", Str::MatchRangeTip).OnRelease(LastOrExactRange),
    };
    return Tight(tools, 0);
}

} // namespace kelo
