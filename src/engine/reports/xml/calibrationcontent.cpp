/*
 * Writes the current theta calibration to an XML file: first the settings and the doubts about the
 * result, then one numbered element per reference reflection. Everything is read from shared
 * state, the calibration settings, the reflection list and the peak list, so these must belong to
 * the same calibration when the file is saved.
 */
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/calibration.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/reports/calibrationreport.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

void AddSettings(XmlNode& calibration)
{
    calibration.Add("ReferenceLines", CalibStdName);
    XmlAddValue(calibration, CurveFormulaText());
    XmlSetAngle(calibration, "StartAngle", FormatNum(CalibSet.RangeFrom, 3));
    XmlSetAngle(calibration, "EndAngle", FormatNum(CalibSet.RangeTo, 3));
    XmlSetAngle(calibration, "ErrorWindow", FormatNum(CalibSet.ErrorWindow, 3));
    calibration.Add("OutlierRejection", FormatNum(CalibSet.OutlierFactor, 3)).SetAttr("unit", "Sigmas");
    calibration.Add("PeakLocation", PeaksFromFits() ? "Fitted Peaks" : "Marked Peaks");
    XmlSetAngle(calibration, "Fit-ESD", FitEsdText());
    calibration.Add("AverageDelta-2T", ValueUnitText(CalibSet.MeanDeviation, 4));
    // Each doubt becomes a note of its own; without doubts there is no Note element.
    for (const QString& doubt : CurrentCalibrationDoubts())
        calibration.Add("Note", doubt);
}

void AddReflection(XmlNode& element, const ReflRec& line, float scale)
{
    // PeakIndex is used only after the check that the line has an observed peak. Without one, the
    // observed and difference elements are left out instead of written as zero.
    const PeakRec* peak = HasObservedPeak(line) ? &PeakList[line.PeakIndex] : nullptr;
    // A used line carries no text; any state other than used or excluded is written as unmatched.
    if (line.State != ReflState::Used)
        element.Text = line.State == ReflState::Excluded ? "Outlier" : "Unmatched";
    XmlSetHkl(element, line.H, line.K, line.L);
    element.Add("Calc-2T", Format2Theta(line.TwoThetaCalc));
    if (peak) {
        element.Add("Obsv-2T", Format2Theta(ObservedAngle(line)));
        element.Add("Delta-2T", Format2Theta(line.DeltaTwoTheta));
    }
    element.Add("Calc-D", DSpacingText(line.TwoThetaCalc));
    if (peak) {
        element.Add("Obsv-D", DSpacingText(ObservedAngle(line)));
        // Calculated minus observed: 2.000 against 1.998 gives 0.002.
        element.Add("Delta-D", FormatDSpacing(TwoThetaToD(line.TwoThetaCalc) - TwoThetaToD(ObservedAngle(line))));
        element.Add(IntensityElement(), FormatCounts(PeakAreaOf(*peak) * scale) + '%');
    }
    // This is the reference line's own strength, apart from the measured area above; 0 counts as
    // not given.
    if (line.Strength != 0)
        element.Add("Intensity", NumText(line.Strength) + '%');
}

} // namespace

bool XmlSaveThetaCal(const QString& path)
{
    return WriteIntoXml(path, "xtc", [](XmlNode& root) {
        XmlNode& calibration = XmlAddPattern(root, "ThetaCalibration", Refl.Count());
        AddSettings(calibration);
        // Taken once for all lines, so that their percentages share one basis.
        const float scale = PeakAreaPct(0).Chosen();
        for (int number = 1; number <= Refl.Count(); ++number)
            AddReflection(calibration.Add("Reflection").SetAttr("n", NumText(number)), Refl[number], scale);
    });
}

} // namespace kelo
