/*
 * Closes windows by fixed lists of ids. Plain result windows go without a question, while those
 * with typed work pass through CloseFormAsk if the caller wishes. For a change of peaks or
 * overlays, UnloadPeakWindows picks the windows and the matching side lists.
 */
#include "engine/core/closing.h"

#include "engine/core/changes.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"

namespace kelo {
namespace {

using enum WindowId;

constexpr auto ResultWindows = {xPeak, xBack,   xTheta, xCSRM, xBars, xCalc, xScan, xPID0,    xPID1,  xPID2, xArea,
                                xFFT,  xSmooth, xUser,  xSimu, xPFit, xFWHM, xCard, xMagnify, xFocus, xPID3};
constexpr auto WindowsWithTypedWork = {xCell,   xSHKL,    xQuant,   xInternal, xExternal,
                                       xStress, xSizeFit, xLattice, xSpiking};

void Close(std::initializer_list<WindowId> windows, std::initializer_list<SideList> sideLists = {})
{
    for (const WindowId window : windows)
        CloseWindow(window);
    // The side list shows one list at a time, so it is emptied only if that list is among the void
    // ones.
    if (std::ranges::count(sideLists, ListMode) > 0) {
        ListMode = SideList::None;
        Notify(Changed::Windows | Changed::Layout);
    }
}

} // namespace

bool UnloadAnalysisWindows(AskFirst ask)
{
    Close(ResultWindows);
    bool allClosed = true;
    for (const WindowId window : WindowsWithTypedWork) {
        if (ask == AskFirst::No)
            CloseWindow(window);
        else if (Command::CloseFormAsk(window))
            allClosed = false;
    }
    UnloadHitWindows();
    return allClosed;
}

void UnloadHitWindows()
{
    Close({xSM8L, xICDD});
}

void UnloadPeakWindows(PeakChange change)
{
    if (change == PeakChange::PeaksErased)
        Close({xPID0, xPID3, xFocus}, {SideList::Peaks, SideList::PeakComparison});

    // PeaksErased takes the else branch here and the first branch below, so it closes the most.
    if (change == PeakChange::PeaksRecomputed)
        Close({xCalc}, {SideList::Reflections});
    else
        Close({xPID1, xPID2}, {SideList::PeakIdExtended, SideList::PeakIdCompact});

    if (change == PeakChange::PeaksErased || change == PeakChange::PeaksRecomputed)
        Close({xCSRM, xCell, xSHKL}, {SideList::Calibration});
    else if (OverlayCount() == 0)
        Close({xBars}, {SideList::Overlays});
    else if (change == PeakChange::OverlaysReplaced)
        Close({xBars});
}

} // namespace kelo
