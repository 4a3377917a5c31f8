// What the cell refinement reports: the eight lines that describe the refined cell, the cell refinement file as text or
// as an XML document, and the printed report.
#pragma once

#include "engine/model/calibration.h"
#include "engine/reports/page/tablereport.h"
#include "numlib/cell/cellrec.h"

#include <QStringList>

namespace kelo {

/// The cell as the refinement began from it: the initial cell of the reports.
inline CellRec InitialCell;

/// The cell type, the initial and the refined cell, volume and density, the error window with zero offset and
/// displacement, the fit statistics, the weighting with range and outlier test, and the corrected column's formula.
QStringList CellReportLines();

/// The *.abc file: a report with the peak search, the eight lines and the listing; an XML name gets the document.
/// Returns whether it was saved.
bool SaveCellReport(const QString& path);

/// The printed report as CellPrintOption asks for it.
TableReport CellReportPages();
/// Returns whether it printed.
bool PrintCellReport();

} // namespace kelo
