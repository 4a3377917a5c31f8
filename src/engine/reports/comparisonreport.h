#pragma once

// The peaks of the current pattern beside those of each overlaid scan.

#include "engine/reports/page/tablereport.h"
#include "engine/reports/tabulator.h"

namespace kelo {

/// The Key of a row is the number of its peak.
Table ComparisonTable(TableUse use = TableUse::List);

/// What the report says of its peaks, where they are kept from another pattern, and of the scans it compares (see
/// ComparedScansNotes).
QStringList ComparisonNotes();

/// As text, or into an XML document.
bool SavePKC(const QString& path);

TableReport ComparisonPages();
/// Prints nothing unless the list has peaks of the current pattern and of others.
bool PrintPeakCompare();

} // namespace kelo
