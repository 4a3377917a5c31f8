/*
 * Works out from the layout, the preferences and the loaded data which bars are shown and where
 * they stand. Nothing is cached: each query reads the shared records anew, and several build on
 * OverlayBarMode and HasAnyOverlay. The flip functions change a flag and then send the layout
 * notice.
 */
#include "gui/mainwindow/framestate.h"

#include "engine/core/changes.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/markers.h"

namespace kelo {

bool FrameUnlocked()
{
    return !FrameState.Locked;
}

bool CanWorkOnPattern()
{
    return FrameUnlocked() && ScanCount() > 0;
}

bool HasAnyOverlay()
{
    // A single scan is the primary pattern itself, so scans count as overlays only from the second
    // on.
    return OverlayCount() > 0 || ScanCount() > 1;
}

OverlayBarPlace OverlayBarMode()
{
    const bool noPlace = MainLayout.OverlayBarAlign == OverlayBarPlace::BetweenPanes && MainLayout.HidePatternPane;
    return noPlace ? OverlayBarPlace::Bottom : MainLayout.OverlayBarAlign;
}

bool OverlayBarShown()
{
    // The user's own hiding counts only while there are overlays. Without them the preference
    // alone decides.
    return HasAnyOverlay() ? !FrameState.OverlayBarHidden : !Prefs.AutoHideOverlayBar;
}

bool OverlayPaletteShown()
{
    return HasAnyOverlay() && !FrameState.PaletteHidden && !MainLayout.Marginless;
}

bool LabelBoxShown()
{
    return HasMarkers() && !MainLayout.HideLabelBox && !FrameState.LabelBoxHidden;
}

bool LabelBoxOnPlot()
{
    const bool barUnderRuler = MainLayout.PatternPaneBelow && OverlayBarMode() == OverlayBarPlace::BetweenPanes;
    return MainLayout.FlipBoxOnTop || MainLayout.Marginless || barUnderRuler;
}

bool ToolboxInOverlayBar()
{
    // The last condition fails only when both kinds of overlay are present: three reference
    // overlays with one scan leave room, with two scans they do not.
    return MainLayout.DockPosition == DockPlace::OverlayToolbar && !MainLayout.HideEditingToolbar &&
           OverlayBarMode() == OverlayBarPlace::BetweenPanes && OverlayBarShown() &&
           (OverlayCount() == 0 || ScanCount() < 2);
}

void FlipLayout(bool& flag)
{
    flag = !flag;
    Notify(Changed::Layout);
}

void FlipMarginless()
{
    // Cleared in both directions, so the palette returns with the margins even if it had been
    // hidden before.
    FrameState.PaletteHidden = false;
    FlipLayout(MainLayout.Marginless);
}

} // namespace kelo
