/*
 * Fills the table of overlaid scans and turns edits of it into changes of their title, offset,
 * shift and factor. Scan numbers count the current pattern as 1, so scan 2 is the first entry of
 * OverlaidScans. The same cell texts fill a row and tell whether an edit changed anything. New
 * numbers end in UpdateScanRange, while a title or fill style only sends a notification.
 */
#include "engine/overlays/scanlist.h"

#include "engine/core/changes.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/overlays/strings.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"
#include "platform/numberparse.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo {
namespace {

// The cells must follow the order of ScanColumn, because ApplyScanEdit uses the column as an index
// into this list.
QStringList CellsOf(const Pattern& scan)
{
    return QStringList{scan.Title.trimmed(), scan.FileName.trimmed(), ScanLine(scan, {.Label = false})} +
           ScanValueCells(scan);
}

std::span<Pattern> ScansOf(ScanScope scope)
{
    const std::span<Pattern> all(OverlaidScans);
    if (scope == ScanScope::All)
        return all;
    // ActiveScan 3 gives index 1. An index that Has refuses yields an empty span, so the callers'
    // loops do nothing.
    const int active = PlotState.ActiveScan - 2;
    return OverlaidScans.Has(active) ? all.subspan(std::size_t(active), 1) : std::span<Pattern>();
}

void StackFrom(int scan, double percent)
{
    // The percentage refers to the current pattern's maximum and is held between -50 and 200 times
    // the number of scans, so three scans allow up to 600%.
    const double fraction = std::clamp(percent / 100, -0.5, std::max(2.0 * ScanCount(), 0.0));
    const auto lift = [](int number, double counts) {
        PatternRecs(number).CountOffset = ClampToInt(counts, -MaxCountCap, MaxCountCap);
    };
    lift(scan, fraction * CurrentScan.MaxCount + 0.5);

    // The step comes from the stored, already limited offset. With scan 2 at 300 and scan 3 set to
    // 500 it is 200, so scans 4 and 5 go to 700 and 900. A step of zero or less leaves the later
    // scans alone.
    const double step = double(PatternRecs(scan).CountOffset) - (scan > 2 ? PatternRecs(scan - 1).CountOffset : 0);
    for (int later = scan + 1; step > 0 && later <= ScanCount(); ++later)
        lift(later, PatternRecs(later - 1).CountOffset + step);
}

/// The factor nearest to the typed one that leaves the scan's top visible and countable.
float UsableScale(const Pattern& scan, double factor)
{
    constexpr double LowestTop = 10;
    constexpr double HighestTop = 99'999'999;
    const double top = std::max(scan.MaxCount, 1);
    // A scan with a top of 5000 gets a factor between 0.002 and about 20000. A typed 0 becomes
    // 0.002, and a negative factor keeps its sign.
    const double size = std::clamp(std::abs(factor), LowestTop / top, HighestTop / top);
    return float(factor < 0 ? -size : size);
}

double MaxCountsInZoom(const Pattern& scan)
{
    const auto points = ShownPointRange(scan, PlotState.ViewFrom, PlotState.ViewTo);
    if (!points)
        return scan.MaxCount;
    const auto first = scan.Counts.begin() + points->First;
    // The root of the overall maximum is a lower limit: with a maximum of 10000, a view holding at
    // most 20 counts measures as 100, so a nearly empty view gives no huge factor.
    return std::max(ToInt(std::sqrt(std::max(scan.MaxCount, 0))), *std::max_element(first, first + points->Count()));
}

double MeasureOf(const Pattern& scan, ScaleMatch match)
{
    const auto sum = [&scan] { return std::accumulate(scan.Counts.begin(), scan.Counts.end(), 0.0); };
    switch (match) {
    case ScaleMatch::Maximum:
        return scan.MaxCount;
    case ScaleMatch::Average:
        return sum() / std::max(scan.NumPoints(), 1);
    case ScaleMatch::Integral:
        return sum();
    case ScaleMatch::MaximumInZoom:
        return MaxCountsInZoom(scan);
    default:
        // None measures 1 for both patterns, so matching by it sets the factor back to 1.
        return 1;
    }
}

template <class T>
bool SetAll(T PatternRec::*field, std::type_identity_t<T> value)
{
    bool changed = false;
    for (Pattern& scan : OverlaidScans)
        changed |= std::exchange(scan.*field, value) != value;
    return changed;
}

} // namespace

Table ScanListTable()
{
    Table table{Str::ScanOverlayList,
                {{ScanListHeader(), Align::Left, true},
                 {Str::FileId, Align::Left},
                 {Str::ScanParameters, Align::Left},
                 {Str::OffsetPercent, Align::Right, true},
                 {Str::ZeroShift, Align::Right, true},
                 {Str::Scaling, Align::Right, true}}};
    for (const Pattern& scan : OverlaidScans) {
        TableRow& row = table.AddRow(CellsOf(scan));
        if (RefDbOptions.ListColorKey)
            row.CellColors[int(ScanColumn::FileId)] = ToQColor(scan.LineColor);
    }
    return table;
}

void ApplyScanEdit(int scan, ScanColumn column, const QString& text)
{
    Pattern& record = PatternRecs(scan);
    // Confirming an unchanged cell must not store anything: for an offset it would restack the
    // later scans.
    if (text.trimmed() == CellsOf(record).at(int(column)))
        return;

    if (column == ScanColumn::Title) {
        if (!text.trimmed().isEmpty())
            record.Title = text.trimmed();
        return Notify(Changed::Scans);
    }
    // A text that begins with no number is no value, where it would read as 0.
    const std::optional<double> typed = TypedNumber(text);
    if (!typed)
        return;
    switch (column) {
    case ScanColumn::Offset:
        StackFrom(scan, *typed);
        break;
    case ScanColumn::Shift:
        record.ScanShift = float(std::clamp(*typed, -90.0, 90.0));
        break;
    case ScanColumn::Scale:
        record.ScanScale = UsableScale(record, *typed);
        break;
    default:
        return;
    }
    UpdateScanRange();
}

void MatchScanScale(ScaleMatch match, ScanScope scope)
{
    // The measures come from the raw counts, not from the present factor, so repeating a match
    // does not compound it. A current maximum of 8000 against 2000 gives 4.
    const double wanted = MeasureOf(CurrentScan, match);
    for (Pattern& scan : ScansOf(scope)) {
        if (const double own = MeasureOf(scan, match); own > 0 && wanted > 0)
            scan.ScanScale = float(wanted / own);
    }
    UpdateScanRange();
}

void ResetScanColumn(ScanColumn column)
{
    const bool changed = column == ScanColumn::Offset  ? SetAll(&PatternRec::CountOffset, 0)
                         : column == ScanColumn::Shift ? SetAll(&PatternRec::ScanShift, 0)
                                                       : SetAll(&PatternRec::ScanScale, 1);
    if (changed)
        UpdateScanRange();
}

void SetScanFillStyle(FillStyle style, ScanScope scope)
{
    for (Pattern& scan : ScansOf(scope))
        scan.CurveFillStyle = style;
    Notify(Changed::Scans);
}

} // namespace kelo
