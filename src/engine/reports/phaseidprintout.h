#pragma once

#include "engine/graphics/page/printing.h"

namespace kelo {

/// Prints the page of the phase-ID report, and then the cards, the hits and the peak reports that ReportOptions asks
/// for. Returns false when the page or one of those failed to print, which ends the printout, or an error has been
/// reported. A card whose data file fails ends only the cards; a report that the user chooses not to print, at the
/// question about its many pages, is only left out.
bool PrintPhaseIdPrintout(PrinterDialog dialog);

} // namespace kelo
