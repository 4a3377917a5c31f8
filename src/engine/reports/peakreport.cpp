/*
 * Builds the report of the peak search and passes it to the text, XML and work file writers and to
 * the printer. PeakTable is shared by the list, the text file and the page, and the peak options
 * decide its columns. Unlike the identification reports it lists the peaks of all scans, so angles
 * take their scan's offset and a tag column can tell the scans apart. Percentages refer throughout
 * to the current pattern's largest peak.
 */
#include "engine/reports/peakreport.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/plotstate.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/strings.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/services/workfile/workfile.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

// Just under 100, because the largest height times its own float factor of 100 / height may round
// to slightly less than 100.
constexpr float Strongest = 99.99F; // percent

/// The window and its page alike list a peak of an overlaid scan at its scan's offset, and the scan's number by it:
/// without either, a peak of another sample reads as one of the pattern's own.
float ListedAngle(const PeakRec& peak)
{
    return PeakTwoTheta(peak) + PlotState.ZeroShift;
}

void AddStrengthColumns(PeakTabulator& table, TableUse use)
{
    const PeakScales scales = PeakAreaPct(0);
    // The page names the quantity in each percent caption; the list uses the short form for both,
    // where the column before it tells which is meant.
    const auto percentOf = [=](ResText what) { return use == TableUse::List ? "I%" : GetResText(what) + '%'; };
    const auto heightPercent = [=](const PeakRec& peak) { return scales.Height * float(ReportedHeight(peak)); };

    if (!HasPeakOption(PeakOption::HideBackground))
        table.Add(Str::Background, [](const PeakRec& peak) { return NumText(peak.Background); });
    if (!HasPeakOption(PeakOption::HidePeak)) {
        table.Add(Str::Height, [](const PeakRec& peak) { return NumText(ReportedHeight(peak)); });
        table.Add(percentOf(Str::Height), [&](const PeakRec& peak) { return FormatCounts(heightPercent(peak)); });
    }
    if (!HasPeakOption(PeakOption::HideArea)) {
        table.Add(Str::Area, [](const PeakRec& peak) { return FormatArea(true, ScaledArea(peak.Area)); });
        table.Add(percentOf(Str::Area),
                  [&](const PeakRec& peak) { return FormatCounts(scales.Area * ScaledArea(peak.Area)); });
    }
    // The tag is tested because overlaid peaks share the pattern's scale and can pass 100 percent
    // too: with a largest own height of 1000, an overlaid 1500 gives 150. The row is marked even
    // when the height columns are hidden.
    table.ForEachRow(
        [&](TableRow& row, const PeakRec& peak) { row.Bold = peak.Tag == 0 && heightPercent(peak) > Strongest; });
}

} // namespace

Table PeakTable(TableUse use)
{
    PeakTabulator table(Str::PeakSearchReport + PeakCountText(true), PeakList.Items());
    AddPositionColumns(table, ListedAngle);
    if (!HasPeakOption(PeakOption::HideHkl))
        table.AddHkl([](const PeakRec& peak) { return Miller{peak.H, peak.K, peak.L}; });
    AddStrengthColumns(table, use);
    if (HasPeakOption(PeakOption::EstimateFwhm)) {
        table.Add(Str::Fwhm, [](const PeakRec& peak) { return FormatFWHM(peak.FWHM); });
        // The size is worked out from the width, so it is offered only along with the width
        // column.
        if (HasPeakOption(PeakOption::EstimateSize))
            table.Add(SizeUnitCaption(true), [](const PeakRec& peak) {
                // Must exist while the size is computed, as it applies to this peak and ends with
                // the cell.
                const PeakAnodeInUse anode(peak);
                return FormatSize(CrystalliteSize(peak.FWHM, ListedAngle(peak)));
            });
    }
    if (!HasPeakOption(PeakOption::HidePeakToNoise))
        table.Add("P/N", [](const PeakRec& peak) { return FormatNum(CountESD(peak.Height, peak.Background), 1); });
    if (PeaksFlagged())
        table.Add("#", [](const PeakRec& peak) { return NumText(peak.Tag); });
    return table.Result();
}

bool SavePID(const QString& path)
{
    return SaveListReport(path, PeakTable(), {.PeakSearchLine = true, .Note = KeptPeaksNote()});
}

bool SavePeaksAs(PeakFileKind kind, const QString& path)
{
    switch (kind) {
    case PeakFileKind::Report:
        return SavePID(path);
    case PeakFileKind::XmlReport:
        return XmlSavePeaks(path, PeakContent::Search);
    case PeakFileKind::Peaks:
        return SaveWorkFile(WorkKind::Peaks, path);
    case PeakFileKind::XmlDList:
        return XmlSavePeaksAsDIList(path);
    case PeakFileKind::DList:
        return WritePeakDList(path, DListLayout::Own);
    // Takes every kind not named above, so a kind added to the enum is written as this list until
    // it gets its own case.
    default:
        return WritePeakDList(path, DListLayout::Duzo);
    }
}

TableReport PeakListPages()
{
    // Peaks kept from another pattern are listed under this one's name: each page says whose they are.
    return {.Title = Str::PeakSearchReport,
            .Tag = "ppg",
            .Body = PeakTable(TableUse::Page),
            .HeadBands = PeakHeadBands(),
            .Note = NotePlace::PeakSearchReport,
            .Caution = KeptPeaksNote()};
}

bool PrintPeakList()
{
    return PrintTable(PeakListPages());
}

void SaveMissingPeakFiles()
{
    // An empty result means there is nothing to write. The two files are handled independently,
    // and a failed save is not reported to the caller.
    if (const auto path = CompanionMissing("pks"))
        SaveWorkFile(WorkKind::Peaks, *path);
    if (const auto path = CompanionMissing("pid"))
        SavePID(*path);
}

} // namespace kelo
