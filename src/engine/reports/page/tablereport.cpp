/*
 * Prints a Table either as a framed report with heads, numbered rows and remarks, or as a plain
 * list below something already on the page. For the framed kind, DrawTableReport goes through
 * title bar, head bands and TablePages::PrintBody on each page until nothing is left. TablePages
 * counts rows and remarks with one running number, so a page takes up where the last one stopped.
 * Column layout and wrapped remarks are settled in its constructor, before anything is printed.
 * PrintResultList uses none of this and follows its own position down the page.
 */
#include "engine/reports/page/tablereport.h"

#include "engine/core/keystate.h"
#include "engine/model/scans.h"
#include "engine/reports/page/columns.h"
#include "engine/reports/page/pageheads.h"
#include "engine/services/files/reportlines.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr double RemarkIndent = 240;
constexpr double FrameBelowRows = 30; // where another report may follow
constexpr double SwatchInset = 30;    // of a row's patch of colour, below the row's top

/// A report of its head alone, without a listing, has no column of row numbers and no band of column captions.
bool Numbered(const Table& table)
{
    return table.ColumnCount() > 0;
}

bool HasNumberColumn(const Table& table)
{
    // Such a column is left out of the data columns, and its cells go into the number column
    // instead of counted numbers.
    return table.ColumnCount() > 0 && table.Columns[0].Caption.trimmed() == "#";
}

/// A line of a remark, which may go on from the line above.
struct RemarkLine {
    Remark Shown; ///< with the text of this line
    bool Continued = false;
};

/// Lays the rows and remarks of a report out, page after page.
class TablePages {
public:
    // Rows are dropped from the end alone: the loop stops at the first row, going up, that has no
    // label or still shows something in a printed column.
    TablePages(ReportPage& page, const TableReport& report)
        : m_page(page), m_report(report), m_pitch(page.ReportLineHeight(ReportLine::Row)),
          m_left(page.Area().left() +
                 (Numbered(report.Body)
                      ? page.NumColumnWidth(report.NumberedFor > 0 ? report.NumberedFor : report.Body.RowCount())
                      : 0)),
          m_columns(page, report.Body, HasNumberColumn(report.Body) ? 1 : 0, m_left, page.Area().right(),
                    report.WidthLimits, report.RuledFromColumn, report.Overflow, report.Widths),
          m_remarks(WrappedRemarks()), m_rows(report.Body.RowCount())
    {
        // The last rows that say what they hold are left out when it lies only in columns beyond the page.
        while (m_rows > 0 && report.RowLabels.contains(m_rows) && !m_columns.Shows(report.Body.Row(m_rows)))
            --m_rows;
    }

    // With 40 rows and 3 remarks the report is finished at 43. An empty one is finished from the
    // start, yet gets its page, because DrawTableReport asks after the body is printed.
    bool Finished() const { return m_done >= m_rows + CountOf(m_remarks); }

    double PrintHeadBands(double top) const
    {
        const QList<QStringList>& bands = m_report.HeadBands;
        const double width = Inset(m_page.Area()).width();
        QStringList note = m_report.Caution.isEmpty() ? QStringList() : m_page.WrapNote(m_report.Caution, width);
        if (m_report.Note)
            note << m_page.PrintNoteText(*m_report.Note, width);
        for (const QStringList& band : bands) {
            // Bands are told apart by address, so two with the same text don't both count as the
            // last. An empty band is skipped unless it is the last and has a note to carry.
            if (const bool last = &band == &bands.last(); !band.isEmpty() || (last && !note.isEmpty()))
                top = PrintHeadBand(m_page, top, band, last ? note : QStringList());
        }
        // m_done is 0 until PrintBody has run, so on each page the heads must be printed before
        // the body.
        if (m_done == 0 && !m_report.FirstPageBand.isEmpty())
            top = PrintHeadBand(m_page, top, m_report.FirstPageBand);
        return top;
    }

