/*
 * Fills the Options menu with the items that open the analysis windows. AddAnalysis gives an item
 * a toggle that closes the window if it is open; otherwise it runs a Prepare function and shows
 * the window only if that returns true. Most Prepare functions go through CloseOtherAnalyses,
 * whose refusal stops the rest. AddStructureWindow has no such step and always shows its window.
 */
#include "engine/core/closing.h"
#include "engine/core/commands/later.h"
#include "engine/core/messages.h"
#include "engine/core/resultlists.h"
#include "engine/fitting/scanfits.h"
#include "engine/model/mainlayout.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/view/viewrange.h"
#include "engine/structures/scattering.h"
#include "engine/workspace/clearing.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

// What each analysis needs before its window opens. These answer whether it may.

bool PrepareReflections()
{
    ResetPeakViews();
    return true;
}

bool CloseOtherAnalyses()
{
    return UnloadAnalysisWindows(AskFirst::Yes);
}

bool PrepareStress()
{
    // Closing comes first because it may be refused; the side list is then left as it was.
    if (!CloseOtherAnalyses())
        return false;
    HideSideList(SideList::Profiles);
    return true;
}

bool PrepareForCell()
{
    if (!CloseOtherAnalyses())
        return false;
    HideSideList(SideList::Reflections);
    ClearZeroShift();
    return true;
}

bool PrepareRefinement()
{
    // The peak list is ensured before the other analyses are closed, so having no peaks costs the
    // user no open window.
    if (EnsurePeakList(PeakListNeed::Search) > 0)
        return PrepareForCell();
    MsgNote(Str::TooFewPeaksToRefine);
    return false;
}

bool PrepareIndexing()
{
    const int peaks = EnsurePeakList(PeakListNeed::AskFirst);
    // One peak brings the message. With none the item stops silently, and from two on it goes
    // ahead to PrepareForCell.
    if (peaks == 1)
        MsgNote(Str::TooFewPeaksToIndex);
    return peaks > 1 && PrepareForCell();
}

bool PrepareAssay()
{
    // The order matters: if the data are not confirmed, the short circuit keeps the other analyses
    // open.
    if (!Command::ConfirmQuantData() || !CloseOtherAnalyses())
        return false;
    ResetZoomTool();
    return true;
}

void AddAnalysis(Menu& menu, int number, ResText caption, const QString& key, WindowId window, bool (*prepare)(),
                 Predicate when = {})
{
    // `prepare` runs only on the way to opening, so closing a window never asks anything or
    // changes a list.
    const auto toggle = [prepare](WindowId id) {
        if (FormOpen(id))
            CloseWindow(id);
        else if (prepare())
            ShowWindow(id);
    };
    AddToggleItem(menu, Indexed("Options", number), caption, window, toggle, std::move(when)).Key("Ctrl+Shift+" + key);
}

/// A window that is only brought to the front when it is open, and that takes over a list from the side list. It
/// needs the tables of space groups and scattering factors, which are looked for as the menu opens.
void AddStructureWindow(Menu& menu, int number, ResText caption, const QString& key, WindowId window, SideList list)
{
    const auto show = [list](WindowId id) {
        HideSideList(list);
        ShowWindow(id);
    };
    AddToggleItem(menu, Indexed("Options", number), caption, window, show, AskedOnOpening(menu, StructureTablesRead))
        .Key("Ctrl+Shift+" + key);
}

} // namespace

void FillOptionsMenu(Menu& menu)
{
    // The item numbers leave a gap for each separator: 4, 8, 10 and 13 are not used. They go into
    // the object names, so they should stay as they are when items move.
    AddAnalysis(menu, 1, Str::CalculateD, "F1", WindowId::xCalc, PrepareReflections);
    AddAnalysis(menu, 2, Str::CalculateLattice, "F2", WindowId::xLattice, CloseOtherAnalyses);
    // A single scan is enough by itself; SameScanSet is asked for any other count, zero included.
    AddAnalysis(menu, 3, Str::CalculateStress, "F3", WindowId::xStress, PrepareStress,
                [] { return ScanCount() == 1 || SameScanSet(); });
    menu.AddSeparator();
    AddAnalysis(menu, 5, Str::CellRefinement, "F4", WindowId::xCell, PrepareRefinement);
    AddWindowItem(menu, "Options(6)", Str::GraphCellData, WindowId::xGraph).Key("Ctrl+Shift+F5");
    AddAnalysis(menu, 7, Str::PatternIndexing, "F6", WindowId::xSHKL, PrepareIndexing);
    menu.AddSeparator();
    AddAnalysis(menu, 9, Str::RapidAssay, "F7", WindowId::xQuant, PrepareAssay);
    menu.AddSeparator();
    AddStructureWindow(menu, 11, Str::CalculatePattern, "F8", WindowId::xTrace, SideList::Reflections);
    AddStructureWindow(menu, 12, Str::StructureDatabase, "F9", WindowId::xCData, SideList::Structures);
    menu.AddSeparator();
    AddStructureWindow(menu, 14, Str::WpfRefinement, "F11", WindowId::xWhole, SideList::Reflections);
}

} // namespace kelo
