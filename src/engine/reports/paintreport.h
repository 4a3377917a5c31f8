#pragma once

// The report of the painted peak areas.

#include "engine/reports/page/tablereport.h"

namespace kelo {

Table PaintTable();

/// As text, or into an XML document.
bool SaveSUM(const QString& path);

TableReport PaintPages();
bool PrintPeakMeasure();

} // namespace kelo
