/*
 * Fills the File menu with opening, saving, printing and leaving the program. The submenus for
 * saving and printing are filled by functions shared through the menu headers, while the list of
 * recent work is built here. Conditions are set on whole submenus where all their items need the
 * same thing, such as a loaded pattern in an unlocked window.
 */
#include "engine/core/captions.h"
#include "engine/core/commands/printer.h"
#include "engine/model/printlayout.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/surface/printer.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/files/workset.h"
#include "gui/mainwindow/frameactions.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"
#include "gui/mainwindow/xmain.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

void AddRecentWork(Menu& menu)
{
    for (int item = 0; item < RecentWork.size(); ++item) {
        // The list is shown from its end: with three paths, items 0, 1 and 2 show entries 2, 1 and
        // 0. ReadRecentWork is given the menu position, not the index in the list, so both must
        // count the same way.
        const QString& path = RecentWork[RecentWork.size() - 1 - item];
        // The & before the number makes it the shortcut. Those in the file name are doubled so
        // that they show as plain characters.
        const QString caption = QString("&%1  %2").arg(item + 1).arg(FilePart(path).replace('&', "&&"));
        menu.Add(Indexed("SaveWork", item), caption, [item] { ReadRecentWork(item); }).setStatusTip(path);
    }
}

QString PrinterCaption()
{
    // Asks for the printer on each call, and falls back to a bracketed notice so that the item
    // never lacks a caption.
    return CurrentPrinter() ? PrinterMenuCaption(CurrentPrinter()->Name()) : Paren(Str::NoInstalledPrinter);
}

} // namespace

void FillFileMenu(Menu& menu)
{
    menu.Add("FileOpen(0)", Str::OpenPatterns, [] { ReadPatterns(); }).Key("Ctrl+O").WithIcon("open");
    menu.Add("FileOpen(1)", Str::OpenThumbnails, ReadFromThumbnails).Key("Ctrl+T").EnabledIf([] {
        return Command::ChooseThumbnails.Enabled();
    });
    menu.Add("FileOpen(2)", Str::RecallFile, RecallFile).Key("Ctrl+F");
    // Needs a scan on display as well as an entry in the list of recent files.
    menu.Add("FileOpen(3)", Str::ReloadFile, ReloadFile).Key("Alt+Backspace").EnabledIf([] {
        return ScanCount() > 0 && !RecentFiles.empty();
    });
    menu.AddSeparator();

    AddWindowItem(menu, "FileOpen(4)", Str::Project, WindowId::xUser).Key("Ctrl+U");
    menu.Add("FileOpen(5)", Str::ReadFile, ReadAnyFile).Key("Ctrl+R");
    AddWindowItem(menu, "FileOpen(6)", Str::Explorer, WindowId::xFolder).Key("Ctrl+X");
    menu.AddSeparator();

    // Loading needs no pattern, so only the lock and the list are tested, unlike the two saving
    // submenus below.
    menu.AddMenu("LoadSave", Str::Load)
        .EnabledIf([] { return FrameUnlocked() && !RecentWork.isEmpty(); })
        .AddChanging(AddRecentWork);
    FillSaveMenu(menu.AddMenu("FileSave", Str::Save).EnabledIf(CanWorkOnPattern));
    FillXmlMenu(menu.AddMenu("FileXML", Str::SaveInXml).EnabledIf(CanWorkOnPattern));
    menu.AddSeparator();

    FillPrintMenu(menu.AddMenu("FilePrint", Str::Print).EnabledIf(CanPrintPlot));
    // Does not depend on CanPrintPlot, so the setup can be reached with no scan loaded or no
    // printer installed.
    menu.Add("FileMisc(0)", Str::PrintSetup, ShowPrintSetup).Key("Ctrl+S").EnabledIf(WindowAvailable(WindowId::xPrint));
    // The caption is passed as a function, so that it can follow a change of printer.
    menu.Add("FileMisc(1)", PrinterCaption, [] { Command::ShowPrinterDialog(PrintLayout.PrintOrientation); })
        .EnabledIf(CanPrintPlot);
    menu.AddSeparator();

    menu.Add("FileMisc(3)", Str::Exit, [] { CloseWindow(WindowId::xMain); }).Key("Ctrl+E");
    // Exit closes the window through the general call, whereas this goes to the main window's own
    // Quit. The window is looked up at the click, not when the menu is filled.
    menu.Add("FileMisc(4)", Str::Quit, [] { FindWindow<xMain>()->Quit(); }).Key("Ctrl+Q");
}

} // namespace kelo
