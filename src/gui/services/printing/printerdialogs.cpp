// Choosing the printer, and the font of texts on a page.

#include "engine/core/changes.h"
#include "engine/core/commands/printer.h"
#include "engine/core/commands/startup.h"
#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "engine/graphics/page/printing.h"
#include "gui/services/printing/printers.h"
#include "gui/services/printing/strings.h"

#include <QApplication>
#include <QFontDialog>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace kelo {
namespace {

// Letter is taken only for the US system of measurement; the British imperial one gets A4 like the
// metric ones.
QPageSize UsualPaper()
{
    const bool american = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageSize(american ? QPageSize::Letter : QPageSize::A4);
}

/// Where no printer is installed, PDF files take its place.
void ProbePrinter()
{
    // A printer already in use is kept, so a repeated call changes nothing.
    if (CurrentPrinter())
        return;
    if (const QPrinterInfo info = QPrinterInfo::defaultPrinter(); !info.isNull())
        UsePrinter(std::make_unique<SystemPrinter>(std::make_unique<QPrinter>(info, QPrinter::HighResolution)));
    else
        UsePrinter(std::make_unique<FilePrinter>(UsualPaper()));
    // Comes after UsePrinter, as it needs the resolution of the printer just chosen.
    RaiseLineWidths(CurrentPrinter()->Traits().Resolution);
}

/// A device for the dialog to change, set as the current printer is.
std::unique_ptr<QPrinter> DeviceLikeCurrent(PageOrientation orientation)
{
    // A fresh device, so that cancelling the dialog leaves the current printer untouched.
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (const Printer* current = CurrentPrinter()) {
        // Any printer that is not a SystemPrinter is shown as output to a file. The path from
        // PrintoutPath ends in ".pdf", which makes QPrinter switch to its PDF format.
        if (dynamic_cast<const SystemPrinter*>(current))
            device->setPrinterName(current->Name());
        else
            device->setOutputFileName(PrintoutPath());
        device->setPageSize(current->Paper().pageSize());
    }
    device->setPageOrientation(orientation == PageOrientation::Portrait ? QPageLayout::Portrait
                                                                        : QPageLayout::Landscape);
    return device;
}

// Returns false on Cancel, with the orientation and the current printer unchanged. The orientation
// goes in as the dialog's starting value and comes back as the user's choice.
bool ShowPrinterDialog(PageOrientation& orientation)
{
    std::unique_ptr<QPrinter> device = DeviceLikeCurrent(orientation);
    {
        // The inner block ends the dialog before the device is moved on, since the dialog holds a
        // bare pointer to it.
        QPrintDialog dialog(device.get(), QApplication::activeWindow());
        dialog.setWindowTitle(Str::PrintPageTitle);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The open page is ended while the printer it was begun on is still the current one.
    Guarded("prn", EndGraphPage);

    // Read before the device is moved into a SystemPrinter, after which the pointer is empty.
    const QPageLayout paper = device->pageLayout();
    orientation = paper.orientation() == QPageLayout::Portrait ? PageOrientation::Portrait : PageOrientation::Landscape;
    // For a PDF only the paper size and the path are taken over, and the device itself is dropped.
    // The path serves the first document alone.
    if (device->outputFormat() == QPrinter::PdfFormat)
        UsePrinter(std::make_unique<FilePrinter>(paper.pageSize(), device->outputFileName()));
    else
        UsePrinter(std::make_unique<SystemPrinter>(std::move(device)));
    Notify(Changed::PrintSetup);
    return true;
}

bool ShowFontDialog()
{
    // References to the stored font and size: they are written only after the user confirms, so
    // Cancel keeps both.
    PageFont& face = FontSet[PageFontUse::Annotation];
    int& points = PrintLayout.PrintFontSize[PrintFont::Text];
    QFont initial = TwipFont(
        {.Family = face.Name.trimmed(), .Bold = face.Bold, .Italic = face.Italic, .Underline = face.Underline});
    initial.setPointSize(points);

    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, initial, QApplication::activeWindow());
    if (confirmed) {
        // The character set is carried over from the old font, as QFont has none to give.
        face = {chosen.bold(), chosen.italic(), chosen.underline(), face.Charset, chosen.family()};
        // The size is kept in whole points: 10.4 becomes 10 and 10.5 becomes 11.
        points = qRound(chosen.pointSizeF());
    }
    return confirmed;
}

// Puts the functions above behind their commands, so that callers need only the command headers
// and not this window code.
const Registration registration{[] {
    Command::ProbePrinter.Handle(ProbePrinter);
    Command::ShowPrinterDialog.Handle(ShowPrinterDialog);
    Command::ShowFontDialog.Handle(ShowFontDialog);
    // A printer's device must not outlive the application object.
    qAddPostRoutine([] { UsePrinter(nullptr); });
}};

} // namespace
} // namespace kelo
