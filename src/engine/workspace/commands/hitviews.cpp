/*
 * Runs a search/match and brings its hits to the results window or the side list. RunQuickSM
 * prepares the input, searches, and then hands over to ListSMHits or ViewSMHits, depending on
 * RefDbOptions.ListInMain; in a macro it shows neither. Both views read the shared SMHits, and
 * ListMode records whether the side list is already showing hits. ViewSMHits can itself end in
 * ListSMHits when Ctrl is held.
 */
#include "engine/workspace/commands/hitviews.h"

#include "engine/core/changes.h"
#include "engine/core/commands/searchmatch.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/windows.h"
#include "engine/model/background.h"
#include "engine/model/macros.h"
#include "engine/model/mainlayout.h"
#include "engine/model/peaks.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/workspace/commands/analyses.h"

namespace kelo {
namespace {

/// Returns whether the search is to go on.
bool SettleBackground()
{
    // Painted peaks let the search go on at once, with no question about the background.
    if (!PaintList.Empty())
        return true;
    if (HasBackground())
        PurgeBack(PurgeKind::Background);
    // Tested after the purge above, so a background curve that was just removed does not lead to
    // the question as well.
    if (BackSet.PurgeState != Purge::None)
        return true;
    const Answer answer = AskRemoveBackground();
    if (answer == Answer::Yes && SampleBackground(Sampling::Quiet))
        PurgeBack(PurgeKind::Background);
    // Only Cancel stops the search. After No, or after a Yes whose sampling failed, it goes on
    // with the background still in the counts.
    return answer != Answer::Cancel;
}

bool SideListWanted()
{
    // When the side list already shows the hits, Ctrl has no effect here and the results window
    // opens instead.
    return CtrlDown() && !SMHits.Empty() && ListMode != SideList::Hits;
}

const Registration registration{
    [] { Command::RunQuickSM.Handle([] { RunQuickSM(); }).EnabledIf([] { return ScanCount() > 0 && PDFReady(); }); }};

} // namespace

void RunQuickSM(SMMode mode)
{
    // Without a usable database the user is told so, and offered the index builder.
    if (ScanCount() == 0 || !CheckPDFIndex())
        return;
    if (mode == SMMode::Databases) {
        if (!SettleBackground())
            return;
        PickSMInput();
    }
    // Without this flag the earlier hits stay in SMHits while the new search runs.
    if (SMState.SMEraseHits)
        ClearHitsForNewSearch();
    DoSearchMatch(mode, RefDbOptions.SMMainDb);
    if (SMPendingCount() == 0)
        return;

    // The results window lists the candidates itself as it opens, and tells there when none of them came through.
    if (MacroRunning || !SMHits.Empty() || RefDbOptions.ListInMain)
        RunSearchMatch(MacroRunning ? SMRun::Macro : SMRun::Interactive);
    if (!MacroRunning)
        RefDbOptions.ListInMain ? ListSMHits() : ViewSMHits();
}

void ViewSMHits()
{
    if (WarnCDIndexing())
        return;
    if (!SideListWanted()) {
        HideSideList(SideList::Hits);
        ClearHitLines();
        CloseWindow(WindowId::xCard);
        ShowWindow(WindowId::xMatch);
        UpdateHitListing();
        if (SMCheckedCount() > 0)
            OverlayTaggedHits();
    }
    // Asked a second time because the answer can change while the results window is open: Ctrl may
    // be down by now, or the hits may have changed. If it was already true above, the window was
    // skipped and this lists the hits directly.
    if (SideListWanted())
        ListSMHits();
}

void ListSMHits()
{
    if (SMHits.Empty())
        return;
    ListMode = SideList::Hits;
    LastCardShown = 0;
    ShowSideHit(1);
    Notify(Changed::Windows | Changed::Layout | Changed::Hits);
}

} // namespace kelo
