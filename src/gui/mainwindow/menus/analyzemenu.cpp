/*
 * Fills the Analyze menu with the analysis dialogs, the background commands and a submenu for
 * macros. Small helpers give the items of a kind their shared handler and condition. Saved macros
 * are listed by a separate filler, and choosing one makes it the current macro before it runs.
 */
#include "engine/core/commands/macrolist.h"
#include "engine/core/commands/startup.h"
#include "engine/fitting/profilepeaks.h"
#include "engine/fitting/profiles.h"
#include "engine/model/macros.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/link/talvernlink.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"
#include "platform/text.h"

#include <ranges>

namespace kelo {
namespace {

// MacItem(0) and MacItem(2) are fixed entries of FillMacroMenu, so the saved macros are numbered
// from 4, clear of both.
constexpr int FirstMacroItem = 4;
// Further macros are left out of the menu. A full list takes the names MacItem(4) to MacItem(35).
constexpr int MostMacroItems = 32;

MenuItem& AddDialog(Menu& menu, int number, ResText caption, WindowId window, Predicate when = {})
{
    return AddToggleItem(menu, Indexed("DoItem", number), caption, window, ToggleAnalysisWindow, std::move(when));
}

MenuItem& AddPurge(Menu& menu, int number, ResText caption, PurgeKind kind)
{
    // Both kinds of removal depend on the same thing, a background that exists at the time of
    // asking.
    return menu.Add(Indexed("DoItem", number), caption, [kind] { PurgeBack(kind); }).EnabledIf([] {
        return HasBackground();
    });
}

void RunMacro(int number)
{
    // RunTaskMacro takes no argument, so the choice has to be stored first. The same index puts
    // the tick on the macro last chosen.
    MacroIndex = number;
    Command::RunTaskMacro();
}

void AddSavedMacros(Menu& menu)
{
    const std::vector<SavedMacro> macros = Command::ListSavedMacros();
    int item = FirstMacroItem;
    for (const SavedMacro& macro : macros | std::views::take(MostMacroItems)) {
        // A single & in a menu caption would mark a shortcut letter, so a title such as "A & B" is
        // passed on as "A && B".
        const QString caption = GetResText(Str::Run) + SpInBrackets(QString(macro.Title).replace('&', "&&"));
        // The number is copied into both handlers, since the list of macros is gone once this
        // function returns.
        menu.Add(Indexed("MacItem", item++), caption, std::bind_front(RunMacro, macro.Number))
            .CheckedIf([number = macro.Number] { return MacroIndex == number; });
    }
    // The counter has not moved, so there are no saved macros. One greyed entry then stands in for
    // the list.
    if (item == FirstMacroItem)
        menu.Add(Indexed("MacItem", item), Str::RunTaskMacro, {}).setEnabled(false);
}

void FillMacroMenu(Menu& menu)
{
    menu.Add("MacItem(0)", Str::LinkToTalvern, ToggleTalvernLink).CheckedIf(IsTalvernLinked);
    menu.AddSeparator();
    AddWindowItem(menu, "MacItem(2)", Str::SetupTaskMacros, WindowId::xMacro);
    menu.AddSeparator();
    // Handed over as a function, not called here, so that the list can be built again when macros
    // have been added or removed.
    menu.AddChanging(AddSavedMacros);
}

} // namespace

void FillAnalyzeMenu(Menu& menu)
{
    // The numbers only form the items' names. They skip 5, 9 and 11, where separators stand, so a
    // new item must not reuse a number already taken.
    AddDialog(menu, 0, Str::FindPeaks, WindowId::xPeak).Key("F2").WithIcon("find-peaks");
    AddDialog(menu, 1, Str::FitPeakProfile, WindowId::xPFit).Key("F3").WithIcon("fit-profiles");
    menu.Add("DoItem(2)", Str::AddProfilesToPeaks, AddProfilesToPeaks).EnabledIf(HasRefinedFits);
    menu.Add("DoItem(3)", Str::FwhmCurvePlot, ToggleFWHMCurve).EnabledIf(CanBuildFWHMCurve);
    AddDialog(menu, 4, Str::SizeStrainPlot, WindowId::xSizeFit, CanAnalyzeSizeStrain);
    menu.AddSeparator();

    AddDialog(menu, 6, Str::FitBackground, WindowId::xBack).Key("F4").WithIcon("background");
    AddPurge(menu, 7, Str::RemoveBackground, PurgeKind::Background);
    AddPurge(menu, 8, Str::StripKa2, PurgeKind::Ka2Only).Key("Ctrl+K");
    menu.AddSeparator();

    AddDialog(menu, 10, Str::ThetaCalibration, WindowId::xTheta).Key("F5").WithIcon("calibrate");
    menu.AddSeparator();
    AddDialog(menu, 12, Str::SimulatePattern, WindowId::xSimu).Key("F6");
    menu.AddSeparator();
    // The condition is set on the submenu as a whole, which bars starting a macro from here while
    // another is running.
    FillMacroMenu(menu.AddMenu("mnuMacro", Str::AutoProcessing).EnabledIf([] { return MacroRunning == 0; }));
}

} // namespace kelo
