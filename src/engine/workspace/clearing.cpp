/*
 * Takes work off the plot, either in bulk through ClearPlot and ClearPatternResults or item by
 * item for the erase menu. ErasableOf ties each menu item to a caption, a test and an erasing
 * function: CanErase uses the test, EraseDisplayItem the other two. The clearing functions work on
 * shared global state, and those that end a plot tool's purpose also put the zoom pane back to its
 * usual tool.
 */
#include "engine/workspace/clearing.h"

#include "engine/core/captions.h"
#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/messages.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/model/background.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/work/workstate.h"
#include "engine/structures/formula.h"
#include "engine/workspace/scans/scanadjust.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/strings.h"

namespace kelo {
namespace {

// Resets the zoom pane only if this very tool is active, so that erasing one item does not take
// away another tool the user has chosen.
void LeaveTool(PlotTool tool)
{
    if (PlotState.ZoomTool == tool)
        ResetZoomTool();
}

// What the menu needs to know of one item. The members are plain function pointers, so the lambdas
// given for them can capture nothing and read the global state at the time of the call.
struct Erasable {
    ResText Caption;
    bool (*Exists)();
    void (*Erase)();
};

void EraseAllWork()
{
    ClearPlot(ClearScope::Everything);
    UpdateScanRange(Recount::Yes);
}

void EraseBackground()
{
    ClearBackground();
    LeaveTool(PlotTool::BackgroundEdit);
}

void EraseDerivedPattern()
{
    EraseOops(true);
    UpdateScanRange(Recount::Yes);
}

void EraseOverlayProfiles()
{
    ClearAllPatSlots();
    PublishFits();
}

// All leaves the switch for the return below it, which offers the whole work. The switch has no
// default, so a compiler can warn when a new item has no case.
Erasable ErasableOf(DisplayItem item)
{
    using enum DisplayItem;
    switch (item) {
    case All:
        break;
    case Peaks:
        return {Str::PeakListItem, [] { return !PeakList.Empty(); }, ClearPeakList};
    case Paints:
        return {Str::PeakPaintsItem, [] { return !PaintList.Empty(); }, ClearPaints};
    case Background:
        return {Str::BackgroundItem, [] { return !BackgroundPoints.Empty(); }, EraseBackground};
    case DerivedPattern:
        return {Str::DerivedPatternItem, [] { return UndoState != UndoStage::None; }, EraseDerivedPattern};
    case Reflections:
        return {Str::ReflectionPlotItem, [] { return !Refl.Empty(); }, ResetPeakViews};
    case ReferenceOverlays:
        return {Str::PdfOverlaysItem, [] { return OverlayCount() > 0; }, ClearPDF};
    case ScanOverlays:
        return {Str::ScanOverlaysItem, HasOverlaidScans, EraseAllScans};
    case Profiles:
        return {Str::FittedProfilesItem, AnyFitInZoom, EraseFitsInZoom};
    case OverlayProfiles:
        return {Str::OverlayProfilesItem, [] { return HasFits() && StressSet.StressFitted; }, EraseOverlayProfiles};
    }
    return {Str::WorkToBeErased, [] { return WorkModified(); }, EraseAllWork};
}

} // namespace

void ClearPlot(ClearScope scope)
{
    const bool everything = scope == ClearScope::Everything;
    ShowStatus(Status::Plain, {});
    // With ForNewPattern the preference decides; Everything removes the overlays whatever it says.
    if (everything || !Prefs.KeepOverlays)
        ClearPDF();
    // The working cell's formula, Z and density came with the work of the pattern before; a kept overlay gives its own
    // again when its cell is taken.
    CellFormula.clear();
    CellUnits = 1;
    CellDensity = 0;
    if (everything || PlotState.ShowLayers.Peaks)
        ClearPeakList();
    if (!everything)
        LastPattern.clear();

    StackingLevel = 0;
    ComparisonCounts.clear();
    LastSlitConversion.reset();
    EraseAllScans();
    ClearPaints();
    ClearBackground();
    EraseOops();
    EraseFits();
    // Comes last, so that its notice of changed tool and marks goes out when the lists above are
    // already cleared.
    ResetZoomTool();
}

void ClearPatternResults()
{
    ClearPeakList();
    ClearPaints();
    ClearBackground();
    EraseFits();
}

void ClearPDF()
{
    // Without overlays nothing below runs: the matches, the peak windows and the tool stay as they
    // are.
    if (OverlayCount() == 0)
        return;
    // The matches are undone while the overlays are still there, and the peak windows are told
    // after these have gone.
    Command::UnmatchFits(0);
    PeakHeader.LineMatch = 0;
    ClearOverlays();
    UnloadPeakWindows(PeakChange::OverlaysChanged);
    LeaveTool(PlotTool::DragOverlays);
}

void ResetZoomTool()
{
    // The picking modes of peaks and background go with the tool; left set, they would outlast it.
    PlotState.ZoomTool = PlotTool::Zoom;
    PeakHeader.PeakPick = 0;
    BackSet.BackPick = 0;
    Notify(Changed::Tool | Changed::Marks);
}

bool CanErase(DisplayItem item)
{
    // Without a scan no item can be erased, not even reference overlays that are present.
    return ScanCount() > 0 && ErasableOf(item).Exists();
}

void EraseDisplayItem(DisplayItem item)
{
    const Erasable erasable = ErasableOf(item);
    // The caption of All is used as the whole question, while the others are put into one by
    // EraseQuestion. Exists is not tested here, so callers ask CanErase first.
    if (AskProceed(item == DisplayItem::All ? GetResText(erasable.Caption) : EraseQuestion(erasable.Caption)))
        erasable.Erase();
}

} // namespace kelo
