// The stored calibration curves, CalibCurves, each with a text report.
#pragma once

#include "engine/model/calibration.h"
#include "engine/model/pattern.h"
#include "engine/processing/calibration/linematching.h"

#include <QString>
#include <QStringList>

namespace kelo {

/// Makes the selected stored curve, or the one of that name, the current curve. Says so when there is none.
bool CheckCalibCurve(const QString& name = {});

enum class CurveUse {
    Accept, ///< The corrected pattern replaces the current one, unless the calibration dialog is open.
    Offer,  ///< Only if CalibSet.ApplyReplace asks for that.
};

/// Corrects the current pattern with the selected stored curve.
void Calibrate(CurveUse use);

/// Asks for a name, and stores the current curve under it. Returns whether a name was given.
bool SaveThetaCurve();

/// Stores and selects the current curve, in place of any of that name, and writes its report.
void SaveCalibCurve(const QString& name);

/// Removes the selected curve with its report.
void EraseCalibCurve();

/// The path of the selected curve's report; empty when none is selected.
QString CurveReportFile();

/// The lines that a curve's report lists as fitted: each matched to a peak and not left out as an outlier, with its
/// reference 2-theta and its deviation. None where the text holds no such list.
ReflList ReportedCurveLines(const QStringList& report);

/// Where the curve of `settings`, stored and selected, is too uncertain to be known over the scan, beyond the lines
/// that its report lists (CurveBeyondLinesDoubt, with their scatter about it): the stored curve keeps no range of its
/// own. Empty where it is known, where no report lists its lines, and where the report gives another curve's formula.
QString StoredCurveBeyondLines(const CalibSetRec& settings, const Pattern& scan);

} // namespace kelo
