/*
 * Sets the current pattern's peaks beside the lines of the reference overlays, in an extended and
 * a compact table, for lists, files and print. The extended table reads the line stored in each
 * peak, so its file and print paths run the matching first unless the window is open. The compact
 * table is filled from a separate list of lines, whose ordinals choose the phase column. Rows
 * carry the peak's number in PeakList as their key, because peaks of overlaid scans are left out
 * and row numbers differ from peak numbers.
 */
#include "engine/reports/peakidreports.h"

#include "engine/core/captions.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/windows.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/strings.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/files/textreports.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int ListedPhases = 32;
constexpr int PrintedPhases = 16;
constexpr int PrintedNameLength = 18; // characters, over a column of the compact report
// Cells count from 0 and cell 0 is the row number; angle, d-spacing, intensity and percent take 1
// to 4. The compact report has no intensity column, so its phases begin one earlier. Both
// constants must follow any change to the leading columns.
constexpr int PhaseColumn = 5;        // of the extended report
constexpr int FirstPhaseColumn = 4;   // of the compact report

bool IsLandscape()
{
    return Prefs.ReportOrientation == PageOrientation::Landscape;
}

bool HasLine(const PeakRec& peak)
{
    return RefOverlay.Has(peak.LinePhase);
}

QColor PhaseColor(int overlay)
{
    // A default QColor is invalid, which stands for no colour of its own.
    return PeakHeader.ColorPhases ? LegibleColor(RefOverlay[overlay].Color) : QColor();
}

/// What the open window shows may have been chosen by hand.
void MatchUnlessListed()
{
    if (!FormOpen(WindowId::xPID1))
        MatchPeaksToLines();
}

void AddLineColumns(PeakTabulator& table, TableUse use)
{
    // Guards every cell that looks up the overlay: a peak without a line gets a blank, and `cell`
    // is never called with a LinePhase that RefOverlay lacks.
    const auto add = [&](const QString& caption, const PeakTabulator::Of<QString>& cell, Align align = Align::Right) {
        table.Add(
            caption, [&](const PeakRec& peak) { return HasLine(peak) ? cell(peak) : BlankCell; }, align);
    };
    const auto name = [withFormula = use == TableUse::Page && IsLandscape()](const PeakRec& peak) {
        const OverlayRec& overlay = RefOverlay[peak.LinePhase];
        return withFormula ? RefOverlayCaption(overlay, false) : OverlayName(overlay);
    };
    add(Str::PhaseId, name, Align::Left);
    add(DUnitLabel(true), [](const PeakRec& peak) { return DSpacingText(peak.LineTwoTheta); });
    // The caption already has the percent sign, so the one that WtPctText appends is cut off.
    add("I%", [](const PeakRec& peak) { return WtPctText(peak.LinePhase, peak.LineIntensity).chopped(1); });
    table.AddHkl([](const PeakRec& peak) { return HasLine(peak) ? Miller{peak.H, peak.K, peak.L} : Miller(); });
    add(Str::TwoTheta, [](const PeakRec& peak) { return Format2Theta(peak.LineTwoTheta); });
    // Line less peak: a line at 26.64 beside a peak at 26.60 gives 0.04, a positive delta for a
    // line at the higher angle.
    add(Str::Delta, [](const PeakRec& peak) { return Format2Theta(peak.LineTwoTheta - ZeroShiftedAngle(peak)); });
}

void ColorLine(TableRow& row, const PeakRec& peak)
{
    if (!PeakHeader.ColorPhases || !HasLine(peak))
        return;
    if (PeakHeader.ColorRows)
        row.Color = PhaseColor(peak.LinePhase);
    // Runs to the end of the row, so the line's columns must have been added before this is
    // applied.
    for (int column = PhaseColumn; column < row.Cells.size(); ++column)
        row.CellColors[column] = PhaseColor(peak.LinePhase);
}

/// The pattern's own peaks, in list order. A peak of an overlaid scan is another sample's: it takes no line, and among
/// the rows it would read as a peak of this pattern that no phase explains. The title counts these alone.
std::vector<PeakRec> IdentifiedPeaks()
{
    std::vector<PeakRec> peaks;
    std::ranges::copy_if(PeakList, std::back_inserter(peaks), &PeakRec::InCurrentPattern);
    return peaks;
}

PeakTabulator IdTabulator(const QString& title, const std::vector<PeakRec>& peaks)
{
    PeakTabulator table(title, peaks);
    // With peaks 1 and 3 from the pattern and 2 from an overlaid scan, rows 1 and 2 get the keys 1
    // and 3.
    for (int row = 1; TableRow & one : table.Result().Rows)
        one.Key = IdentifiedPeak(row++);
    return table;
}

