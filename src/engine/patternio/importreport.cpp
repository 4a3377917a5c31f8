/*
 * Writes one text file about a foreign-ASCII read: the path in brackets, then either the first
 * scan as a table or the error message. Each report replaces the one before.
 */
#include "engine/patternio/importreport.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/reportlines.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QFile>

namespace kelo {
namespace {

constexpr int ColumnWidth = 10;

// Title, header line and an empty line come first, then one line for each point; a scan without
// points gives just those three.
QStringList ScanLines(const StoredScan& file)
{
    const Pattern& scan = file.Scan;
    QStringList lines{scan.Title, FileScanLine(scan, file.Wavelength), {}};
    for (int i = 0; i < scan.NumPoints(); ++i)
        lines << PadLeft(FormatFixed(scan.AngleAt(i), 4), ColumnWidth) + PadLeft(NumText(scan.Counts[i]), ColumnWidth);
    return lines;
}

} // namespace

QString ImportReportFile()
{
    return ProgFileName("#");
}

void WriteImportReport(const QString& path, const PatternFile& file)
{
    QStringList lines{InBrackets(path)};
    // Only the first scan is reported, and front() relies on a successful read having at least
    // one.
    if (file)
        lines << ScanLines(file.Scans.front());
    else
        lines << ReadErrorMessage(file.Fault, path, file.Format);
    // A report that cannot be written must not leave that of an earlier file to be shown as this one's.
    if (ErrorOf([&] { SaveLines(ImportReportFile(), lines); }))
        QFile::remove(ImportReportFile());
}

} // namespace kelo
