#pragma once

// What stands before every print job, and the sheet that collects several graphs before it is fed.

#include "engine/model/printlayout.h"

#include <QRectF>

#include <span>

namespace kelo {

/// Whether there is a printer that answers; tells the user when not. Turns its paper as wanted.
bool CheckPrinter(PageOrientation orientation);

/// On a printer of fine dots the scan trace and the line markers are made wide enough to see, at start-up.
void RaiseLineWidths(int dotsPerInch);

/// A sheet that holds graphs is fed before the paper is turned.
void SetPrinterOrientation(PageOrientation orientation);

enum class PrinterDialog { Skipped, Shown };

/// For a print button, whose right click shows the printer's dialog first; that may change `orientation`.
/// Returns whether printing may go on.
bool PrinterSetup(PrinterDialog dialog, PageOrientation& orientation);

struct SheetGraph {
    QRectF Area; // fractions of the page
    QString FileName;
};

/// The graphs on the sheet that is in the printer.
std::span<const SheetGraph> PageGraphs();
void AddSheetGraph(const SheetGraph& graph);

/// Feeds the sheet, if there is one. Answers and throws as Printer::EndDoc does.
bool EndGraphPage();

} // namespace kelo
