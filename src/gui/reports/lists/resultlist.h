#pragma once

// What the windows of the result lists share.

#include "gui/kit/lists/listwindow.h"
#include "gui/kit/lists/tableview.h"
#include "platform/list.h"

namespace kelo {

/// After these a listed angle, width or intensity may read differently.
constexpr Changes ListedValues = Changed::Peaks | Changed::Scans | Changed::View | Changed::Wavelength |
                                 Changed::Settings | Changed::Calibration | Changed::Appearance;

/// A list with a row for each peak. It opens at the first peak in view; a click shows the peak in the zoom pane, and
/// Delete erases it.
ListContent PeakRows(std::function<Table()> fill, Changes alsoFollows = {});

/// The same for the peaks beside the lines of the reference overlays: it follows the overlays too, and when the peak
/// to select is gone, or none lies in view, it goes to the first peak.
ListContent PeakIdRows(std::function<Table()> fill);

/// For ListContent::CurrentRow: the first fill selects that row, and later ones leave the selection alone.
std::function<int()> AtFirst(std::function<int()> row);

/// A report that is printed, and saved as text or XML under an extension of its own.
struct ReportOutput {
    QString Title;
    QString Extension;
    std::function<bool()> Print;
    std::function<bool(const QString& path)> Save;
};

/// Lines that a report says of its list: the window shows them under the rows, and its copy holds them.
using ReportNotes = std::function<QStringList()>;

class ResultListWindow : public ListWindow {
protected:
    /// Its title is that of its table, and the pattern's caption.
    ResultListWindow(WindowId id, int place, ListContent content, SideList dock);

    /// After printing, it saves the report beside the pattern, if that is wanted and none is there yet.
    PushButton& PrintReportButton(const ReportOutput& report);
    PushButton& ExportButton(const ReportOutput& report, const QString& name = "ListSave");
    PushButton& CopyPeaksButton(ReportNotes notes = {});

    /// The buttons of a report with a row for each peak: Close, Print, Export, Copy and Erase, then after a divider
    /// those of its own.
    void SetPeakReportButtons(const ReportOutput& report, std::vector<Item> own, ReportNotes notes = {});

    /// The record of the selected row; element 0 while there is none.
    template <class Record>
    Record& SelectedOf(NumberedList<Record>& records) const
    {
        const int row = List().SelectedRow();
        return records[records.Has(row) ? row : 0];
    }
};

} // namespace kelo
