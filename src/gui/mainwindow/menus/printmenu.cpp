/*
 * Fills the Print menu with the plot images, the reports and the user's print presets. A report
 * item is enabled only while its command is enabled and its data are present, and the two
 * AddReport overloads and AddPeakIdReport differ in what runs on a click.
 */
#include "engine/core/captions.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/printing.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/workspace/commands/plotprinting.h"
#include "gui/core/runtimemenus.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/frameactions.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

// `command` is used only for its Enabled(), while `print` does the work. The predicate keeps a
// reference to it, so the command must live as long as the menu.
void AddReport(Menu& menu, int number, ResText caption, const CommandBase& command, Handler print, Predicate present)
{
    menu.Add(Indexed("PrintItem", number), MenuTextNoDots(caption), std::move(print))
        .EnabledIf([&command, present = std::move(present)] { return command.Enabled() && present(); });
}

void AddReport(Menu& menu, int number, ResText caption, const Action<>& print, Predicate present)
{
    // Passes the action twice, as the command to ask and as the handler to run, which picks the
    // longer overload.
    AddReport(menu, number, caption, print, print, std::move(present));
}

void AddPeakIdReport(Menu& menu, int number, ResText caption, const Action<>& print)
{
    // The peak list is made on the click, so the item needs only overlays to be enabled. If no
    // peaks result, nothing is printed.
    const auto printWithPeaks = [&print] {
        if (EnsurePeakList(PeakListNeed::KeepLines) > 0)
            print();
    };
    AddReport(menu, number, caption, print, printWithPeaks, [] { return OverlayCount() > 0; });
}

} // namespace

void FillPrintMenu(Menu& menu)
{
    menu.Add("PrintWhat", Str::PrintZoomImage, [] { PrintPlot(); }).Key("Ctrl+P").WithIcon("print");
    menu.Add("PrintScrn", Str::PrintMainImage, [] { Command::PrintDialogImage(*FindWindow(WindowId::xMain)); });
    menu.AddSeparator();

    AddReport(menu, 0, Str::PeakSearchReport, Command::PrintPeakList, [] { return PeakList.Count() > 0; });
    AddPeakIdReport(menu, 1, Str::PeakIdExtended, Command::PrintLineShifts);
    AddPeakIdReport(menu, 2, Str::PeakIdCompact, Command::PrintPeakIDReport);
    AddReport(menu, 3, Str::PeakPaintReport, Command::PrintPeakMeasure, [] { return PaintList.Count() > 0; });
    AddReport(menu, 4, Str::CalibrationReport, Command::PrintCellRefine, [] { return CalibSet.MatchCount > 0; });
    AddReport(
        menu, 5, Str::PeakProfileReport, Command::PrintFitReport, [] { Command::PrintFitReport(nullptr, false); },
        HasFits);
    AddReport(menu, 6, Str::PeakComparison, Command::PrintPeakCompare, [] { return PeaksFlagged(true); });

    menu.AddSeparator();
    AddParameterFiles(menu, ListPrintPresets, PrintWithPreset);
}

} // namespace kelo
