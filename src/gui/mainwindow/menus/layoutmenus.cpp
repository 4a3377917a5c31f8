// The submenus of the View menu that arrange the window.

#include "engine/core/folders.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/services/view/markers.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/sticks.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"
#include "platform/files.h"

namespace kelo {
namespace {

// The flags mostly say what is hidden while the menu says what is shown, so callers wrap them in
// Not. The layout notice is attached here, and an item made elsewhere must see to its own.
MenuItem& AddFlip(Menu& menu, int number, ResText caption, const Bound<bool>& ticked)
{
    return menu.AddCheck(Indexed("FlipItem", number), caption, ticked).Notifies(Changed::Layout);
}

} // namespace

void FillToolbarsMenu(Menu& menu)
{
    AddFlip(menu, 0, Str::MainToolbar, Not(MainLayout.HideMainToolbar));
    AddFlip(menu, 1, Str::StatusToolbar, Not(MainLayout.HideStatusBar));
    // The zoom tool is put back whenever this toolbar is switched, in either direction.
    AddFlip(menu, 2, Str::EditingToolbar, Not(MainLayout.HideEditingToolbar)).OnChange(ResetZoomTool);
    // LabelBoxShown needs both hiding flags to be false. Clearing the temporary one here lets the
    // box appear as soon as it is ticked, even if it had been hidden until the next change of
    // markers.
    AddFlip(menu, 3, Str::AnnotationToolbar, Not(MainLayout.HideLabelBox)).EnabledIf(HasMarkers).OnChange([] {
        FrameState.LabelBoxHidden = false;
    });
    // The tick shows whether the bar is really there, which is not always what the flag says:
    // without overlays the preference decides. A click still writes the flag, and the item is grey
    // while the flag has no effect.
    AddFlip(menu, 4, Str::OverlayToolbar, Not(FrameState.OverlayBarHidden))
        .CheckedIf(OverlayBarShown)
        .EnabledIf(HasAnyOverlay);
    // In the marginless layout the palette is gone whatever its flag says, so the item is then
    // both unticked and grey.
    AddFlip(menu, 5, Str::OverlayPalette, Not(FrameState.PaletteHidden)).CheckedIf(OverlayPaletteShown).EnabledIf([] {
        return HasAnyOverlay() && !MainLayout.Marginless;
    });
    AddFlip(menu, 6, Str::MacroOnToolbar, Not(MainLayout.HideToolbarMacro));
    menu.AddSeparator();
    AddFlip(menu, 8, Str::PatternWindow, Not(MainLayout.HidePatternPane));
    AddFlip(menu, 9, Str::UpPatternWindow, Not(MainLayout.PatternPaneBelow));
    // The new value is ignored because FlipMarginless turns the flag over by itself. It also
    // restores the palette and sends the layout notice, so binding the flag directly would lose
    // the first, and Notifies is not needed.
    menu.AddCheck("FlipItem(10)", Str::MarginlessWindow,
                  {[] { return MainLayout.Marginless; }, [](bool) { FlipMarginless(); }});
    menu.AddSeparator();
    // Tests the reference overlays alone. HasAnyOverlay would also enable this item for overlaid
    // scans, which have their own item below.
    menu.Add("FlipItem(12)", Str::PdfOverlaysItem, FlipSticksHidden)
        .EnabledIf([] { return OverlayCount() > 0; })
        .CheckedIf([] { return !PlotState.SticksHidden; });
    menu.Add("FlipItem(13)", Str::ScanOverlaysItem, FlipScansHidden).EnabledIf(HasOverlaidScans).CheckedIf([] {
        return !PlotState.ScansHidden;
    });
}

void FillDockMenu(Menu& menu)
{
    const auto add = [&menu](ResText caption, DockPlace place) -> MenuItem& {
        // Shifted by one because optDock(0) is the heading: a place with the value 0 becomes
        // optDock(1).
        return menu.AddCheck(Indexed("optDock", int(place) + 1), caption, Is(MainLayout.DockPosition, place))
            .Notifies(Changed::Layout);
    };
    // A heading, never clickable, that shows only when the menu has popped up by itself and no
    // parent item says what it is.
    menu.Add("optDock(0)", Str::DockToolbox, {}).VisibleIf([] { return FrameState.MenuAlone; }).setEnabled(false);
    add(Str::AtFullLeft, DockPlace::FullLeft);
    add(Str::AtFullMiddle, DockPlace::FullMiddle);
    add(Str::AtFullRight, DockPlace::FullRight);
    add(Str::AtZoomLeft, DockPlace::ZoomLeft);
    add(Str::AtZoomMiddle, DockPlace::ZoomMiddle);
    add(Str::AtZoomRight, DockPlace::ZoomRight);
    add(Str::AtVerticalLeft, DockPlace::VerticalLeft);
    add(Str::AtVerticalRight, DockPlace::VerticalRight);
    add(Str::AtMainToolbar, DockPlace::MainToolbar);
    // ToolboxInOverlayBar asks for the same position, so the choice is offered only where the
    // toolbox could be placed. With the pattern pane hidden, a bar set between the panes counts as
    // being at the bottom, and this turns grey.
    add(Str::AtOverlayToolbar, DockPlace::OverlayToolbar).EnabledIf([] {
        return OverlayBarMode() == OverlayBarPlace::BetweenPanes;
    });
    menu.AddSeparator();
    menu.AddCheck("optDock(12)", Str::EditingToolTips, MainLayout.EditingToolTips).Notifies(Changed::Layout);
    menu.AddCheck("optDock(13)", Str::VerticalMarker, MainLayout.VerticalMarker);
}

void FillLayoutMenu(Menu& menu)
{
    // The main window is looked up when the item is clicked, so it need not exist yet while the
    // menu is being filled.
    menu.Add("Layouts(0)", Str::Print, [] { Command::PrintDialogImage(*FindWindow(WindowId::xMain)); });
    menu.Add("Layouts(1)", Str::Save, SaveMainLayout);
    // There is something to restore only if the layout file has content. An empty one leaves the
    // item grey.
    menu.Add("Layouts(2)", Str::Restore, RestoreMainLayout).EnabledIf(AskedOnOpening(menu, [] {
        return SafeFileLen(ProgFileName("lay")) > 0;
    }));
    menu.AddSeparator();
    menu.Add("Layouts(3)", Str::Kelo5Layout, [] { UseMainLayout(BuiltInLayout::Kelo5); });
    menu.Add("Layouts(4)", Str::Kelo6Layout, [] { UseMainLayout(BuiltInLayout::Kelo6); });
}

} // namespace kelo
