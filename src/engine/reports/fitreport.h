#pragma once

// The printed report of the fitted profiles.

#include "engine/reports/page/tablereport.h"

namespace kelo {

/// Of the current pattern's profiles with their totals; or of `list`, which has those of several scans.
TableReport FitPages(const Table* list = nullptr);
bool PrintFitReport(const Table* list = nullptr);

} // namespace kelo
