/*
 * Builds the content and buttons shared by the windows that list peaks. PeakRows and PeakIdRows
 * supply the behaviour of a table, and ResultListWindow adds the title and the buttons that print,
 * save and copy. Rows and peaks count from 1, and both kinds of list use AtFirst to scroll to the
 * view once.
 */
#include "gui/reports/lists/resultlist.h"

#include "engine/core/commands/fitting.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/plotstate.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/peakactions.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/peakidreports.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "gui/kit/lists/tableview.h"

namespace kelo {

ListContent PeakRows(std::function<Table()> fill, Changes alsoFollows)
{
    const auto firstInView = [] {
        const auto peak =
            std::ranges::find_if(PeakList, [](const PeakRec& one) { return one.TwoTheta > PlotState.ViewFrom; });
        // The distance from begin() counts from 0 and rows from 1: a peak found at distance 3 is
        // in row 4.
        return int(peak - PeakList.begin()) + 1;
    };
    return {
        .Fill = std::move(fill),
        .Follows = ListedValues | alsoFollows,
        .CurrentRow = AtFirst(firstInView),
        .OnSelect = [](int row) { Command::IdenPeak(PeakTwoTheta(PeakList[row])); },
        .OnDelete = [](const QList<int>& rows) { EraseListedPeak(rows.first()); },
    };
}

// Here a row need not have the number of its peak, so IdentifiedRow leads from peak to row and
// IdentifiedPeak back again for selecting and deleting.
ListContent PeakIdRows(std::function<Table()> fill)
{
    const auto firstInView = [] {
        for (int peak = 1; peak <= PeakList.Count(); ++peak) {
            // A peak without a row is passed over even if it lies in view, and the search goes on
            // to the next.
            if (const int row = IdentifiedRow(peak); row > 0 && PeakList[peak].TwoTheta > PlotState.ViewFrom)
                return row;
        }
        return 0;
    };
    return {
        .Fill = std::move(fill),
        .Follows = ListedValues | Changed::Overlays,
        .CurrentRow = AtFirst(firstInView),
        .FirstWhenGone = true,
        .OnSelect = [](int row) { Command::IdenPeak(PeakList[IdentifiedPeak(row)].TwoTheta); },
        .OnDelete = [](const QList<int>& rows) { EraseListedPeak(IdentifiedPeak(rows.first())); },
    };
}

std::function<int()> AtFirst(std::function<int()> row)
{
    // The flag lives in the closure, so the lambda has to be mutable. The first call clears it and
    // asks for the row; later calls give 0.
    return [row = std::move(row), first = true]() mutable { return std::exchange(first, false) ? row() : 0; };
}

ResultListWindow::ResultListWindow(WindowId id, int place, ListContent content, SideList dock)
    : ListWindow(
          id, [this] { return List().Shown().Title + " - " + PatternCaption(); }, place, std::move(content), dock)
{
}

PushButton& ResultListWindow::PrintReportButton(const ReportOutput& report)
{
    return PrintButton([report](bool setUpFirst) {
        // A printer setup or a print run that fails or is cancelled ends here, so no file is saved
        // for it. The report is captured by value, as the button outlives the caller's reference.
        if (!SetUpReportPrinter(setUpFirst) || !report.Print())
            return;
        if (const auto path = CompanionMissing(report.Extension))
            report.Save(*path);
    });
}

PushButton& ResultListWindow::ExportButton(const ReportOutput& report, const QString& name)
{
    return Button(name, Str::Export, [report] {
        if (const auto path = AskFileName("*." + report.Extension, report.Title, XmlChoice::Offered))
            report.Save(*path);
    });
}

PushButton& ResultListWindow::CopyPeaksButton(ReportNotes notes)
{
    // Calling an empty std::function would throw, so notes are tested first and default to no
    // lines.
    return Button("ListCopy", Str::Copy,
                  [this, notes] { CopyPeakTable(List().Shown(), notes ? notes() : QStringList()); });
}

void ResultListWindow::SetPeakReportButtons(const ReportOutput& report, std::vector<Item> own, ReportNotes notes)
{
    // A braced list is evaluated from left to right, so the buttons are made in the order in which
    // they appear.
    std::vector<Item> buttons{CloseButton(),        PrintReportButton(report),
                              ExportButton(report), CopyPeaksButton(notes),
                              EraseButton(),        Divider()};
    buttons.insert(buttons.end(), own.begin(), own.end());
    if (!notes)
        return SetButtons(std::move(buttons));
    // Runs notes at each call, so the label and its visibility follow the present lines rather
    // than those at the time of building.
    const auto text = [notes] { return notes().join(u'\n'); };
    SetButtons(std::move(buttons),
               Column{Label("ReportNotes", text).Wrapped().VisibleIf([text] { return !text().isEmpty(); })});
}

} // namespace kelo
