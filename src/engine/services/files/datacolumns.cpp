#include "engine/services/files/datacolumns.h"

#include "engine/core/clipboard.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/files/strings.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {
namespace {

constexpr int ShortestPaste = 256; // characters
constexpr int FewestPastedPoints = 9;
constexpr double AngleRounding = 0.1; // degrees: what angles with one decimal may be off the true grid

using Row = std::vector<double>;

bool HasCurrentPoints(const Pattern& scan)
{
    return scan.NumPoints() == CurrentScan.NumPoints() && scan.StartAngle == CurrentScan.StartAngle &&
           scan.StepSize == CurrentScan.StepSize;
}

/// The decimals of the lists, or more where a step is finer than their last digit: each angle stays within half a step
/// of its point's, and no two points share one.
int AngleDecimals(float step)
{
    constexpr int mostDecimals = 6;
    int decimals = TwoThetaDecimals();
    // In the step's own precision: a step of 0.01 is no finer than two decimals.
    while (decimals<mostDecimals&& float(std::pow(10.0, -decimals))> step)
        ++decimals;
    return decimals;
}

/// Empty, after a word on the status line, when the window holds no data.
QStringList ZoomDataLines()
{
    const std::optional<PointInterval> points = ShownPointRange(CurrentScan, PlotState.ViewFrom, PlotState.ViewTo);
    if (!points) {
        ShowStatus(Status::Logged, Str::NoRawDataInZoom);
        return {};
    }
    std::vector<const CountArray*> columns{&WorkCounts};
    if (UndoState == UndoStage::Pending)
        columns.push_back(&UndoCounts);
    for (const Pattern& scan : OverlaidScans)
        if (HasCurrentPoints(scan))
            columns.push_back(&scan.Counts);

    QStringList lines{PatternTitle()};
    const int decimals = AngleDecimals(CurrentScan.StepSize);
    for (int point = points->First; point <= points->Last; ++point) {
        QString& line = lines.emplace_back(FormatFixed(CurrentScan.AngleAt(point), decimals));
        for (const CountArray* counts : columns)
            line += u'\t' + QString::number((*counts)[point]);
    }
    return lines;
}

constexpr double EmptyCell = std::numeric_limits<double>::quiet_NaN();

/// The numbers that a line begins with. Between tabs, as a sheet gives its cells, an empty cell keeps its column and
/// reads as EmptyCell; the empty cells at the end go.
Row NumbersOf(const QString& line)
{
    if (!line.contains(u'\t'))
        return LeadingNumbers(line);
    Row row;
    for (const QString& cell : line.split(u'\t')) {
        const QString text = cell.trimmed();
        if (text.isEmpty() && row.empty())
            continue; // a column of nothing before the angles
        const std::optional<double> number = text.isEmpty() ? EmptyCell : ParseNumber(text);
        if (!number)
            break;
        row.push_back(*number);
    }
    while (!row.empty() && std::isnan(row.back()))
        row.pop_back();
    return row;
}

bool SameRow(const Row& a, const Row& b)
{
    return std::ranges::equal(a, b, [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
}

/// The lines that hold an angle and counts, by rising angle. A title may look like one, but not like the next.
std::vector<Row> NumericRows(const QStringList& lines)
{
    std::vector<Row> rows;
    for (const QString& line : lines)
        if (Row row = NumbersOf(line); row.size() >= 2)
            rows.push_back(std::move(row));
    if (rows.size() > 2 && SameRow(NumbersOf(lines.first()), rows[0])) {
        const double step = rows[2][0] - rows[1][0];
        if (std::abs(rows[1][0] - rows[0][0] - step) > std::max(std::abs(step), AngleRounding))
            rows.erase(rows.begin());
    }
    if (!rows.empty() && rows.front()[0] > rows.back()[0])
        std::ranges::reverse(rows);
    return rows;
}

/// The step that the whole range gives; the first two angles are rounded too coarsely for that.
/// Nothing when the angles do not lie on that grid.
std::optional<double> EvenStep(const std::vector<Row>& rows)
{
    const double start = rows.front()[0];
    const double step = (rows.back()[0] - start) / (CountOf(rows) - 1);
    for (int i = 0; i < CountOf(rows); ++i)
        if (std::abs(rows[i][0] - (start + i * step)) > std::max(step / 2, AngleRounding))
            return std::nullopt;
    return step > 0 ? std::optional(step) : std::nullopt;
}

std::vector<StoredScan> ScansInColumns(const QString& text)
{
    const QStringList lines = SplitLines(text);
    const std::vector<Row> rows = NumericRows(lines);
    if (CountOf(rows) < FewestPastedPoints || CountOf(rows) > MaxScanPoints)
        return {};
    const std::optional<double> step = EvenStep(rows);
    if (!step)
        return {};

    Pattern blank;
    const Row firstLine = NumbersOf(lines.first());
    blank.Title = SameRow(firstLine, rows.front()) || SameRow(firstLine, rows.back()) ? GetResText(Str::Clipboard)
                                                                                      : lines.first().simplified();
    blank.StepSize = ToFloat(*step);
    const std::size_t columns = std::ranges::max(rows, {}, &Row::size).size() - 1;
    std::vector<StoredScan> scans;
    for (std::size_t column = 1; column <= columns && scans.size() < MaxScans; ++column) {
        const auto holds = [column](const Row& row) { return column < row.size() && !std::isnan(row[column]); };
        // A few numbers beside the scans, as a sheet's notes of a mass or a count time, are none.
        if (std::ranges::count_if(rows, holds) < FewestPastedPoints)
            continue;
        const auto first = std::ranges::find_if(rows, holds);
        // A column that starts or ends at other rows than the angles is a scan of its own range; one with a hole
        // has no counts at the angles of the hole, and the counts after it cannot be placed.
        const auto last = std::ranges::find_if(rows.rbegin(), rows.rend(), holds).base();
        if (!std::all_of(first, last, holds))
            return {};
        std::vector<double> values;
        for (auto row = first; row != last; ++row)
            values.push_back((*row)[column]);
        if (IsScaledDown(values)) // whole counts would flatten them to a few levels
            return {};
        StoredScan& scan = scans.emplace_back(AsStored(blank));
        // Columns do not say how they were counted: as the current pattern, which a copy comes from and which an
        // overlay is drawn, merged and corrected beside.
        scan.CountsPerSecond = CountsPerSecond;
        scan.Scan.StartAngle = ToFloat(rows.front()[0] + double(first - rows.begin()) * *step);
        for (const double value : values)
            scan.Scan.Counts.push_back(ToInt(value));
    }
    return scans;
}

/// The bytes of a *.qlv file; none when the text is no pattern.
QByteArray PatternFileOf(const QString& text)
{
    if (text.size() < ShortestPaste)
        return {};
    if (const QByteArray bytes = EncodeText(text); ScanFileFormat(bytes) != PatternFormat::All)
        return bytes;
    const std::vector<StoredScan> scans = ScansInColumns(text);
    return scans.empty() ? QByteArray() : EncodeScanFile(PatternFormat::QlvAscii, scans);
}

/// A file that a loaded scan was read from is read again by that name ("Reload File"): a paste takes another.
QString PasteFilePath()
{
    const auto inUse = [](const QString& path) {
        for (int scan = 1; scan <= ScanCount(); ++scan)
            if (SamePath(PatternRecs(scan).Path(), path))
                return true;
        return false;
    };
    const QString name = ClipboardFileName("qlv");
    QString path = UserFolder + name;
    for (int n = 2; inUse(path); ++n)
        path = UserFolder + SetFileExt(StripExt(name) + QString::number(n), "qlv");
    return path;
}

} // namespace

void CopyPatternData()
{
    if (const QStringList lines = ZoomDataLines(); !lines.isEmpty())
        ClipText(Str::DataCopied, JoinLines(lines));
}

void ViewRawData()
{
    const QStringList lines = ZoomDataLines();
    if (lines.isEmpty())
        return;
    const QString path = TempFileName("txt");
    SaveLines(path, lines);
    ViewFileAt({.Path = path, .Title = Str::RawDataInZoom, .Kind = ViewKind::Text});
    QFile::remove(path);
}

std::optional<QString> PastePatternData()
{
    QByteArray bytes;
    if (ErrorOf([&] { bytes = PatternFileOf(ClipboardText()); }) || bytes.isEmpty()) {
        ShowStatus(Status::Logged, Str::InvalidClipboard);
        return std::nullopt;
    }
    const QString path = PasteFilePath();
    return Guarded("pnd", [&] { SaveBytes(path, bytes); }) ? std::optional(path) : std::nullopt;
}

QString ClipboardFileName(const QString& ext)
{
    return SetFileExt(Str::Clipboard, ext);
}

} // namespace kelo
