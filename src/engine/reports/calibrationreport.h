#pragma once

// The report of the 2-theta calibration: each reference line with the peak that it was matched to.

#include "engine/model/reflections.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/tabulator.h"

namespace kelo {

/// Whether Refl holds the lines of a calibration.
bool HasCalibrationLines();

/// Outliers have one too.
bool HasObservedPeak(const ReflRec& line);
/// The angle of that peak as the calibration took it: with the zero shift.
float ObservedAngle(const ReflRec& line);

Table CalibrationTable(TableUse use = TableUse::List);

/// "|Delta 2-Theta| = 0.012(deg)".
QString MeanDeviationText();
/// "Two-Theta Error Window = 0.3(deg)".
QString ErrorWindowText();
QString OutlierText(bool useAllPeaks);
/// The five lines above the table, and what the curve says against itself.
QStringList CalibStatsText();

/// As text, or into an XML document.
bool SaveRSRM(const QString& path);
void CopyCalibrationTable();

TableReport CalibrationPages();
bool PrintCellRefine();

} // namespace kelo
