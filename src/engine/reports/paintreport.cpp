/*
 * Lists the painted peaks as a table and sends it to a text file, an XML document or the printer.
 * PaintTable reads the global PaintList, and the preferences and peak options decide which columns
 * it gets, so each call reflects the settings of that moment. SaveSUM hands that table to the text
 * writer, while for an XML path it goes to XmlSavePaintedPeaks without building it. PaintPages
 * wraps the same table with a head band and the total for PrintPeakMeasure.
 */
#include "engine/reports/paintreport.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/strings.h"
#include "engine/reports/xml/fitcontent.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {

namespace {

/// "Total Area = " and the sum of the areas as the rows give them, per step width where they are; counts are summed
/// whole, beyond what a float keeps.
QString PaintedAreaText()
{
    // 64 bits, because three areas of 1,000,000,000 already sum to 3,000,000,000, more than a
    // 32-bit int holds.
    qint64 counts = 0;
    double perStep = 0;
    for (const PaintRec& paint : PaintList) {
        counts += paint.PaintArea;
        perStep += ScaledArea(paint.PaintArea);
    }
    return Str::TotalArea +
           (HasPeakOption(PeakOption::NormalizeAreas) ? FormatArea(true, float(perStep)) : NumText(counts));
}

} // namespace

Table PaintTable()
{
    // Added to the angles before formatting and before the d-spacing is derived, so that the two
    // centroid columns describe the same position.
    const float shift = PlotState.ZeroShift;

    Tabulator<PaintRec> table(Str::PaintReport + AddParen(PaintedAreaText()), PaintList.Items());
    if (!Prefs.HideCentroidRows) {
        table.Add(Str::CentroidAngle,
                  [=](const PaintRec& paint) { return PaintFigure(paint, Format2Theta(paint.CentroidAngle + shift)); });
        table.Add(Str::CentroidD,
                  [=](const PaintRec& paint) { return PaintFigure(paint, DSpacingText(paint.CentroidAngle + shift)); });
    }
    table.Add(Str::LeftAngle, [=](const PaintRec& paint) { return Format2Theta(paint.LeftAngle + shift); });
    table.Add(Str::RightAngle, [=](const PaintRec& paint) { return Format2Theta(paint.RightAngle + shift); });
    if (!Prefs.HideCountRows) {
        table.Add(Str::LeftCounts, [](const PaintRec& paint) { return FormatNum(paint.LeftCounts, 1); });
        table.Add(Str::RightCounts, [](const PaintRec& paint) { return FormatNum(paint.RightCounts, 1); });
    }
    // The option changes only the caption here; the cells go through ScaledArea either way.
    table.Add(HasPeakOption(PeakOption::NormalizeAreas) ? Str::AreaTimesStep : Str::AreaCounts,
              [](const PaintRec& paint) { return FormatArea(true, ScaledArea(paint.PaintArea)); });
    table.Add(Str::PeakHeight, [](const PaintRec& paint) { return PaintFigure(paint, NumText(paint.PaintHeight)); });
    if (HasPeakOption(PeakOption::EstimateFwhm)) {
        table.Add(Str::Fwhm, [](const PaintRec& paint) { return PaintFigure(paint, FormatFWHM(paint.PaintFwhm)); });
        // Nested, so the size column appears only when both the width and the size are wanted.
        if (HasPeakOption(PeakOption::EstimateSize))
            table.Add(SizeUnitCaption(true),
                      [](const PaintRec& paint) { return PaintFigure(paint, FormatSize(PaintedSize(paint))); });
    }
    return table.Result();
}

bool SaveSUM(const QString& path)
{
    return IsXmlFile(path) ? XmlSavePaintedPeaks(path) : SaveListReport(path, PaintTable());
}

TableReport PaintPages()
{
    return {.Title = Str::PaintReport,
            .Tag = "ppn",
            .Body = PaintTable(),
            .HeadBands = ScanHeadBands({ScanInfoLine()}),
            .Note = NotePlace::PeakPaintReport,
            .Remarks = {{PaintedAreaText()}}};
}

bool PrintPeakMeasure()
{
    return PrintTable(PaintPages());
}

} // namespace kelo
