/*
 * Builds the View menu: items for tool windows and overlay lists, then submenus, of which the axes
 * and zoom ones are filled here. Groups of exclusive choices go through AddChoices, which ties
 * each item to an enumeration value and reads the current value anew at each check, so the ticks
 * follow changes made elsewhere. Plain settings are written straight into the shared view state,
 * while others go through a command such as SetXUnit. Conditions are given as functions for the
 * same reason: they are asked later, not when the menu is built.
 */
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/stress.h"
#include "engine/processing/peaks/paints.h"
#include "engine/services/view/axisunits.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/viewrange.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/hitviews.h"
#include "engine/workspace/commands/viewing.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/frameactions.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

/// An item for each value of an enumeration, from its first on. They are numbered from `firstItem`.
/// Returns the first item.
template <class Choice>
MenuItem& AddChoices(Menu& menu, const QString& name, int firstItem, const QStringList& captions, const Choice& current,
                     std::type_identity_t<std::function<void(Choice)>> choose)
{
    // Kept so that the caller can hang a shortcut text on the group's first item. At least one
    // caption is required, since the return at the end dereferences this pointer.
    MenuItem* first = nullptr;
    for (int i = 0; i < captions.size(); ++i) {
        // The position becomes the value by a cast, so the captions must follow the enumeration's
        // order, from zero and without gaps. With firstItem 8, caption 2 gets number 10 and stands
        // for Choice(2). The check keeps a reference to the current value, which therefore has to
        // outlive the menu.
        MenuItem& item = menu.Add(Indexed(name, firstItem + i), captions[i], std::bind_front(choose, Choice(i)))
                             .CheckedIf([&current, i] { return current == Choice(i); })
                             .Notifies(Changed::View);
        first = first ? first : &item;
    }
    return *first;
}

// For a setting that needs nothing more than being stored. Both the check and the assignment refer
// to the caller's variable, so it must outlive the menu. The longer overload adds the view
// notification.
template <class Choice>
MenuItem& AddChoices(Menu& menu, const QString& name, int firstItem, const QStringList& captions, Choice& setting)
{
    return AddChoices<Choice>(menu, name, firstItem, captions, setting, [&setting](Choice value) { setting = value; });
}

void FillAxesMenu(Menu& menu)
{
    QStringList units;
    // Wavelength is taken as the last unit. A unit placed after it in the enumeration would get no
    // item until this bound moves.
    for (int unit = 0; unit <= int(XUnit::Wavelength); ++unit)
        units << XUnitCaption(XUnit(unit));
    AddChoices(menu, "AxisItem", 0, units, PlotState.XAxisUnit, SetXUnit);
    menu.AddSeparator();
    // The groups share one name, so their numbers must not meet: the units start at 0, these three
    // take 8 to 10 and the overview's three take 12 to 14. More than eight units would run into
    // this group.
    AddChoices(menu, "AxisItem", 8, {Str::ZoomCounts, Str::ZoomSqrt, Str::ZoomLog}, PlotState.IntensityScale,
               SetZoomScale);
    menu.AddSeparator();
    AddChoices(menu, "AxisItem", 12, {Str::FullCounts, Str::FullSqrt, Str::FullLog}, PlotState.OverviewScale);
}

void AddLayerSwitches(Menu& menu)
{
    menu.AddCheck("ViewAuto(7)", Str::PaintInfoBoxes, PeakHeader.PaintLabels)
        .Key("Ctrl+H")
        .Notifies(Changed::View)
        .EnabledIf([] { return PaintList.Count() > 0; });
    // The tick needs matches as well as the layer's own flag. Without matches the item is disabled
    // and unticked, even if the flag is still set.
    menu.Add("ViewAuto(5)", Str::ReflectionPlotItem, FlipReflectionPlot)
        .KeyText("Ctrl+?")
        .EnabledIf([] { return CalibSet.MatchCount != 0; })
        .CheckedIf([] { return CalibSet.MatchCount != 0 && PlotState.ShowLayers.Reflections; });
    // The setting is shown inverted: a tick means that TiltScanView is off. The extra check keeps
    // the tick away until a stress fit exists, as the flag alone would show one before.
    menu.AddCheck("ViewAuto(6)", Str::OverlayProfilesItem, Not(StressSet.TiltScanView))
        .Notifies(Changed::View)
        .EnabledIf([] { return StressSet.StressFitted; })
        .CheckedIf([] { return StressSet.StressFitted && !StressSet.TiltScanView; });
    menu.AddCheck("ViewAuto(8)", Str::ProfileOnSticks, ProfileOnSticks()).EnabledIf([] { return IsHitList(ListMode); });
}