void SetLineCell(TableRow& row, const RefLine& line, const QString& angle)
{
    // The ordinal counts from 0, so the first phase falls on column 4.
    const int column = FirstPhaseColumn + line.Ordinal;
    row.Cells[column] = angle + AddParen(WtPctText(line.Overlay, line.Line.Intensity));
    if (PeakHeader.ColorPhases)
        row.CellColors[column] = PhaseColor(line.Overlay);
}

Table CompactTable(const std::vector<RefLine>& lines, int mostPhases)
{
    const std::vector<PeakRec> peaks = IdentifiedPeaks();
    PeakTabulator table = IdTabulator(Str::CompactReport + PeakCountText(false), peaks);
    AddPositionColumns(table);
    AddPercentColumn(table);
    for (int phases = 0; const OverlayRec& overlay : RefOverlay) {
        // The count rises only for shown overlays, as the second test is not reached for hidden
        // ones. The columns thus stand in overlay order, which the ordinals of the lines must
        // match; both callers pass the same limit here and to BuildRefLineList.
        if (overlay.IsShown() && ++phases <= mostPhases)
            table.Add(
                OverlayName(overlay), [](const PeakRec&) { return BlankCell; }, Align::Left);
    }
    std::vector<TableRow>& rows = table.Result().Rows;
    for (const RefLine& line : lines) {
        const QString distance = Format2Theta(line.Distance);
        // Looked up by peak number, not by position. A line without a peak has no row here and is
        // skipped.
        const auto row = std::ranges::find(rows, line.Peak, &TableRow::Key);
        if (line.Peak > 0 && row != rows.end())
            SetLineCell(*row, line, distance.startsWith('-') ? distance : ' ' + distance);
    }
    return table.Result();
}

/// Stacks them under the peaks, each in the column of its phase.
void AddUnmatchedLines(TableReport& report, const std::vector<RefLine>& lines)
{
    Table& table = report.Body;
    const int peaks = table.RowCount();
    // One counter for each phase column, so the lines must come from a list limited to
    // PrintedPhases: `at` throws on a larger ordinal.
    std::array<int, PrintedPhases> stacked{};
    for (const RefLine& line : lines) {
        if (line.Peak > 0 || line.Line.Intensity <= 1)
            continue;
        // With 10 peaks, a phase's first unmatched line goes to row 11 and its second to row 12.
        // The next phase starts at row 11 again and shares the row already there, so at most one
        // row is added for a line.
        const int row = peaks + ++stacked.at(line.Ordinal);
        if (row > table.RowCount()) {
            table.AddRow(QStringList("?") + QStringList(table.ColumnCount() - 1, BlankCell));
            report.RowLabels[row] = Str::UnmatchedLine;
        }
        // Rows are numbered from 1 here and in RowLabels, but the vector counts from 0.
        SetLineCell(table.Rows.at(row - 1), line, Format2Theta(line.Line.TwoTheta));
    }
}

TableReport IdPages(const char* tag, Table table)
{
    return {.Title = Str::PeakIdReport,
            .Tag = tag,
            .Body = std::move(table),
            .HeadBands = PeakHeadBands(),
            .Note = NotePlace::PeakSearchReport};
}

} // namespace

int IdentifiedPeak(int row)
{
    for (int peak = 1; peak <= PeakList.Count(); ++peak) {
        // The row is counted down only on the pattern's own peaks. A row of 0 or less never meets
        // zero, so it ends in 0 like one past the end.
        if (PeakList[peak].InCurrentPattern() && --row == 0)
            return peak;
    }
    return 0;
}

int IdentifiedRow(int peak)
{
    if (!PeakList.Has(peak) || !PeakList[peak].InCurrentPattern())
        return 0;
    // The range includes the peak itself, as peak numbers start at 1. For an own peak this is the
    // inverse of IdentifiedPeak.
    return int(std::ranges::count_if(PeakList.begin(), PeakList.begin() + peak, &PeakRec::InCurrentPattern));
}

Table ExtendedIdTable(TableUse use)
{
    const std::vector<PeakRec> peaks = IdentifiedPeaks();
    PeakTabulator table = IdTabulator(Str::ExtendedReport + PeakCountText(false), peaks);
    AddPositionColumns(table);
    AddIntensityColumn(table);
    const int percent = AddPercentColumn(table);
    AddLineColumns(table, use);
    table.ForEachRow(ColorLine);
    // The marking is for the list on screen and in files; the page goes without it.
    if (use == TableUse::List)
        MarkTopLines(table.Result(), percent);
    return table.Result();
}

