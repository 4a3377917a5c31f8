/*
 * Turns reports and result tables into lists of text lines and hands them to a file or the
 * clipboard. A table passes through CellTexts, MarkCheckedRows and AlignColumn as a grid of
 * strings before Joined makes lines of it. ListReportLines puts the parameter lines and the note
 * above those, and SaveListReport sends the result through SaveReport to WriteReport. There
 * MacroRunning and SummaryOutput decide between a report with its full head and a short addition
 * to a macro's summary.
 */
#include "engine/services/files/textreports.h"

#include "engine/core/clipboard.h"
#include "engine/core/folders.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/strings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {

bool SummaryOutput = false;

namespace {

const WorkData resetSummaryOutput{SummaryOutput};

/// The captions, then the rows; each has a text for every column from `firstColumn` on.
QList<QStringList> CellTexts(const Table& table, int firstColumn)
{
    // Row 0 holds the captions, so that table row n, counted from 1, is also rows[n].
    QList<QStringList> rows(table.RowCount() + 1);
    for (int column = firstColumn; column < table.ColumnCount(); ++column) {
        rows[0] << table.Columns[column].Caption;
        for (int row = 1; row <= table.RowCount(); ++row)
            rows[row] << table.Row(row).Cells.value(column);
    }
    return rows;
}

// Changes nothing when no row has a check state. Otherwise a row without one gets four spaces, as
// wide as "[x] ", so that the texts stay in line.
void MarkCheckedRows(QList<QStringList>& rows, const Table& table)
{
    // The grid has no cells when "#" was the table's only column, and rows[0][0] would then be out
    // of range.
    if (rows[0].isEmpty() ||
        std::ranges::none_of(table.Rows, [](const TableRow& row) { return row.Checked.has_value(); }))
        return;
    rows[0][0].prepend(u' ');
    for (int row = 1; row <= table.RowCount(); ++row) {
        const std::optional<bool> checked = table.Row(row).Checked;
        rows[row][0].prepend(!checked ? "    " : *checked ? "[x] " : "[ ] ");
    }
}

void AlignColumn(QList<QStringList>& rows, int column, Align alignment)
{
    int width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, WideLen(row[column]));
    for (QStringList& row : rows)
        row[column] = alignment == Align::Right ? PadLeft(row[column], width) : PadEnd(row[column], width);
}

QStringList Joined(const QList<QStringList>& rows, const QString& separator)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines << row.join(separator);
    return lines;
}

QString Labelled(ResText label, const QString& text)
{
    return GetResText(label) + text;
}

QStringList PatternHead(PatternLines pattern)
{
    // CurrentScan is read only when a scan is loaded.
    if (pattern == PatternLines::Without || ScanCount() == 0)
        return {};
    return {Labelled(Str::FileLabel, PatternCaption(1)), ScanLine(CurrentScan)};
}

} // namespace

QStringList TableLines(const Table& table)
{
    // From here on, grid columns are counted without the "#": with it left out, table column 3 is
    // grid column 2, hence `column - firstColumn` below.
    const int firstColumn = table.ColumnCount() > 0 && table.Columns[0].Caption.trimmed() == u"#" ? 1 : 0;
    QList<QStringList> rows = CellTexts(table, firstColumn);
    // Comes before the alignment, because the marks widen the first column and must count in its
    // width.
    MarkCheckedRows(rows, table);
    if (Prefs.TabDelimited)
        return Joined(rows, "\t");
    for (int column = firstColumn; column < table.ColumnCount(); ++column)
        AlignColumn(rows, column - firstColumn, table.Columns[column].Alignment);
    return Joined(rows, "  ");
}

QStringList ReportHead(const QString& title, PatternLines pattern)
{
    // IsReport knows a report by the first two of these lines, so their order and labels must
    // change in both places.
    const QStringList head{Labelled(Str::UserLabel, UserBase), Labelled(Str::KeloPrefix, title),
                           Labelled(Str::DateLabel, DateStamp())};
    return head + PatternHead(pattern);
}

bool IsReport(const QStringList& firstLines)
{
    // `value` gives an empty string for a missing line, so a list of fewer than two lines needs no
    // check of its own.
    return firstLines.value(0).startsWith(GetResText(Str::UserLabel)) &&
           firstLines.value(1).startsWith(GetResText(Str::KeloPrefix));
}

void WriteReport(const QString& path, const QString& title, const QStringList& body, PatternLines pattern)
{
    if (!MacroRunning || !SummaryOutput)
        return SaveLines(path, ReportHead(title, pattern) + body);
    QStringList lines;
    // An empty summary first gets the user, title, date and macro title. Later reports add only a
    // blank line, their pattern lines and their body, so their own titles do not appear.
    if (SafeFileLen(path) == 0)
        lines << ReportHead(title, PatternLines::Without) << Labelled(Str::ProcLabel, MacroOptions.Title);
    AppendLines(path, lines << QString() << PatternHead(pattern) << body);
}

bool SaveReport(const QString& path, const QString& title, const QStringList& body, PatternLines pattern,
                const char* logTag)
{
    return WriteOutput(
        path, [&] { WriteReport(path, title, body, pattern); }, logTag);
}

QStringList ListReportLines(const Table& table, const ListReportOptions& options)
{
    QStringList lines;
    if (options.PeakSearchLine)
        lines << PeakSearchLine();
    if (!MacroRunning)
        lines << ScanInfoLine();
    lines << QString();
    if (!options.Note.isEmpty())
        lines << SplitLines(options.Note) << QString();
    return lines + TableLines(table);
}

bool SaveListReport(const QString& path, const Table& table, const ListReportOptions& options)
{
    return SaveReport(path, table.Title, ListReportLines(table, options), PatternLines::With, "slv");
}

QString ListClipboardText(const Table& table, const ListCopyOptions& options)
{
    // Such a note goes below the table as one piece, whereas a note above it is split into lines.
    const bool noteBelow = options.Note.startsWith(u'*');
    QStringList lines{table.Title};
    if (options.Pattern == PatternLines::With && ScanCount() > 0)
        lines << PatternCaption(1);
    if (!options.Note.isEmpty() && !noteBelow)
        lines << SplitLines(options.Note);
    // Unlike TableLines, this uses tabs whatever the preference, adds no check marks, and drops a
    // "#" column only if FirstColumn says so.
    lines << Joined(CellTexts(table, options.FirstColumn), "\t");
    if (noteBelow)
        lines << options.Note;
    return JoinLines(lines);
}

void CopyListToClipboard(const Table& table, const ListCopyOptions& options)
{
    ClipText(Str::ListCopied, ListClipboardText(table, options));
}

} // namespace kelo
