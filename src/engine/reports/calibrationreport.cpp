/*
 * Turns the reference lines in Refl and the fit results in CalibSet into a table with a block of
 * statistics, for text files, the clipboard and printed pages. CalibrationTable supplies the rows
 * for these three, while CalibStatsText goes with the lists as a note and onto the first page as a
 * band. Values are read from the shared model at the time of the call, so the output shows the
 * calibration that is current then. A column for observed values has to go through
 * HasObservedPeak, because only then does the line's peak index point into PeakList.
 */
#include "engine/reports/calibrationreport.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/calibration.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/strings.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/services/files/textreports.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

const QString NotObserved = "---";

QString SpacingCell(float twoTheta)
{
    // An angle that gives no positive spacing is shown as dashes instead of a number.
    return TwoThetaToD(twoTheta) > 0 ? DSpacingText(twoTheta) : NotObserved;
}

QString StatsNote()
{
    return CalibStatsText().join('\n');
}

} // namespace

bool HasCalibrationLines()
{
    // Refl can hold reflections of another kind, so having lines is not enough.
    return !Refl.Empty() && CalibSet.ReflKind == ReflContent::Calibration;
}

bool HasObservedPeak(const ReflRec& line)
{
    // Relies on the order of ReflState: Excluded and the states above it count as matched. The
    // second test keeps an index that PeakList does not hold from being used.
    return line.State >= ReflState::Excluded && PeakList.Has(line.PeakIndex);
}

float ObservedAngle(const ReflRec& line)
{
    // The difference is calculated minus observed: a line calculated at 28.44 with a difference of
    // 0.02 was observed at 28.42.
    return line.TwoThetaCalc - line.DeltaTwoTheta;
}

Table CalibrationTable(TableUse use)
{
    // Without calibration lines the table gets an empty span, so it has its columns but no rows.
    Tabulator<ReflRec> table(Str::CalibrationReport, HasCalibrationLines() ? Refl.Items() : std::span<ReflRec>());
    // Runs `cell` only for a line with an observed peak, which is what lets addIntensity index
    // PeakList. The captures by reference need table.Add to run the cells before it returns.
    const auto addObserved = [&](const QString& caption, const QString& missing,
                                 const Tabulator<ReflRec>::Of<QString>& cell) {
        table.Add(caption, [&](const ReflRec& line) { return HasObservedPeak(line) ? cell(line) : missing; });
    };
    const auto addIntensity = [&](const QString& caption) {
        const float scale = PeakAreaPct(0).Chosen();
        addObserved(caption, BlankCell,
                    [=](const ReflRec& line) { return FormatCounts(scale * PeakAreaOf(PeakList[line.PeakIndex])); });
    };
    // This is the "(x)" that OutlierText refers to.
    const auto outlierMark = [](const ReflRec& line) { return line.State == ReflState::Excluded ? "x" : " "; };

    table.Add(GetResText(Str::TwoT) + "(r)", [](const ReflRec& line) { return Format2Theta(line.TwoThetaCalc); });
    addObserved(GetResText(Str::TwoT) + "(o)", NotObserved,
                [](const ReflRec& line) { return Format2Theta(ObservedAngle(line)); });
    addObserved(Str::Delta, BlankCell, [](const ReflRec& line) { return Format2Theta(line.DeltaTwoTheta); });
    table.Add("d(r)", [](const ReflRec& line) { return SpacingCell(line.TwoThetaCalc); });
    addObserved("d(o)", NotObserved, [](const ReflRec& line) { return SpacingCell(ObservedAngle(line)); });
    addObserved(Str::DeltaD, BlankCell, [](const ReflRec& line) {
        // Reference minus observed, like the angles, but with the opposite sign: a peak below its
        // reference angle has the larger spacing, so its difference in d is negative.
        const float d = TwoThetaToD(ObservedAngle(line));
        return d > 0 ? FormatDSpacing(TwoThetaToD(line.TwoThetaCalc) - d) : BlankCell;
    });
    // The list ends with the intensity and the mark. The page puts the mark ahead of the
    // intensities and adds the reference strength and the indices.
    if (use == TableUse::List) {
        addIntensity("I%");
        table.Add("?", outlierMark, Align::Left);
    } else {
        table.Add({}, outlierMark, Align::Left);
        table.Add("I%(r)", [](const ReflRec& line) { return line.Strength > 0 ? NumText(line.Strength) : BlankCell; });
        addIntensity("I%(o)");
        table.Add("hkl(r)", [](const ReflRec& line) {
            // Indices equal to a default Miller stand for a line without indices, which stays
            // blank.
            return line.Hkl() == Miller() ? BlankCell : QString("%1  %2  %3").arg(line.H).arg(line.K).arg(line.L);
        });
    }
    return table.Result();
}

QString MeanDeviationText()
{
    return Str::MeanDelta + ValueUnitText(CalibSet.MeanDeviation, 4);
}

QString ErrorWindowText()
{
    return GetResText(Str::ErrorWindow) + ' ' + ValueUnitText(CalibSet.ErrorWindow, 3);
}

QString OutlierText(bool useAllPeaks)
{
    return useAllPeaks ? InBrackets(Str::UseAllPeaks)
                       : "(x) " + ResTextSub(Str::OutlierRejection, FormatNum(CalibSet.OutlierFactor, 2));
}

QStringList CalibStatsText()
{
    const QStringList stats{
        Str::ReferenceLines + CalibStdName,
        GetResText(Str::RangeOfFit) + ' ' + FormatNum(CalibSet.RangeFrom, 3) + '/' + ValueUnitText(CalibSet.RangeTo, 3),
        CurveFormulaText(),
        FitEsdLine() + ", " + MeanDeviationText(),
        ErrorWindowText() + ", " + OutlierText(false),
    };
    return stats + CurrentCalibrationDoubts();
}

bool SaveRSRM(const QString& path)
{
    // The XML form is written by XmlSaveThetaCal and uses neither this table nor the note.
    return IsXmlFile(path) ? XmlSaveThetaCal(path)
                           : SaveListReport(path, CalibrationTable(), {.PeakSearchLine = true, .Note = StatsNote()});
}

void CopyCalibrationTable()
{
    CopyListToClipboard(CalibrationTable(), {.Note = StatsNote(), .FirstColumn = 1});
}

TableReport CalibrationPages()
{
    return {.Title = Str::CalibrationReport,
            .Tag = "cth",
            .Body = CalibrationTable(TableUse::Page),
            .HeadBands = PeakHeadBands(),
            .Note = NotePlace::CalibrationReport,
            .FirstPageBand = CalibStatsText()};
}

bool PrintCellRefine()
{
    return PrintTable(CalibrationPages());
}

} // namespace kelo
