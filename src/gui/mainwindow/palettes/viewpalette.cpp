/*
 * Builds the column of buttons that adjust the view. Most pass each step of a press, with its
 * direction and modifier keys, to a view function through Stepping, while the rest act once on
 * release. The zero shift button does both, and the Ctrl key decides which of its two handlers has
 * an effect. The settings they change are shared with the plots, which learn of direct changes
 * through Notify.
 */
#include "gui/mainwindow/palettes/viewpalette.h"

#include "engine/core/status.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/markers.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/viewsteps.h"
#include "engine/workspace/scans/scanadjust.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/stepbutton.h"
#include "gui/kit/layout.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/palettes/strings.h"

namespace kelo {

namespace {

constexpr int ViewPaletteHelp = 1001;
// The speed setting runs from 0, the fastest, to this.
constexpr int SlowestSpeed = 3;

StepButton& ViewButton(int index, const char* icon, ResText tip)
{
    return Stepper(Indexed("sTools", index), icon, tip).EnabledIf([] { return ScanCount() > 0; });
}

// Adapts a function that takes direction and keys to the button's handler type. The pointer is
// captured by value, so the handler does not depend on this call.
auto Stepping(StepResult (*step)(StepWay, Qt::KeyboardModifiers))
{
    return [step](const ButtonStep& press) { return step(press.Way, press.Keys); };
}

StepResult StepZeroShift(const ButtonStep& press)
{
    // Without Ctrl the empty result reports no change and leaves the press to the release handler.
    // The status text is written only after a real change.
    const StepResult result = press.Ctrl() ? NudgeZeroShift(press.Way) : StepResult();
    if (result)
        ShowStatus(Status::Transient, ZeroShiftText(PlotState.ZeroShift));
    return result;
}

void ResetShiftsOrChangeSides(const ButtonStep& click)
{
    // A release with a modifier ends a press that StepZeroShift may have handled. Going on would
    // reset the shift that was just set.
    if (click.Keys)
        return;
    // With a shift or an offset present, the first click only clears them; the next one finds both
    // at zero and moves the palette to the other side.
    if (PlotState.ZeroShift == 0 && CurrentScan.CountOffset == 0) {
        MainLayout.PanToolLeft = !MainLayout.PanToolLeft;
        return Notify(Changed::Layout);
    }
    PlotState.ZeroShift = 0;
    CurrentScan.CountOffset = 0;
    ShowStatus(Status::Plain, {});
    Notify(Changed::View);
}

void StackScans(const ButtonStep& click)
{
    if (click.Ctrl())
        StackingLevel = 0;
    StepCursor(Stacking::Fine, StackingLevel, click.Way);
}

// Modifier keys count only for the primary button, where one leads to the full range instead of
// the previous zoom.
void GoBack(const ButtonStep& click)
{
    if (click.Way == StepWay::Secondary)
        ShowWindow(WindowId::xZoom);
    else if (click.Keys)
        ZoomFull();
    else
        ZoomBack();
}

void ChangeSpeed(const ButtonStep& click)
{
    // The directions are swapped because a lower number is faster: a primary click has to step the
    // setting down.
    const StepWay way = click.Way == StepWay::Secondary ? StepWay::Primary : StepWay::Secondary;
    Prefs.ZoomPanSpeed = Cycled(Prefs.ZoomPanSpeed, way, 0, SlowestSpeed);
}

} // namespace

ViewPalette::ViewPalette()
{
    const auto help = [](const ButtonStep&) { Command::OpenHelpTopic(ViewPaletteHelp); };
    // The clamp keeps the icon's name within the four that exist for speeds 0 to 3; a stored speed
    // of 7 would show speed-3.
    const auto speedIcon = [] { return "speed-" + QString::number(std::clamp(Prefs.ZoomPanSpeed, 0, SlowestSpeed)); };

    setObjectName("ViewPalette");
    // Speed and help have no enabling condition of their own, while the buttons made by ViewButton
    // wait for a scan.
    const Column buttons{
        Stepper("Speeds", speedIcon, Str::ViewSpeedTip).OnRelease(ChangeSpeed),
        Stepper(Indexed("sTools", 0), "help", Str::PaletteHelpTip).OnRelease(help),
        ViewButton(1, "view-zero", Str::ViewZeroShiftTip).OnStep(StepZeroShift).OnRelease(ResetShiftsOrChangeSides),
        ViewButton(2, "view-markers", Str::ViewMarkerSizeTip).OnStep(Stepping(MarkerSizeTool)),
        ViewButton(3, "view-stack", Str::ViewStackingTip).OnRelease(StackScans),
        ViewButton(4, "view-fit", Str::ViewAutoScaleTip).OnStep(Stepping(CountOffsetTool)),
        ViewButton(5, "view-stretch", Str::ViewIntensityTip).OnStep(Stepping(ScaleYStep)),
        ViewButton(6, "view-zoom", Str::ViewZoomTip).OnStep(Stepping(ZoomPlotStep)),
        ViewButton(7, "view-scroll", Str::ViewScrollTip).OnStep(Stepping(ScrollPlot)),
        ViewButton(8, "view-back", Str::ViewBackTip).OnRelease(GoBack),
    };
    LayOut(*this, Tight(buttons, 0));
}

} // namespace kelo
