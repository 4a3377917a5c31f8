/*
 * Fills the submenu of reports and files. The report items toggle a list window that is paired
 * with a side list, and each is enabled only while its data exist. The file items below them open
 * the clipboard, the raw data, report folders and the log. Tests that reach outside the program's
 * data are made as the menu opens, through AskedOnOpening.
 */
#include "engine/core/clipboard.h"
#include "engine/core/commands/printer.h"
#include "engine/core/viewfile.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/datacolumns.h"
#include "engine/services/files/logfile.h"
#include "engine/services/work/statistics.h"
#include "engine/surface/printer.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/identify.h"
#include "engine/workspace/files/reportbrowser.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/frameactions.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"
#include "platform/files.h"

namespace kelo {
namespace {

void AddList(Menu& menu, int number, ResText caption, WindowId window, SideList list, Predicate present)
{
    // The side list is bound here, because AddToggleItem hands the toggle nothing but the window.
    const auto toggle = [list](WindowId id) { ToggleListWindow(id, list); };
    AddToggleItem(menu, Indexed("ViewItem", number), caption, window, toggle, std::move(present));
}

void AddPeakIdList(Menu& menu, int number, ResText caption, WindowId window, SideList list)
{
    const auto toggle = [list](WindowId id) {
        // The peak list is needed only for opening. An open window skips that step, so it can be
        // closed even if no peaks are left.
        if (FormOpen(id) || EnsurePeakList(PeakListNeed::KeepLines) > 0)
            ToggleListWindow(id, list);
    };
    AddToggleItem(menu, Indexed("ViewItem", number), caption, window, toggle, [] { return OverlayCount() > 0; });
}

bool PatternInView()
{
    // Takes the zero shift off the view and tests whether it overlaps the scan. A view of 20 to 40
    // with a shift of 1 becomes 19 to 39: a scan that starts at 38 is in view, one that starts at
    // 39 is not, since touching ends don't count.
    return PlotState.ViewFrom - PlotState.ZeroShift < CurrentScan.EndAngle &&
           PlotState.ViewTo - PlotState.ZeroShift > CurrentScan.StartAngle;
}

void AddReports(Menu& menu)
{
    AddList(menu, 0, Str::PeakSearchReport, WindowId::xPID0, SideList::Peaks, [] { return PeakList.Count() > 0; });
    // The numbers name the items and say nothing of their place: 17 stands second here, and 16
    // ends the group.
    AddList(menu, 17, Str::PeakComparison, WindowId::xPID3, SideList::PeakComparison,
            [] { return PeaksFlagged(true); });
    AddPeakIdList(menu, 1, Str::PeakIdExtended, WindowId::xPID1, SideList::PeakIdExtended);
    AddPeakIdList(menu, 2, Str::PeakIdCompact, WindowId::xPID2, SideList::PeakIdCompact);
    AddList(menu, 3, Str::PeakPaintReport, WindowId::xArea, SideList::PaintedPeaks,
            [] { return PaintList.Count() > 0; });
    AddList(menu, 4, Str::CalibrationReport, WindowId::xCSRM, SideList::Calibration,
            [] { return CalibSet.MatchCount > 0; });
    AddList(menu, 5, Str::PeakProfileReport, WindowId::xFWHM, SideList::Profiles, HasFits);
    menu.Add("ViewItem(6)", Str::FwhmCurvePlot, ToggleFWHMCurve).EnabledIf(CanBuildFWHMCurve);
    AddToggleItem(menu, "ViewItem(7)", Str::SizeStrainPlot, WindowId::xSizeFit, ToggleAnalysisWindow,
                  CanAnalyzeSizeStrain);
    // The window is shown from inside RunIdentifyItem, so that function decides whether and when
    // the inner step runs.
    menu.Add("ViewItem(8)", Str::PhaseIdReport, [] { RunIdentifyItem([] { ShowWindow(WindowId::xReport); }); })
        .EnabledIf(WindowAvailable(WindowId::xReport));
    menu.Add("ViewItem(16)", Str::PatternStatistics, ViewScanStatistics).EnabledIf(PatternInView);
}

void AddFiles(Menu& menu)
{
    // The clipboard is read as the menu opens; text copied later counts from the next opening.
    menu.Add("ViewItem(18)", Str::BrowseClipboard, Command::BrowseClipboard).EnabledIf(AskedOnOpening(menu, [] {
        return !ClipboardText().isEmpty();
    }));
    menu.Add("ViewItem(10)", Str::BrowseRawData, ViewRawData);
    menu.Add("ViewItem(11)", Str::BrowseReportFile, [] { BrowseReports(ReportPlace::OutputFolder); });
    menu.Add("ViewItem(12)", Str::BrowseUserFolder, [] { BrowseReports(ReportPlace::UserFolder); });
    // The log's name is asked for again on the click, apart from the test that was made when the
    // menu opened.
    menu.Add("ViewItem(13)", Str::BrowseLogFile, [] { ViewFile(LogFileName(), ViewMode::Log); })
        .EnabledIf(AskedOnOpening(menu, [] { return FileExists(LogFileName()); }));
}

} // namespace

void FillReportsMenu(Menu& menu)
{
    AddReports(menu);
    menu.AddSeparator();
    AddFiles(menu);
    menu.AddSeparator();
    // Without a current printer the item is greyed. The orientation is read from Prefs at the
    // click, not when the menu is filled.
    menu.Add("ViewItem(15)", Str::SetReportPrinter, [] { Command::ShowPrinterDialog(Prefs.ReportOrientation); })
        .EnabledIf([] { return CurrentPrinter() != nullptr; });
}

} // namespace kelo
