/*
 * Carries out the window, printing and pattern-step actions that menus, buttons and keys share.
 * Most of them test a condition first and then hand over to engine calls. The two list actions run
 * ToggleListWindow and then make sure that an opened list has its layer visible in the plot.
 */
#include "gui/mainwindow/frameactions.h"

#include "engine/core/closing.h"
#include "engine/core/keystate.h"
#include "engine/graphics/page/printing.h"
#include "engine/model/plotstate.h"
#include "engine/model/printlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/services/work/workstate.h"
#include "engine/surface/printer.h"
#include "engine/workspace/clearing.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/windows/window.h"

namespace kelo {
namespace {

/// What the window lists must be seen in the plot too.
void ToggleListOfLayer(WindowId window, SideList list, bool& layerHidden)
{
    ToggleListWindow(window, list);
    // Tested after the toggle, so closing the window leaves a hidden layer hidden. The exchange
    // clears the flag and redraws only if it was set.
    if (FormOpen(window) && std::exchange(layerHidden, false))
        Notify(Changed::View);
}

} // namespace

void StepToPatternFile(FileStep step)
{
    if (ConfirmErase())
        StepPatternFile(step);
}

void ShowPrintSetup()
{
    // With no printer at all the check is skipped and the setup still opens.
    if (CurrentPrinter() && !CheckPrinter(PrintLayout.PrintOrientation))
        return;
    CloseWindow(WindowId::xColor);
    ShowWindow(WindowId::xPrint);
}

bool CanPrintPlot()
{
    return ScanCount() > 0 && CurrentPrinter();
}

void ToggleListWindow(WindowId window, SideList list)
{
    // Worked out before ToggleReport changes the window. With Ctrl held and another ListMode in
    // force this is false, so no analysis window is unloaded.
    const bool opens = !FormOpen(window) && !(CtrlDown() && ListMode != list);
    if (opens && !UnloadAnalysisWindows(AskFirst::Yes))
        return;
    if (opens && window == WindowId::xFWHM)
        ResetZoomTool();
    ToggleReport(window, list);
}

void ToggleScanList()
{
    ToggleListOfLayer(WindowId::xScan, SideList::Scans, PlotState.ScansHidden);
}

void ToggleOverlayList()
{
    ToggleListOfLayer(WindowId::xBars, SideList::Overlays, PlotState.SticksHidden);
}

Bound<bool> ProfileOnSticks()
{
    return {[] { return RefDbOptions.HitProfileMode > 0; },
            [](bool on) {
                RefDbOptions.HitProfileMode = on;
                Notify(Changed::View | Changed::Card);
            }};
}

} // namespace kelo
