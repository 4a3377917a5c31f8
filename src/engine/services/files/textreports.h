// Reports and result tables as text, in a file or on the clipboard.
#pragma once

#include "engine/core/table.h"

#include <QStringList>

namespace kelo {

/// Set by a macro that collects its outputs in one file: reports are then appended, and are short.
extern bool SummaryOutput;

/// Whether a report says which pattern it is about.
enum class PatternLines { Without, With };

/// The captions and the rows, in aligned columns or, if the user wants that, separated by tabs. A first
/// column "#" is left out; a row with a check box begins with "[x] " or "[ ] ".
QStringList TableLines(const Table& table);

/// The "USER: ", "KELO: " and "DATE: " lines, and the pattern's "FILE: " and "SCAN: ".
QStringList ReportHead(const QString& title, PatternLines pattern = PatternLines::With);

/// Whether the lines begin with the head of a report.
bool IsReport(const QStringList& firstLines);

/// Writes the head and `body`, or appends them for a macro's summary. Throws Error.
void WriteReport(const QString& path, const QString& title, const QStringList& body,
                 PatternLines pattern = PatternLines::With);

/// WriteReport as the user's output (see WriteOutput, also for `logTag`).
bool SaveReport(const QString& path, const QString& title, const QStringList& body,
                PatternLines pattern = PatternLines::With, const char* logTag = nullptr);

struct ListReportOptions {
    bool PeakSearchLine = false;
    QString Note; // stands above the table
};

/// The body of a table's report: the parameter lines, the note and the table.
QStringList ListReportLines(const Table& table, const ListReportOptions& options = {});

/// SaveReport of those lines under the table's title; an error is also written to the error log.
bool SaveListReport(const QString& path, const Table& table, const ListReportOptions& options = {});

struct ListCopyOptions {
    PatternLines Pattern = PatternLines::With;
    QString Note;        // stands above the table or, when it begins with "*", below it
    int FirstColumn = 0; // those before it are left out
};

/// The title, the note and the table with tabs between its cells, as a spreadsheet takes it.
QString ListClipboardText(const Table& table, const ListCopyOptions& options = {});
void CopyListToClipboard(const Table& table, const ListCopyOptions& options = {});

} // namespace kelo
