#pragma once

#include "engine/graphics/page/printing.h"

namespace kelo {

/// Prints the page of the phase-ID report, and then the cards, the hits and the peak reports that ReportOptions asks
/// for. Returns false when the page or one of those was not printed, which ends the printout, or an error has been
/// reported.
bool PrintPhaseIdPrintout(PrinterDialog dialog);

} // namespace kelo