    /// Under the head of a report that begins at `reportTop`. Returns the room that is left.
    QRectF PrintBody(double reportTop, double top)
    {
        const QRectF captions = m_page.Band(top, Numbered(m_report.Body) ? m_pitch : 0);
        // However small the page, each takes a row: else the report would never end.
        int lines = std::max(FloorToInt((m_page.Area().bottom() - captions.bottom()) / m_pitch + 0.1), 1);
        // The 0.1 above admits a row that lacks up to a tenth of its height. With a pitch of 267,
        // a room of 2660 twips gives 9.96 + 0.1 and so 10 lines, and the frame ends 10 twips below
        // the area.
        double bottom = captions.bottom() + lines * m_pitch;
        // While more is left than fits, the frame runs to the foot of the page. On the last page
        // LeaveRoom draws it in: 5 lines of 267 end it 5 × 267 + 30 = 1365 twips below the
        // captions.
        if (const int left = RowsLeft(); left <= lines) {
            if (m_report.LeaveRoom) {
                lines = left;
                bottom = captions.bottom() + lines * m_pitch + FrameBelowRows;
            } else if (m_report.Top != 0 && reportTop == m_report.Top && left < lines) {
                // The last report below another ends one empty row below its rows, not at the page's foot.
                lines = left + 1;
                // Since fewer lines are left than fit, the extra one cannot push the frame further
                // down than before.
                bottom = captions.bottom() + lines * m_pitch;
            }
        }
        // The frame comes before the rows because its shading fills the number column and would
        // paint over numbers already there.
        PrintFrame(reportTop, captions, bottom);

        QRectF line = captions.translated(0, m_pitch);
        double rowsEnd = line.top();
        for (int count = 0; count < lines && !Finished(); ++count, ++m_done, line.translate(0, m_pitch)) {
            if (const int remark = m_done - m_rows; remark >= 0) {
                PrintRemark(line, m_remarks[remark]);
            } else {
                // Row numbers start at 1 but m_done at 0. The lowest line that the page can hold
                // gets no rule, as the frame closes it.
                PrintRow(line, m_done + 1, count + 1 < lines);
                rowsEnd = line.bottom();
            }
        }
        // These lines end at the last row, so they don't cut through the remarks. On a page of
        // remarks alone rowsEnd has not moved, and they stay within the captions.
        if (m_report.RuledFromColumn) {
            for (const double edge : m_columns.EdgesFrom(*m_report.RuledFromColumn))
                m_page.Sheet().PlotVLine(edge, top, rowsEnd, {PrintTextColor()});
        }
        // The room spans the data columns, from below the last printed line to the frame's lower
        // edge; the pattern's view may go there.
        return {QPointF(m_left, line.top()), QPointF(line.right(), bottom)};
    }

private:
    QRectF NumberCell(QRectF line) const
    {
        line.setRight(m_left);
        return line;
    }

    int RowsLeft() const { return m_rows + CountOf(m_remarks) - m_done; }

    // `top` is that of the whole report, so the outer frame also encloses the title and heads
    // printed before it.
    void PrintFrame(double top, const QRectF& captions, double bottom) const
    {
        Surface& sheet = m_page.Sheet();
        const Pen pen = m_page.FramePen();
        const bool numbered = Numbered(m_report.Body);
        if (numbered) {
            m_page.Shade(NumberCell(m_page.Band(captions.top(), bottom - captions.top())));
            m_page.Shade(captions);
            sheet.FrameRect(captions, pen);
        }
        sheet.FrameRect(m_page.Band(top, bottom - top), pen);
        if (numbered) {
            sheet.PlotVLine(m_left, captions.top(), bottom, pen);
            m_page.PrintAt(NumberCell(captions), "#", {.Alignment = Align::Centre, .Scale = m_columns.Scale()});
        }
        m_columns.PrintCaptions(captions);
    }

    void PrintRow(const QRectF& line, int number, bool ruled) const
    {
        const TableRow& row = m_report.Body.Row(number);
        const QString label = HasNumberColumn(m_report.Body) ? row.Cells.value(0).trimmed() : NumText(number);
        m_page.PrintAt(NumberCell(line), label, {Align::Centre, row.Color, false, m_columns.Scale()});
        // The label starts at the first data column and may run across the full width. Rows
        // without one yield a blank text, for which PrintAt draws nothing.
        m_page.PrintAt(Inset(line.adjusted(m_left - line.left(), 0, 0, 0)), m_report.RowLabels.value(number));
        m_columns.PrintRow(line, row);
        if (ruled)
            m_page.PrintRule(line.bottom(), line.left(), line.right());
    }

    /// A remark too long for its line goes on in the lines below, where its text began.
    std::vector<RemarkLine> WrappedRemarks() const
    {
        std::vector<RemarkLine> lines;
        std::vector<Remark> remarks;
        // Asks m_columns which column was left out first, so the columns must be laid out by now.
        if (m_report.ColumnRemarks)
            remarks = m_report.ColumnRemarks(m_columns.FirstLeftOut());
        remarks.insert(remarks.end(), m_report.Remarks.begin(), m_report.Remarks.end());
        for (const Remark& remark : remarks) {
            // PrintRemark works out its indent again for itself; a change here needs the same
            // change there, or the text is wrapped to a width it doesn't get.
            const double indent = remark.Ticked ? m_pitch : remark.Indented ? RemarkIndent : 0;
            const double width = Inset(QRectF(m_left + indent, 0, m_page.Area().right() - m_left - indent, 1)).width();
            const QStringList parts = m_page.WrapNote(remark.Text, width);
            // A blank remark wraps to no parts at all and is kept too, as an empty line.
            if (parts.size() < 2) {
                lines.push_back({remark});
                continue;
            }
            for (const QString& part : parts) {
                lines.push_back({remark, &part != &parts.first()});
                lines.back().Shown.Text = part;
            }
        }
        return lines;
    }

    void PrintRemark(QRectF line, const RemarkLine& part) const
    {
        const Remark& remark = part.Shown;
        line.setLeft(m_left);
        // Lines that go on from a ticked remark get no second box, but keep the indent, so their
        // text lines up.
        if (remark.Ticked && !part.Continued)
            m_page.PrintFlagBox(line, true);
        const double indent = remark.Ticked ? line.height() : remark.Indented ? RemarkIndent : 0;
        m_page.PrintAt(Inset(line.adjusted(indent, 0, 0, 0)), remark.Text, {.Color = remark.Color});
    }

