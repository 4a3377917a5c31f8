/*
 * Fills the Identify menu with search and match commands, user file entries and the search
 * presets. The items made by its two helpers run through RunIdentifyItem, which receives the real
 * action as a function and so stands between the click and the work. The presets are added last,
 * from a list of files.
 */
#include "engine/core/commands/refdb.h"
#include "engine/model/peaks.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/files/thumbnails.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/hitviews.h"
#include "engine/workspace/commands/identify.h"
#include "engine/workspace/commands/presetsearch.h"
#include "gui/core/runtimemenus.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

// The action is moved into the bound call, which then owns it for as long as the item exists.
MenuItem& AddItem(Menu& menu, int number, ResText caption, std::function<void()> run, Predicate enabled)
{
    return menu.Add(Indexed("smItem", number), caption, std::bind_front(RunIdentifyItem, std::move(run)))
        .EnabledIf(std::move(enabled));
}

MenuItem& AddToggle(Menu& menu, int number, ResText caption, WindowId window, void (*toggle)(WindowId))
{
    // The inner lambda copies the toggle function and the window id, so it does not depend on this
    // function's locals. Passing the toggle in lets analysis and tool windows share the helper.
    const auto unlessIndexing = [toggle](WindowId id) { RunIdentifyItem([=] { toggle(id); }); };
    return AddToggleItem(menu, Indexed("smItem", number), caption, window, unlessIndexing);
}

void UpdateThumbnail()
{
    // The notice goes out only if a thumbnail was written. ThumbnailBox listens for Changed::Files
    // and forgets its path then, so without the notice it would not learn of the new picture.
    if (WriteThumbnail(ThumbRefresh::Always))
        Notify(Changed::Files);
}

} // namespace

void FillIdentifyMenu(Menu& menu)
{
    AddItem(menu, 0, Str::SearchMatchSetup, SetUpSearchMatch, WindowAvailable(WindowId::xSrch))
        .Key("F7")
        .WithIcon("search-match");
    AddItem(menu, 1, Str::SearchMatchDisplay, ViewSMHits, WindowAvailable(WindowId::xMatch)).Key("F8");
    // Counts the tagged hits at the time of asking, so the item turns grey again when the last tag
    // is removed.
    AddItem(menu, 2, Str::SearchMatchTagged, OverlayTaggedHits, [] { return SMCheckedCount() > 0; }).Key("F9");
    AddItem(
        menu, 3, Str::SearchMatchReport, [] { ShowWindow(WindowId::xReport); }, WindowAvailable(WindowId::xReport));
    menu.AddSeparator();

    AddToggle(menu, 5, Str::LineBasedSearch, WindowId::xSM8L, ToggleAnalysisWindow).Key("F11");
    // Numbers 12 and 13 stand among lower ones because the order in the menu follows the calls,
    // not the numbers. Changing a number to tidy the sequence would rename the item.
    AddToggle(menu, 12, Str::StrongLineMarkers, WindowId::xPhase, ToggleToolWindow);
    menu.AddSeparator();

    AddToggle(menu, 7, Str::FindSimilarPattern, WindowId::xFind, ToggleToolWindow).Key("F12");
    AddItem(menu, 13, Str::UpdateThumbnail, UpdateThumbnail, [] { return PeakList.Count() > 0; });
    menu.AddSeparator();

    // Bound to the dialog way of editing, and given no enabling condition.
    AddItem(menu, 9, Str::AddToUserfile, std::bind_front(AddPeaksToUserFile, EntryEditing::InDialog), {}).Key("Ctrl+I");
    AddItem(
        menu, 10, Str::UserfileManager, [] { Command::ManageUserfiles(); }, WindowAvailable(WindowId::xData));
    menu.AddSeparator();

    // These entries hand the chosen preset to RunSMPreset directly, without the wrapper that
    // AddItem puts around the others.
    AddParameterFiles(menu, ListSearchPresets, RunSMPreset);
}

} // namespace kelo
