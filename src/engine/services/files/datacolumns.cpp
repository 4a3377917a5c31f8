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

#include <cmath>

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
int AngleDecimals(double step)
{
    constexpr int mostDecimals = 6;
    int decimals = TwoThetaDecimals();
    while (decimals < mostDecimals && std::pow(10.0, -decimals) > step)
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

/// The lines that hold an angle and counts, by rising angle. A title may look like one, but not like the next.
std::vector<Row> NumericRows(const QStringList& lines)
{
    std::vector<Row> rows;
    for (const QString& line : lines)
        if (Row row = LeadingNumbers(line); row.size() >= 2)
            rows.push_back(std::move(row));
    if (rows.size() > 2 && LeadingNumbers(lines.first()) == rows[0]) {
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
    const Row firstLine = LeadingNumbers(lines.first());
    blank.Title =
        firstLine == rows.front() || firstLine == rows.back() ? GetResText(Str::Clipboard) : lines.first().simplified();
    blank.StartAngle = ToFloat(rows.front()[0]);
    blank.StepSize = ToFloat(*step);
    std::vector<StoredScan> scans(std::min<std::size_t>(rows.front().size() - 1, MaxScans), AsStored(blank));
    for (std::size_t column = 1; column <= scans.size(); ++column) {
        std::vector<double> values;
        for (const Row& row : rows)
            if (column < row.size())
                values.push_back(row[column]);
        if (IsScaledDown(values)) // whole counts would flatten them to a few levels
            return {};
        scans[column - 1].CountsPerSecond = false;
        for (const double value : values)
            scans[column - 1].Scan.Counts.push_back(ToInt(value));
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
    const QString path = UserFolder + ClipboardFileName("qlv");
    return Guarded("pnd", [&] { SaveBytes(path, bytes); }) ? std::optional(path) : std::nullopt;
}

QString ClipboardFileName(const QString& ext)
{
    return SetFileExt(Str::Clipboard, ext);
}

} // namespace kelo