void FillZoomMenu(Menu& menu)
{
    menu.Add("ViewAuto(0)", Str::AutoScale, ResetPlotRange).KeyText("Ctrl+End");
    menu.Add("ViewAuto(1)", Str::FullRange, ZoomFull).KeyText("Ctrl+Home");
    AddWindowItem(menu, "ViewAuto(2)", Str::DisplayRange, WindowId::xZoom).Key("Ctrl+D");
    menu.Add("ViewAuto(4)", Str::PaintPeaksAuto, [] { PaintPeaks(PaintKind::Auto); }).KeyText("Ctrl+;");
    menu.Add("ViewAuto(3)", Str::PaintPeaksFull, [] { PaintPeaks(PaintKind::Full); }).KeyText("Ctrl+'");
    // These switches continue the ViewAuto numbering: 0 to 4 are used here and 5 to 8 there, so a
    // new item needs a number beyond 8.
    AddLayerSwitches(menu);
    menu.AddSeparator();
    // The shortcut text goes to the first item, the one that AddChoices returns, and not to the
    // group as a whole.
    AddChoices(menu, "ViewDots", 0, {Str::DataPointsOff, Str::DataPointsOn, Str::DataPointsOnly}, PlotState.DotsMode)
        .KeyText("Ctrl+.");
    menu.AddSeparator();
    AddChoices(menu, "ViewGrid", 0, {Str::GridOff, Str::GridX, Str::GridY, Str::GridXY}, PlotState.GridMode)
        .KeyText("Ctrl+,");
    menu.AddSeparator();
    menu.AddCheck("ViewMark(1)", Str::VerticalMarker, MainLayout.VerticalMarker);
}

} // namespace

void FillViewMenu(Menu& menu)
{
    AddToggleItem(menu, "ViewMisc(0)", Str::CustomizeColors, WindowId::xColor, ToggleToolWindow)
        .Key("Ctrl+G")
        .WithIcon("palette");
    AddWindowItem(menu, "ViewMisc(5)", Str::DataFileNote, WindowId::xNote).Key("Ctrl+N");
    menu.Add("ViewMisc(1)", Str::HitWindow, ViewSMHits).Key("Ctrl+W").EnabledIf(WindowAvailable(WindowId::xMatch));
    AddWindowItem(menu, "ViewMisc(2)", Str::OverlaysIn3D, WindowId::xPlot, ScansInView).Key("Ctrl+V");
    // The lambda drops the window's id, because ToggleScanList knows its own target. The last
    // argument decides when the item can be used.
    AddToggleItem(
        menu, "ViewMisc(3)", Str::ScanOverlayList, WindowId::xScan, [](WindowId) { ToggleScanList(); },
        HasOverlaidScans)
        .Key("Shift+Ins");
    AddToggleItem(
        menu, "ViewMisc(4)", Str::PdfOverlayList, WindowId::xBars, [](WindowId) { ToggleOverlayList(); },
        [] { return OverlayCount() > 0; })
        .Key("Ctrl+Ins");
    menu.AddSeparator();

    FillAxesMenu(menu.AddMenu("ViewAxis", Str::ChangeAxes));
    FillToolbarsMenu(menu.AddMenu("ViewFlip", Str::HideToolbars));
    FillDockMenu(menu.AddMenu("mnuDock", Str::DockToolbox));
    FillReportsMenu(menu.AddMenu("ViewReport", Str::ReportsAndFiles));
    FillZoomMenu(menu.AddMenu("ViewZoom", Str::ZoomWindow));
    FillLayoutMenu(menu.AddMenu("ViewScreen", Str::ScreenLayout));
}

} // namespace kelo
