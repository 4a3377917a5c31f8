// The phases and peaks of the quantification as tables, and the report file of their results.
#pragma once

#include "engine/core/table.h"

#include <optional>

namespace kelo {

class ReportPage;

/// Columns of the phase table.
enum class QuantColumn {
    Phase,
    Formula,
    Rir,
    Density,
    Mac,
    Lac,
    WtPct,
    WtNorm,
    VolNorm,
    Lines,
    Deviation,
    Area,
    Height
};

/// One row a phase, with its values, its weight fractions and the totals of its peaks.
Table QuantPhaseTable();

/// The fitted profiles of a phase with their intensities and the reference intensities of their lines.
Table QuantPeakTable(int phase);

/// "I%-I(r)", or "I%-I(p)" where the phase is corrected for preferred orientation.
QString DeviationCaption(int phase);

/// The title of the quantification's reports: its own, or the default.
QString QuantReportTitle();
/// The parameter file of the analysis, or "New Quantitative Analysis".
QString QuantProcedure();

/// The phase table with the rest, "Others + Amorphous", as its last row where there is one.
Table QuantResultTable();

/// "Calculation Using: Peak Area, POC: Preferred Orientation Correction, Brindley Correction = 5 microns".
QString QuantNote();

/// The text report: the phases, then the peaks of each. Returns whether it was written.
bool SaveQuantReport(const QString& path);

/// The printed report: the phases, the note, the charts and the peaks, as the print options choose. Returns whether
/// it was printed.
bool PrintQuantReport();
void DrawQuantReport(ReportPage& page);

/// The charts with their legend and title, as a picture on the clipboard or in a file.
bool CopyQuantGraph();
bool SaveQuantGraph(const QString& path);

} // namespace kelo
