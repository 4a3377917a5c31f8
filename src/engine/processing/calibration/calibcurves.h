// The stored calibration curves, CalibCurves, each with a text report.
#pragma once

#include <QString>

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

} // namespace kelo
