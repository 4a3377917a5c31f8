/*
 * Adds the shared leading columns to a caller's table of peaks, and copies a finished table to the
 * clipboard with its notes.
 */
#include "engine/reports/peakcolumns.h"

#include "engine/core/captions.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/strings.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"

namespace kelo {

void AddPositionColumns(PeakTabulator& table, const PeakTabulator::Of<float>& angle)
{
    table.Add(Str::TwoTheta, [&](const PeakRec& peak) { return Format2Theta(angle(peak)); });
    table.Add(DUnitLabel(true), [&](const PeakRec& peak) {
        // Declared before the conversion so that it exists while DSpacingText runs for this peak.
        const PeakAnodeInUse anode(peak);
        return DSpacingText(angle(peak));
    });
}

void AddIntensityColumn(PeakTabulator& table)
{
    table.Add(AddHeightArea({}),
              [](const PeakRec& peak) { return FormatArea(PeakHeader.AreaScaling, PeakAreaOf(peak)); });
}

int AddPercentColumn(PeakTabulator& table)
{
    // Scaled by scan 0 for every row: if its largest value is 2000, the factor is 0.05 and an
    // overlaid peak of 3000 reads 150.
    const float scale = PeakAreaPct(0).Chosen();
    return table.Add(AddHeightArea({}) + '%',
                     [=](const PeakRec& peak) { return FormatCounts(scale * PeakAreaOf(peak)); });
}

void CopyPeakTable(const Table& table, const QStringList& notes)
{
    // Peaks kept from another pattern go with what the listings say of them, as a saved or printed list does.
    QStringList lines{KeptPeaksNote()};
    lines << notes << PeakSearchLine();
    // Empty notes would leave blank lines; of equal notes the first stays in its place.
    lines.removeAll(QString());
    lines.removeDuplicates();
    CopyListToClipboard(table, {.Note = lines.join(u'\n'), .FirstColumn = 1});
}

} // namespace kelo
