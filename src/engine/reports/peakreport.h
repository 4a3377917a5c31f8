#pragma once

// The peak search report. Here and in the other reports, those that save or print return whether they did.

#include "engine/reports/page/tablereport.h"
#include "engine/reports/tabulator.h"

namespace kelo {

Table PeakTable(TableUse use = TableUse::List);

/// As text.
bool SavePID(const QString& path);

/// In the order of the save dialog.
enum class PeakFileKind { Report, XmlReport, Peaks, DList, XmlDList, Aid };
bool SavePeaksAs(PeakFileKind kind, const QString& path);

TableReport PeakListPages();
bool PrintPeakList();

/// After the report was printed: saves the peaks and the report beside the pattern, if wanted. Existing files stay.
void SaveMissingPeakFiles();

} // namespace kelo
