// The window of the peak comparison report.

#include "engine/core/commands/fitting.h"
#include "engine/core/registration.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/reports/comparisonreport.h"
#include "engine/reports/peakactions.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/reports/lists/resultlist.h"
#include "gui/reports/lists/strings.h"

namespace kelo {
namespace {

// Lists the peaks compared with those of overlays. The rows need not match the positions in
// PeakList, so selecting and deleting first turn a row into a peak through the key that its table
// row carries. The window and the side list share the same ComparisonList.
constexpr int Place = 80;

int PeakOfRow(int row)
{
    // The table is made anew at each call, so the row must belong to the table as it stands now,
    // not to one from before a change.
    return ComparisonTable().Row(row).Key;
}

int FirstRowInView()
{
    // The table is kept in a local variable because the iterators below point into its rows. If
    // the second row is the first above the start of the view, the result is 2; if none is, it is
    // 1.
    const Table table = ComparisonTable();
    const auto row = std::ranges::find_if(
        table.Rows, [](const TableRow& one) { return PeakList[one.Key].TwoTheta > PlotState.ViewFrom; });
    return row == table.Rows.end() ? 1 : int(row - table.Rows.begin()) + 1;
}

ListContent ComparisonList()
{
    return {
        .Fill = [] { return ComparisonTable(); },
        .Follows = ListedValues,
        .CurrentRow = AtFirst(FirstRowInView),
        .OnSelect = [](int row) { Command::IdenPeak(PeakList[PeakOfRow(row)].TwoTheta); },
        .OnDelete = [](const QList<int>& rows) { EraseComparedPeak(PeakOfRow(rows.first())); },
    };
}

class xPID3 : public ResultListWindow {
public:
    xPID3() : ResultListWindow(WindowId::xPID3, Place, ComparisonList(), SideList::PeakComparison)
    {
        PeakHeader.PeakPick = 0;
        const ReportOutput report{Str::ComparisonReport, "pkc", PrintPeakCompare, SavePKC};
        SetPeakReportButtons(
            report,
            {
                Check("fwhmok", Str::Fwhm, PeakHeader.CompareFWHM).Notifies(Changed::Appearance),
                Check("ColorOK", Str::ColorOverlays, PeakHeader.ColorPhases).Notifies(Changed::Appearance),
            },
            ComparisonNotes);
    }
};

const Registration registration{[] {
    // One peak with a Tag of 0 is enough to open the window; a list holding only other tags counts
    // as nothing to compare.
    RegisterWindow(WindowId::xPID3,
                   [] { return std::ranges::count(PeakList, 0, &PeakRec::Tag) > 0 && OpenWindow<xPID3>(); });
    RegisterSideList(SideList::PeakComparison, ComparisonList);
}};

} // namespace
} // namespace kelo
