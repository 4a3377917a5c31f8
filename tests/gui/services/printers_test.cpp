/*
 * Checks where printed documents end up and what the user is told about them. A FilePrinter writes
 * PDF files and, when it needs a path, takes the next one from User().Files; an empty list counts
 * as a cancelled dialog. Tests of the commands install a printer with UsePrinter and remove it
 * with nullptr at the end, because the current printer is shared by the whole program.
 */
#include "engine/core/commands/printer.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "gui/kit/windows/window.h"
#include "gui/services/printing/printers.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Draws one text so that the document has content, then passes on the result of EndDoc, which is
// false when the user names no file.
bool PrintOnePage(Printer& printer)
{
    printer.Page().PlotTextOut({}, "Quartz", {});
    return printer.EndDoc();
}

} // namespace

TEST(FilePrinter, AsksWhereEachDocumentGoes)
{
    FilePrinter printer(QPageSize(QPageSize::A4), Scratch("first.pdf"));
    // The path given to the constructor serves the first document only. The second takes this
    // answer, and the third finds none left, so two requests are counted for three documents.
    User().Files = {Scratch("second.pdf")};
    EXPECT_TRUE(PrintOnePage(printer));
    EXPECT_TRUE(PrintOnePage(printer));
    EXPECT_FALSE(PrintOnePage(printer)) << "the dialog was cancelled";

    EXPECT_EQ(User().FileRequests.size(), 2U);
    EXPECT_EQ(QDir(Scratch()).entryList({"*.pdf"}), (QStringList{"first.pdf", "second.pdf"}));
}

TEST(FilePrinter, AMacroNeitherAsksNorOverwrites)
{
    CurrentScan.Folder = Scratch() + '/';
    CurrentScan.FileName = "sand.xy";
    // With no path given, the name comes from the scan: "sand.xy" gives "sand - Printout.pdf", and
    // the second document gets "-2" because that file now exists.
    FilePrinter printer{QPageSize(QPageSize::A4)};
    MacroRunning = true;
    PrintOnePage(printer);
    PrintOnePage(printer);
    MacroRunning = false;

    EXPECT_TRUE(User().FileRequests.empty());
    // The list is sorted by name, and '-' comes before '.', so the second printout is listed
    // first.
    EXPECT_EQ(QDir(Scratch()).entryList({"*.pdf"}), (QStringList{"sand - Printout-2.pdf", "sand - Printout.pdf"}));
}

TEST(PrintDialogImage, SaysPrintedOnlyOfAPictureThatWasPrinted)
{
    UsePrinter(std::make_unique<FilePrinter>(QPageSize(QPageSize::A4)));
    QWidget window;
    window.setWindowTitle("Peaks");
    window.resize(300, 200);

    Command::PrintDialogImage(window); // the file dialog is cancelled
    EXPECT_FALSE(User().LastStatus().contains("printed")) << User().LastStatus();

    User().Files = {Scratch("peaks.pdf")};
    Command::PrintDialogImage(window);
    EXPECT_EQ(User().LastStatus(), "Dialog [Peaks] printed!");
    EXPECT_TRUE(QFileInfo::exists(Scratch("peaks.pdf")));
    UsePrinter(nullptr);
}

TEST(PrinterDialog, CancellingChangesNothing)
{
    UsePrinter(std::make_unique<FilePrinter>(QPageSize(QPageSize::A4)));
    const Printer* before = CurrentPrinter();
    // The timer fires inside the event loop of the modal dialog, so it has to be set before
    // ShowPrinterDialog blocks.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        dialog->reject();
    });
    PageOrientation orientation = PageOrientation::Landscape;
    EXPECT_FALSE(Command::ShowPrinterDialog(orientation));
    // The same object must still be installed, not merely an equal one.
    EXPECT_EQ(CurrentPrinter(), before);
    UsePrinter(nullptr);
}

TEST(PrinterDialog, APrintoutToAFileLeavesThePatternsListOfOverlays)
{
    CurrentScan.Folder = Scratch() + '/';
    CurrentScan.FileName = "sand.xy";
    // A file named after the pattern may hold its overlays, so the printout must propose another
    // name and leave these bytes alone.
    SaveBytes(Scratch("sand.pdf"), "overlays");
    UsePrinter(std::make_unique<FilePrinter>(QPageSize(QPageSize::A4)));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(QFileInfo(dialog->printer()->outputFileName()).fileName(), "sand - Printout.pdf");
        dialog->accept();
    });
    PageOrientation orientation = PageOrientation::Portrait;
    ASSERT_TRUE(Command::ShowPrinterDialog(orientation));
    ASSERT_TRUE(CurrentPrinter());
    EXPECT_TRUE(PrintOnePage(*CurrentPrinter()));
    EXPECT_EQ(BytesOf(Scratch("sand.pdf")), "overlays");
    // A PDF file begins with this signature, which shows that a document was really written.
    EXPECT_TRUE(BytesOf(Scratch("sand - Printout.pdf")).startsWith("%PDF"));
    UsePrinter(nullptr);
}

} // namespace kelo
