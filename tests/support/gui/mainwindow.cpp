/*
 * Brings a test to a known start: the main window on the screen, and if wanted a pattern file read
 * into it. Pattern F is made by exporting a computed scan through the program's own globals, which
 * are put back afterwards.
 */
#include "support/gui/mainwindow.h"

#include "engine/core/folders.h"
#include "engine/refdb/databases.h"
#include "engine/services/files/scanexport.h"
#include "engine/workspace/files/filekinds.h"
#include "gui/kit/windows/window.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <gtest/gtest.h>

namespace kelo {

void StartMainWindow()
{
    LoadPDFIndex();
    ShowWindow(WindowId::xMain);
    Window* main = FindWindow(WindowId::xMain);
    // A maximised window would not keep the size set next.
    main->showNormal();
    main->resize(1280, 720);
    QApplication::setActiveWindow(main);
    Settle();
}

void StartWithFile(const QString& path)
{
    StartMainWindow();
    EXPECT_TRUE(ReadDropFile(path)) << qPrintable(path);
    Settle();
}

QString WritePatternF(const QString& name, double shift)
{
    Pattern scan = SiliconScan(shift);
    scan.Title = "Pattern F";
    // ExportScan takes no scan as an argument, so the pattern stands in CurrentScan until this
    // function returns.
    const QScopedValueRollback current(CurrentScan, scan);
    const QScopedValueRollback measured(Ka2Present, true); // as measured, whatever the work in hand was left with
    EXPECT_TRUE(ExportScan(ScanExport::Dif, WorkFolder + name));
    return WorkFolder + name;
}

void StartWithPatternF()
{
    StartWithFile(WritePatternF());
}

void SearchAndCheckHits()
{
    // Both the answer and the work for the dialog must be ready before the click, which may not
    // return until they have been used.
    User().Answers = {Answer::Yes};
    InNextDialog([] {
        Press("pList", "Ctrl+4");
        Press("pList", "Esc");
    });
    Click("rTools(19)");
    Settle();
}

} // namespace kelo
