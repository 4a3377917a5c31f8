#include "engine/core/resultlists.h"

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/searchmatch.h"

namespace kelo {
void HideSideList(SideList list)
{
    if (ListMode != list)
        return;
    ListMode = SideList::None;
    Notify(Changed::Windows);
}

void ClearOverlays()
{
    Command::UnmatchFits(0);
    RefOverlay.Clear();
    OverlayIndex = 0;
    PlotState.SticksHidden = false;
    Notify(Changed::Overlays);
}

void ClearPhaseList()
{
    PhaseIdList.Clear();
    PhaseIdIndex = 0;
    HideSideList(SideList::Cards);
    HideSideList(SideList::LineHits);
    Notify(Changed::Hits);
}

void ClearHitLists()
{
    SMHits.Clear();
    HiddenHits.Clear();
    SMHitIndex = 0;
    HideSideList(SideList::Hits);
    Notify(Changed::Hits);
}

} // namespace kelo
