/*
 * Keeps the paper, margins, layout and strip count of the print page in step with one another, and
 * starts its printing. Changes that shift the plot clear LabelsPlaced. ChooseLayout and
 * NewOrientation announce what they changed, whereas FitMarginsToPage and SetSplitCount leave that
 * to their callers.
 */
#include "engine/reports/printpage/pagesetup.h"

#include "engine/core/captions.h"
#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/graphics/page/layouts.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/reports/printpage/strings.h"
#include "engine/surface/printer.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QScopedValueRollback>

namespace kelo {

void FitMarginsToPage()
{
    PrintLayoutRec& p = PrintLayout;
    const auto unit = float(TwipsPerUnit());
    const auto inch = float(TwipsPerInch) / unit;
    const QSizeF paper = PageSize(p.PrintOrientation) / unit;
    p.PaperWidth = float(paper.width());
    p.PaperHeight = float(paper.height());
    // Margins are kept in the page unit, so the room left is turned into twips for the test. On
    // paper 8.5 inches wide, margins of 4 and 3 inches leave 1.5, which is under 2, and both are
    // replaced, by 1 and 0.5 inch.
    if (ToInt((p.PaperWidth - p.MarginLeft - p.MarginRight) * unit) < 2 * TwipsPerInch) {
        p.MarginLeft = inch;
        p.MarginRight = 0.5F * inch;
    }
    if (ToInt((p.PaperHeight - p.MarginTop - p.MarginBottom) * unit) < TwipsPerInch) {
        p.MarginTop = 0.8F * inch;
        p.MarginBottom = inch;
    }
}

bool ChooseLayout(PageLayoutKind layout, int moreStrips)
{
    // The old count is compared again below, since SetSplitCount clamps: one more strip at
    // MaxStrips changes nothing, and the answer is false.
    const int strips = PrintLayout.SplitCount;
    const bool another = std::exchange(PrintLayout.PlotLayout, layout) != layout;
    if (!another && layout == PageLayoutKind::SplitPlot)
        SetSplitCount(strips + moreStrips);
    if (!another && PrintLayout.SplitCount == strips)
        return false;
    PrintPage.LabelsPlaced = false;
    Notify(Changed::PrintSetup);
    return true;
}

void SetSplitCount(int strips)
{
    strips = std::clamp(strips, 2, PrintLayoutRec::MaxStrips);
    if (std::exchange(PrintLayout.SplitCount, strips) == strips)
        return;
    // The stored strips belong to the old count. Labels, however, are affected only while the
    // split plot is shown.
    PrintLayout.SplitStripsValid = false;
    if (PrintLayout.PlotLayout == PageLayoutKind::SplitPlot)
        PrintPage.LabelsPlaced = false;
}

void NewOrientation()
{
    // The printer learns the orientation first, and then the margins are checked against the
    // paper.
    SetPrinterOrientation(PrintLayout.PrintOrientation);
    PrintPage.LabelsPlaced = false;
    FitMarginsToPage();
    Notify(Changed::PrintSetup);
}

QString PrinterCaption()
{
    const Printer* printer = CurrentPrinter();
    if (!printer)
        return Str::PrintPageTitle + SpInBrackets(Str::NoInstalledPrinter);
    const PrinterTraits traits = printer->Traits();
    const QString where = printer->Name() + (traits.Port.isEmpty() ? QString() : " @" + traits.Port);
    const QString colors = traits.Color ? Str::ColorPrint : Str::InGrey;
    return Str::PrintPageTitle + SpInBrackets(where + " - " + NumText(traits.Resolution) + "dpi " + colors + ", " +
                                              Str::Hardcopies + ' ' + NumText(PrintLayout.PrintCopies));
}

void PrintCommand(PrinterDialog dialog, PaperFeed feed, const PageExtras& extras)
{
    if (!PrinterSetup(dialog, PrintLayout.PrintOrientation))
        return;
    // The dialog may have changed the printer or the orientation, so paper and margins are taken
    // anew before printing.
    if (dialog == PrinterDialog::Shown)
        NewOrientation();
    // Only for this page: the main window has no means of feeding a sheet that its own printing left in the printer.
    const QScopedValueRollback feeding(PrintPage.FeedPage, feed == PaperFeed::After);
    ShowBusy(Status::Logged, PrintJobTitle(CurrentPrinter()->Name(), {}));
    PrintHardCopy(extras);
    ShowIdle();
}

} // namespace kelo
