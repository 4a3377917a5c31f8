// The reports of the calibrations: the mixtures of a phase, the coefficients or the result, and the plot.
#pragma once

#include "engine/core/table.h"
#include "engine/model/quantsetup.h"

namespace kelo {

class ReportPage;

/// The mixtures of a phase, ticked where they take part.
Table CalibrationTable(QuantSource method, int phase);

/// "A=0  B=10000 (120)  C=0", the slope of the internal standard, or the original content in standard addition.
QString CalibrationStatus(QuantSource method, int phase);

/// Each calibrates all phases anew, as the plot does, and then writes, prints or draws.
bool SaveCalibrationReport(const QString& path, QuantSource method, int phase);
/// The page has the mixtures, the coefficients and the plot; `withPattern`, the view of the current pattern below.
bool PrintCalibrationReport(QuantSource method, int phase, bool withPattern);
void DrawCalibrationReport(ReportPage& page, QuantSource method, int phase, bool withPattern);
bool SaveCalibrationGraph(const QString& path, QuantSource method, int phase);
bool CopyCalibrationGraph(QuantSource method, int phase);

/// The title of a method's window and reports.
QString CalibrationTitle(QuantSource method);
/// The caption of a method's window: its title and, where the method has one, its standard in brackets.
QString CalibrationCaption(QuantSource method);
/// What a report says it comes from: "[" the parameter file "] " and the window's caption, or the caption alone.
QString CalibrationProcedure(QuantSource method);

} // namespace kelo
