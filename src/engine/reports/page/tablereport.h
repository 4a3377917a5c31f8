#pragma once

// Printing a Table. Every page has the title bar, the head lines and the captions, and the rows are numbered.
//
//     PrintTable({.Title = Str::MyReport, .Tag = "abc", .Body = MyTable()});

#include "engine/reports/page/columns.h"
#include "engine/reports/page/reportpage.h"

#include <functional>
#include <vector>

namespace kelo {

/// A line of text that follows the rows.
struct Remark {
    QString Text;
    QColor Color = {};
    bool Ticked = false; ///< It explains the tick boxes of the rows, and begins with one.
    bool Indented = false;
};

/// The scan line of the current pattern, and a second band.
QList<QStringList> ScanHeadBands(const QStringList& second = {});
/// The scan line, and the parameters of the peak search and of the scan.
QList<QStringList> PeakHeadBands();

struct TableReport {
    QString Title;
    const char* Tag = "tbl"; ///< For the error log.
    /// A first column "#" has the numbers of the rows; without one they are counted.
    Table Body = {};
    std::optional<QString> Subtitle = {}; ///< Else the caption of the current pattern.
    QList<QStringList> HeadBands = ScanHeadBands();
    std::optional<NotePlace> Note = {}; ///< It ends the last band.
    QString Caution = {};               ///< What the rows are not: it ends the last band, wrapped, above the note.
    QStringList FirstPageBand = {};
    QMap<int, QString> RowLabels = {}; ///< By row: words that stand across its first, blank, cells.
    std::vector<Remark> Remarks = {};
    /// The remarks on the columns that the page prints, before the others: given the first column that it leaves out,
    /// the table's column count where it has room for all.
    std::function<std::vector<Remark>(int leftOut)> ColumnRemarks = {};
    QMap<int, double> WidthLimits = {};           ///< By column, in twips: longer texts are cut.
    QMap<int, double> Widths = {};                ///< By column, in twips: its texts have that room, whatever they are.
    std::optional<int> RuledFromColumn = {};      ///< These columns have a line at their left.
    TableOverflow Overflow = TableOverflow::Size; ///< When its columns are wider than the page.
    bool ZoomPlot = true;                         ///< Below the last row, if the user wants it.
    bool StampFolder = true;
    bool FirstPageOnly = false; ///< The rows that do not fit on it are left out.
    int NumberedFor = 0;        ///< The number column is as wide as for this many rows; 0 for the rows it has.
    double Top = 0;             ///< Where it begins, below an earlier report on the page; 0 for the page's top.
    bool LeaveRoom = false;     ///< Its frame ends below its last row, so that another report may follow.
};

/// Returns whether it was printed. Esc ends it after the current page.
bool PrintTable(const TableReport& report);
PrintOutcome PrintTableOutcome(const TableReport& report);

/// The pages themselves. `printHead` stands in for the head bands: it is given the row below the title bar, and
/// answers the row below what it has printed. Returns the row below the last one printed.
double DrawTableReport(ReportPage& page, const TableReport& report,
                       const std::function<double(double top)>& printHead = {});

/// Rows of a table that fall into groups, such as the peaks of each phase: each group but the last ends with a gap
/// and, when asked, a rule.
struct RowGroups {
    std::vector<int> Ends; ///< The number of the last row of each group, from 1.
    bool Ruled = true;
};

/// A plain table under the graph of an analysis, continued on further pages. Returns the row below it. `nextPage`,
/// when given, begins each further page and returns where the table goes on; else it goes on at the page's top.
double PrintResultList(ReportPage& page, double top, const Table& table, const std::function<double()>& nextPage = {},
                       const RowGroups& groups = {});

} // namespace kelo
