#pragma once

// The page that reports a phase identification: client and analyst, the note, and the overlays that are reference
// cards, either as stick patterns under the measured one or as a table.

#include "engine/reports/page/reportpage.h"

namespace kelo {

void DrawPhaseIDReport(ReportPage& page);
bool PrintPhaseIDReport();

} // namespace kelo
