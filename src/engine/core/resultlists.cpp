#include "engine/core/resultlists.h"

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/searchmatch.h"

#include <cstdlib>
#include <utility>

namespace kelo {

// A kind and its negative are two lists of one sort (card and line hits, reflections and calibration lines), and
// either hides both.
void HideSideList(SideList list)
{
    if (std::abs(int(ListMode)) != std::abs(int(list)))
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
    // Peaks know the overlay of their line by number, which the next overlay would take over.
    bool peaksChanged = false;
    for (PeakRec& peak : PeakList)
        peaksChanged |= std::exchange(peak.LinePhase, 0) != 0;
    Notify(Changed::Overlays | (peaksChanged ? Changed::Peaks : Changes{}));
}

void ClearPhaseList()
{
    PhaseIdList.Clear();
    PhaseIdIndex = 0;
    HideSideList(SideList::Cards);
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
