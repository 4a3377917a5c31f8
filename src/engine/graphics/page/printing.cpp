/*
 * Readies the printer for a job and keeps the list of graphs that wait on the current sheet.
 * Changes to that list go through SetSheetGraphs, which keeps PrintPage.PagesPending equal to its
 * length. Turning the paper ends the pending sheet first, so CheckPrinter and PrinterSetup can
 * feed one too.
 */
#include "engine/graphics/page/printing.h"

#include "engine/core/changes.h"
#include "engine/core/commands/printer.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/graphics/page/strings.h"
#include "engine/model/globals.h"
#include "engine/surface/printer.h"
#include "platform/convert.h"
#include "platform/error.h"

#include <vector>

namespace kelo {
namespace {

std::vector<SheetGraph> SheetGraphs;
const WorkData resetSheet{SheetGraphs};

void SetSheetGraphs(std::vector<SheetGraph> graphs)
{
    SheetGraphs = std::move(graphs);
    // The exchange stores the new count and yields the old one, so listeners hear only of a
    // changed number, not of other graphs in equal number.
    if (std::exchange(PrintPage.PagesPending, CountOf(SheetGraphs)) != CountOf(SheetGraphs))
        Notify(Changed::PrintSetup);
}

} // namespace

bool CheckPrinter(PageOrientation orientation)
{
    if (!CurrentPrinter()) {
        ShowMsg(Str::NoInstalledPrinter);
        return false;
    }
    ShowBusy(Status::Logged, Str::AccessingPrinter);
    try {
        if (!CurrentPrinter()->Reachable())
            throw Error(ErrorNumber::DeviceIO, CurrentPrinter()->Name());
        // Inside the try block because feeding a pending sheet can throw as well.
        SetPrinterOrientation(orientation);
    } catch (const Error& error) {
        ShowIdle();
        FileErrMsg(Str::UnableToAccessPrinter, error);
        return false;
    }
    ShowIdle();
    return true;
}

void RaiseLineWidths(int dotsPerInch)
{
    constexpr int FineDots = 480; // to the inch: fewer than 3 twips to a dot
    if (dotsPerInch <= FineDots)
        return;
    EnumArray<PrintPen, int>& widths = PrintLayout.PrintLineWidth;
    widths[PrintPen::Scan] = std::max(widths[PrintPen::Scan], 2);
    // A marker width of 2 is kept; only thinner ones become 3.
    if (widths[PrintPen::Marker] < 2)
        widths[PrintPen::Marker] = 3;
}

void SetPrinterOrientation(PageOrientation orientation)
{
    const auto wanted = orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    if (!CurrentPrinter() || CurrentPrinter()->Orientation() == wanted)
        return;
    EndGraphPage();
    CurrentPrinter()->SetOrientation(wanted);
}

bool PrinterSetup(PrinterDialog dialog, PageOrientation& orientation)
{
    // A cancelled dialog ends it here, before the printer is touched. Otherwise CheckPrinter gets
    // the orientation as the dialog left it.
    return (dialog == PrinterDialog::Skipped || Command::ShowPrinterDialog(orientation)) && CheckPrinter(orientation);
}

std::span<const SheetGraph> PageGraphs()
{
    // The span looks into SheetGraphs itself, so it must not be kept across AddSheetGraph or
    // EndGraphPage.
    return CurrentPrinter() && CurrentPrinter()->Printing() ? SheetGraphs : std::span<const SheetGraph>();
}

void AddSheetGraph(const SheetGraph& graph)
{
    std::vector<SheetGraph> graphs = SheetGraphs;
    graphs.push_back(graph);
    SetSheetGraphs(std::move(graphs));
}

bool EndGraphPage()
{
    // Emptied before EndDoc, so the list is clear even if that throws.
    SetSheetGraphs({});
    return !CurrentPrinter() || CurrentPrinter()->EndDoc();
}

} // namespace kelo
