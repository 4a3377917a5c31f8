#include "engine/reports/comparisonreport.h"

#include "engine/core/captions.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/strings.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/textreports.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int MostComparedScans = 32;
constexpr int PrintedNameLength = 22; // characters

/// The cell of a scan that was not measured at the peak's angle, which a blank would give for a scan without the peak.
const QString NotScanned = "---";
/// The cell of a scan whose peaks the list does not hold, as one overlaid after its search or one whose peaks a new
/// search of the pattern erased: a blank would say that the scan has no peak there. A scan whose search found none
/// has blanks.
const QString NotSearched = "?";

int LastComparedScan()
{
    return std::min(ScanCount(), 1 + MostComparedScans);
}

/// The notes on the compared scans, and on those that the comparison has no room for.
QStringList ComparedAndLeftOutNotes()
{
    QStringList notes = ComparedScansNotes(LastComparedScan());
    if (const int last = LastComparedScan(); ScanCount() > last)
        notes << ResTextSub(Str::ScansNotCompared, QString::number(MostComparedScans),
                            QString::number(ScanCount() - last), PatternRecs(last + 1).FileName.trimmed());
    return notes;
}

QColor ScanTextColor(int scan)
{
    return PeakHeader.ColorPhases ? LegibleColor(PatternRecs(scan).LineColor) : QColor();
}

void AddScanColumn(PeakTabulator& table, int scan, TableUse use)
{
    const bool listed = ScanPeaksKnown(scan - 1);
    const auto cell = [scan, listed, scale = PeakAreaPct(scan - 1).Chosen()](const PeakRec& peak) {
        if (const auto match = FindComparePeak(scan - 1, peak.TwoTheta))
            return PeakSummaryText(PeakList[match->Peak], match->Delta, scale);
        // A peak of the scan within the window of a row just past its end is matched still.
        const PatternRec& compared = PatternRecs(scan);
        if (!compared.Covers(peak.TwoTheta - compared.ScanShift))
            return NotScanned;
        return listed ? BlankCell : NotSearched;
    };
    const QString name = PatternRecs(scan).FileName.trimmed();
    const int column =
        table.Add(use == TableUse::List ? ' ' + name : CutText(name, PrintedNameLength), cell, Align::Left);
    if (PeakHeader.ColorPhases)
        table.ForEachRow([&](TableRow& row, const PeakRec&) { row.CellColors[column] = ScanTextColor(scan); });
}

} // namespace

Table ComparisonTable(TableUse use)
{
    std::vector<PeakRec> peaks;
    std::vector<int> numbers;
    for (int number = 1; number <= PeakList.Count(); ++number) {
        if (PeakList[number].Tag == 0) {
            peaks.push_back(PeakList[number]);
            numbers.push_back(number);
        }
    }

    PeakTabulator table(Str::ComparisonReport + PeakCountText(false), peaks);
    for (auto number = numbers.begin(); TableRow & row : table.Result().Rows)
        row.Key = *number++;
    AddPositionColumns(table);
    AddIntensityColumn(table);
    const int percent = AddPercentColumn(table);
    if (PeakHeader.CompareFWHM)
        table.Add(Str::Fwhm, [](const PeakRec& peak) { return FormatFWHM(peak.FWHM); });
    for (int scan = 2; scan <= LastComparedScan(); ++scan)
        AddScanColumn(table, scan, use);
    if (use == TableUse::List)
        MarkTopLines(table.Result(), percent);
    return table.Result();
}

QStringList ComparisonNotes()
{
    // Peaks kept from another pattern are listed as this one's: the report says whose they are.
    QStringList notes{KeptPeaksNote()};
    notes << ComparedAndLeftOutNotes();
    notes.removeAll(QString());
    return notes;
}

bool SavePKC(const QString& path)
{
    return IsXmlFile(path) ? XmlSavePeaks(path, PeakContent::Comparison)
                           : SaveListReport(path, ComparisonTable(),
                                            {.PeakSearchLine = true, .Note = ComparisonNotes().join(u'\n')});
}

TableReport ComparisonPages()
{
    TableReport report{.Title = Str::ComparisonReport,
                       .Tag = "pkc",
                       .Body = ComparisonTable(TableUse::Page),
                       .HeadBands = PeakHeadBands(),
                       .Note = NotePlace::PeakSearchReport,
                       .Caution = KeptPeaksNote(),
                       .Overflow = TableOverflow::Figures};
    for (const QString& note : ComparedAndLeftOutNotes())
        report.Remarks.push_back({note});
    // The scans' columns come last, one for each scan from the second on: each printed one is named with its offset.
    const int firstScanColumn = report.Body.ColumnCount() - (LastComparedScan() - 1);
    report.ColumnRemarks = [firstScanColumn](int leftOut) {
        const int printed = std::max(leftOut - firstScanColumn, 0);
        std::vector<Remark> remarks;
        for (int scan = 2; scan <= printed + 1; ++scan)
            remarks.push_back(
                {PatternCaption(scan) + SpInAngles(FormatNum(PatternRecs(scan).ScanShift, 2)), ScanTextColor(scan)});
        if (printed + 1 < LastComparedScan()) {
            // A page in landscape has the most room already.
            const bool landscape = Prefs.ReportOrientation == PageOrientation::Landscape;
            remarks.push_back({ResTextSub(landscape ? Str::ScansNotPrintedAcross : Str::ScansNotPrinted,
                                          QString::number(printed), QString::number(LastComparedScan() - 1 - printed),
                                          PatternRecs(printed + 2).FileName.trimmed())});
        }
        return remarks;
    };
    return report;
}

bool PrintPeakCompare()
{
    return PeaksFlagged(true) && PrintTable(ComparisonPages());
}

} // namespace kelo
