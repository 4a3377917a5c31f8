#pragma once

// The peaks beside the lines of the reference overlays. The extended report shows the one line that each peak holds;
// the compact one matches afresh, with a column for each phase, and leaves the peaks as they are.

#include "engine/reports/page/tablereport.h"
#include "engine/reports/tabulator.h"

namespace kelo {

/// The reports identify the current pattern's peaks only: the number in the peak list of the peak on a row, 0 for none;
/// and the row of a peak, 0 for a peak of an overlaid scan.
int IdentifiedPeak(int row);
int IdentifiedRow(int peak);

Table ExtendedIdTable(TableUse use = TableUse::List);
Table CompactIdTable();

/// The compact report has a column for each of the first shown phases, as many as `columns`: the note on those it
/// leaves out, naming how many and the first of them; empty where every shown phase has its column.
QString PhasesLeftOutNote(int columns);
/// The notes of the compact report's list and file.
QStringList CompactIdNotes();

/// As text, or into an XML document. The extended report first matches the peaks, unless its window shows them.
bool SaveIDE(const QString& path);
bool SaveIDC(const QString& path);

TableReport LineShiftPages();
TableReport PeakIdPages();
bool PrintLineShifts();
bool PrintPeakIDReport();

/// "PDF#05-0490 - Quartz <2T(0) = 0.0,  d/d(0) = 1.0>".
QString OverlayShiftLine(int overlay);

} // namespace kelo