QString PhasesLeftOutNote(int columns)
{
    std::vector<int> shown;
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        if (RefOverlay[overlay].IsShown())
            shown.push_back(overlay);
    }
    if (std::ssize(shown) <= columns)
        return {};
    // The index counts from 0, so shown[columns] is the first phase without a column: with 5 shown
    // and 3 columns the note gives 3 and 2 and names the fourth. `columns` must not be negative.
    return ResTextSub(Str::PhasesNotListed, QString::number(columns), QString::number(std::ssize(shown) - columns),
                      OverlayName(RefOverlay[shown[std::size_t(columns)]]));
}

QStringList CompactIdNotes()
{
    QStringList notes{PhasesLeftOutNote(ListedPhases)};
    notes.removeAll(QString());
    return notes;
}

Table CompactIdTable()
{
    Table table = CompactTable(BuildRefLineList(ListedPhases), ListedPhases);
    // The percent column stands directly before the first phase.
    MarkTopLines(table, FirstPhaseColumn - 1);
    return table;
}

bool SaveIDE(const QString& path)
{
    // Must come before either writer, since the matching changes the peaks that they report.
    MatchUnlessListed();
    return IsXmlFile(path) ? XmlSavePeaks(path, PeakContent::IdExtended)
                           : SaveListReport(path, ExtendedIdTable(), {.PeakSearchLine = true});
}

bool SaveIDC(const QString& path)
{
    return IsXmlFile(path)
               ? XmlSavePeaks(path, PeakContent::IdCompact)
               : SaveListReport(path, CompactIdTable(), {.PeakSearchLine = true, .Note = CompactIdNotes().join(u'\n')});
}

TableReport LineShiftPages()
{
    MatchUnlessListed();
    TableReport report = IdPages("ppl", ExtendedIdTable(TableUse::Page));
    report.WidthLimits[PhaseColumn] = IsLandscape() ? 4000 : 1500;
    report.Remarks.push_back({Str::LineShifts});
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        // Only phases that hold at least one peak are listed, unlike in PeakIdPages, which lists
        // every shown phase.
        if (RefOverlay[overlay].IsShown() && std::ranges::count(PeakList, overlay, &PeakRec::LinePhase) > 0)
            report.Remarks.push_back({OverlayShiftLine(overlay), PhaseColor(overlay), false, true});
    }
    return report;
}

TableReport PeakIdPages()
{
    const std::vector<RefLine> lines = BuildRefLineList(PrintedPhases);
    TableReport report = IdPages("pid", CompactTable(lines, PrintedPhases));
    // Shortened for the page alone; the list and the file keep the full names.
    for (TableColumn& column : report.Body.Columns)
        column.Caption = CutText(column.Caption, PrintedNameLength);
    report.RuledFromColumn = FirstPhaseColumn;
    report.Overflow = TableOverflow::Figures;
    // The phases' columns come last: those that the page has no room for are left out as those beyond the report's.
    const int phaseColumns = report.Body.ColumnCount() - FirstPhaseColumn;
    // `leftOut` less the leading columns is the number of phase columns that fit: 10 leaves 6. The
    // clamp covers a cut within the leading columns. The count is captured by value because the
    // function outlives this scope with the report.
    report.ColumnRemarks = [phaseColumns](int leftOut) {
        const QString note = PhasesLeftOutNote(std::clamp(leftOut - FirstPhaseColumn, 0, phaseColumns));
        return note.isEmpty() ? std::vector<Remark>() : std::vector<Remark>{{note}};
    };
    // Appended after the table is complete, so these rows stay below the peaks and take no part in
    // the key lookup.
    AddUnmatchedLines(report, lines);
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        if (RefOverlay[overlay].IsShown())
            report.Remarks.push_back({OverlayShiftLine(overlay), PhaseColor(overlay)});
    }
    return report;
}

bool PrintLineShifts()
{
    return PrintTable(LineShiftPages());
}

bool PrintPeakIDReport()
{
    return PrintTable(PeakIdPages());
}

QString OverlayShiftLine(int overlay)
{
    const OverlayRec& record = RefOverlay[overlay];
    return RefOverlayLabel(record, OverlayLabel::Prefixed) + " - " + record.Name.trimmed() + KeptOverlayNote(record) +
           SpInAngles(GetResText(Str::ZeroShift) + " = " + FormatNum(record.Shift2T, 3) +
                      ",  d/d(0) = " + FormatNum(record.DRatio, 4));
}

} // namespace kelo
