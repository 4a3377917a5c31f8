#pragma once

// The paper, the layout and the printing of the print page.

#include "engine/graphics/page/hardcopy.h"
#include "engine/graphics/page/printing.h"

namespace kelo {

/// Takes the paper's size from the printer, and replaces margins that leave too little of it.
void FitMarginsToPage();

/// Choosing the split plot when it is the layout already changes the number of its strips by `moreStrips`.
/// Answers whether anything changed.
bool ChooseLayout(PageLayoutKind layout, int moreStrips);
void SetSplitCount(int strips);

/// After the orientation or the printer has been changed.
void NewOrientation();

/// "Print Setup", and what the printer is.
QString PrinterCaption();

enum class PaperFeed { After, Withheld };

/// The printer's dialog if wanted, and then the page.
void PrintCommand(PrinterDialog dialog, PaperFeed feed, const PageExtras& extras);

} // namespace kelo