    // Members are initialised in the order of their declaration. WrappedRemarks reads m_pitch,
    // m_left and m_columns, so m_remarks must stay below them.
    ReportPage& m_page;
    const TableReport& m_report;
    double m_pitch;
    double m_left; // of the data columns
    PageColumns m_columns;
    std::vector<RemarkLine> m_remarks;
    int m_rows;     // that are printed
    int m_done = 0; // rows, then remarks
};

} // namespace

QList<QStringList> ScanHeadBands(const QStringList& second)
{
    // Without scans the first band is left empty rather than taken out, and PrintHeadBands passes
    // over it.
    return {ScanCount() > 0 ? QStringList{ScanLine(CurrentScan)} : QStringList(), second};
}

QList<QStringList> PeakHeadBands()
{
    return ScanHeadBands({PeakSearchLine()}) << QStringList{ScanInfoLine()};
}

bool PrintTable(const TableReport& report)
{
    return PrintTableOutcome(report) == PrintOutcome::Printed;
}

PrintOutcome PrintTableOutcome(const TableReport& report)
{
    // One page needs no question, however long the table.
    const int rows = report.FirstPageOnly ? 0 : report.Body.RowCount() - CountOf(report.RowLabels);
    // Labelled rows don't count towards the question about many pages: 210 rows with 15 labels are
    // passed on as 195, below the limit of 200.
    return PrintReportOutcome({report.Title, report.Tag, rows},
                              [&](ReportPage& page) { DrawTableReport(page, report); });
}

// `printHead` is called anew on each page and replaces everything PrintHeadBands prints, the
// caution and the note included. The last sheet is left unstamped here, since that is done after
// the draw function returns.
double DrawTableReport(ReportPage& page, const TableReport& report, const std::function<double(double)>& printHead)
{
    if (!report.StampFolder)
        page.LeaveFolderUnstamped();
    TablePages pages(page, report);
    double reportTop = report.Top > 0 ? report.Top : page.Area().top();
    // Only the first page can begin at report.Top; those that follow start at the top of the area.
    for (EscFlush();; page.NewPrintPage(), reportTop = page.Area().top()) {
        const double top = PrintTitleBar(page, report.Title, report.Subtitle.value_or(QString()), reportTop);
        const QRectF room = pages.PrintBody(reportTop, printHead ? printHead(top) : pages.PrintHeadBands(top));
        if (pages.Finished() && report.ZoomPlot)
            PrintZoomOnReport(page, room);
        if (pages.Finished() || EscPressed() || report.FirstPageOnly)
            return room.top();
    }
}

double PrintResultList(ReportPage& page, double top, const Table& table, const std::function<double()>& nextPage,
                       const RowGroups& groups)
{
    constexpr double GroupGap = 60; // twips below the rule that ends a group
    // Rows of a colour (the phases of a chart) have its patch before their first cell.
    const double lineHeight = page.ReportLineHeight(ReportLine::Row);
    const bool swatches = std::ranges::any_of(table.Rows, [](const TableRow& row) { return row.Swatch.isValid(); });
    const double left = page.Area().left() + (swatches ? lineHeight : 0);
    const PageColumns columns(page, table, 0, left, page.Area().right());
    QRectF line = page.Band(top, lineHeight);
    // One row is left free between `top` and the captions.
    line.translate(0, line.height());
    bool captioned = false;
    for (const TableRow& row : table.Rows) {
        // Captions still to be printed need room together with a row, so they are not left alone
        // at the foot: at 267 twips a line, 534 must be free.
        if (line.bottom() + (captioned ? 0 : line.height()) > page.Area().bottom()) {
            if (nextPage) {
                // `nextPage` has to open the new sheet itself; here the list merely moves to the
                // row it returns.
                line.moveTop(nextPage());
            } else {
                page.NewPrintPage();
                line.moveTop(page.Area().top());
            }
            captioned = false;
        }
        if (!std::exchange(captioned, true)) {
            columns.PrintCaptions(line);
            line.translate(0, line.height());
        }
        if (row.Swatch.isValid())
            page.Sheet().PlotRect({page.Area().left(), line.top() + SwatchInset, lineHeight - 75, lineHeight - 90},
                                  {PrintTextColor()}, {row.Swatch});
        columns.PrintRow(line, row);
        line.translate(0, line.height());
        // The number comes from the row's address within table.Rows, so the loop must go on taking
        // rows by reference.
        const int number = int(&row - table.Rows.data()) + 1;
        // An end given for the table's last row is passed over, because the closing rule follows
        // there anyway.
        if (number < table.RowCount() && std::ranges::find(groups.Ends, number) != groups.Ends.end()) {
            if (groups.Ruled)
                page.PrintRule(line.top(), line.left(), line.right());
            line.translate(0, GroupGap);
        }
    }
    // An empty table prints neither captions nor rows, just this rule one line below `top`.
    page.PrintRule(line.top(), line.left(), line.right());
    return line.top();
}

} // namespace kelo
