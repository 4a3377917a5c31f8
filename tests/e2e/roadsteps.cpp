/*
 * Drives the program's windows by keys and clicks, and checks some of the results with test
 * expectations. A key or click that opens a modal dialog returns only after the dialog closes, so
 * the answers are set up with InNextDialog beforehand. The helpers work on the state of the
 * running program, such as its scans, counts and peaks, and so must be called in the order of the
 * work.
 */
#include "e2e/roadsteps.h"

#include "engine/core/windows.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/printer.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace kelo {

void PressInMainWindow(const QString& keys)
{
    Press("ZoomPane", keys);
}

QByteArray TextOfPdf(const QString& path)
{
    QProcess converter;
    converter.start("pdftotext", {path, "-"});
    EXPECT_TRUE(converter.waitForFinished());
    return converter.readAllStandardOutput();
}

void ShootPdf(const QString& path, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("KELO_SHOTS"); !folder.isEmpty()) {
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(folder + '/' + name + ".pdf");
        EXPECT_TRUE(QFile::copy(path, folder + '/' + name + ".pdf"));
        EXPECT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "80", path, folder + '/' + name}), 0);
    }
}

QByteArray PrintByButton(const QString& button, const QString& name)
{
    const QString path = Scratch(name + ".pdf");
    // An old file would satisfy the check for existence below even if nothing were printed.
    QFile::remove(path);
    UsePrinter(std::make_unique<PdfPrinter>(path));
    Click(button);
    Settle();
    UsePrinter(nullptr);
    EXPECT_TRUE(QFileInfo::exists(path)) << name.toStdString();
    ShootPdf(path, name);
    return TextOfPdf(path);
}

void Open(const QString& original, PatternFormat format)
{
    VisitFolderOf({WriteScratch("specimens/" + QFileInfo(original).fileName(), BytesOf(original)), format});
    InNextDialog([] {
        ClickRow("OpenList", 1);
        Click("OpenNew");
    });
    PressInMainWindow("Ctrl+O");
    ASSERT_EQ(ScanCount(), 1);
}

void AnswerNext(Answer answer)
{
    // The number of the answer is the index of its button.
    InNextDialog([answer] { Click(Indexed("cButton", int(answer))); });
}

void ChooseNextFile(const QString& path)
{
    InNextDialog([path] { TypeFileName(path); });
}

void RemoveBackgroundAndFindPeaks()
{
    // The smallest count is kept to show afterwards that the removal lowered the data.
    const int floor = std::ranges::min(WorkCounts);
    PressInMainWindow("F4");
    Click("BGApply");
    Click("BGRemove");
    CloseWindow(WindowId::xBack);
    EXPECT_LT(std::ranges::min(WorkCounts), floor);

    PressInMainWindow("F2");
    Click("SrchOK");
    CloseWindow(WindowId::xPeak);
    EXPECT_GT(PeakList.Count(), 20);
}

void FitTheProfiles()
{
    PressInMainWindow("F3");
    Click("PFitAll");
    CloseWindow(WindowId::xPFit);
}

void SearchAndAccept()
{
    InNextDialog([] {
        Press("pList", SMHits.Count() > 1 ? "Ctrl+4" : "Space");
        Press("pList", "Esc");
    });
    Click("rTools(19)");
}

} // namespace kelo
