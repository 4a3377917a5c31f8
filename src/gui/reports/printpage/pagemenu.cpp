/*
 * Fills the print page's menu with the toolbar check, the erase commands, the file commands and
 * the printer commands. Captions and conditions that can change are passed as functions, so they
 * follow the state instead of the moment of filling. Several entries keep a reference to the
 * editor, which must therefore outlive the menu.
 */
#include "gui/reports/printpage/pagemenu.h"

#include "engine/core/captions.h"
#include "engine/core/commands/printer.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/windows.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/reports/printpage/annotating.h"
#include "engine/reports/printpage/pagesetup.h"
#include "engine/services/files/printfiles.h"
#include "engine/surface/printer.h"
#include "gui/kit/controls/choices.h"
#include "gui/reports/printpage/strings.h"

namespace kelo {
namespace {

// The number becomes part of the item's name. Page item kinds use their own value, while 0 and 6
// are given by hand, so the values must stay distinct.
void AddEraseItem(Menu& menu, int number, ResText caption, Predicate present, std::function<void()> erase)
{
    const auto askAndErase = [caption, erase = std::move(erase)] {
        // The menu caption doubles as the question, without its & shortcut marks. A refusal
        // returns before anything is erased or announced.
        if (!AskProceed(GetResText(caption).remove('&')))
            return;
        erase();
        Notify(Changed::PrintSetup);
    };
    menu.Add(Indexed("EraseItem", number), caption, askAndErase).EnabledIf(std::move(present));
}

void AddEraseItems(Menu& menu, PageEditor& editor)
{
    // The condition holds a reference to the list itself, not a copy, so the item follows
    // annotations that are added or cleared later.
    const auto add = [&menu](PageItemKind kind, ResText caption, const auto& items) {
        AddEraseItem(
            menu, int(kind), caption, [&items] { return !items.Empty(); }, [kind] { ClearPageItems(kind); });
    };
    AddEraseItem(menu, 0, Str::EraseAnnotations, HasAnnotations, [] { ClearPageItems(); });
    add(PageItemKind::Texts, Str::EraseTexts, PageAnnotations.TextLabels);
    add(PageItemKind::Lines, Str::EraseLines, PageAnnotations.LineItems);
    add(PageItemKind::Rectangles, Str::EraseRectangles, PageAnnotations.RectangleItems);
    add(PageItemKind::Ellipses, Str::EraseEllipses, PageAnnotations.EllipseItems);
    add(PageItemKind::NumberTags, Str::EraseTags, PageAnnotations.NumberTags);
    AddEraseItem(
        menu, 6, Str::EraseAllZooms, [&editor] { return editor.HasZooms(); }, [&editor] { editor.EraseZooms(); });
}

void AddPrinterItems(Menu& menu, PageEditor& editor)
{
    // Without a printer the caption is empty, which keeps a null printer from being asked for its
    // name.
    const auto caption = [] { return CurrentPrinter() ? PrinterMenuCaption(CurrentPrinter()->Name()) : QString(); };
    const auto choosePrinter = [&editor] {
        if (!Command::ShowPrinterDialog(PrintLayout.PrintOrientation))
            return;
        // A cancelled dialog has returned by now, so the pending zoom and the orientation stay as
        // they were. After an accepted one the zoom goes first, then the orientation is taken up.
        editor.DropPendingZoom();
        NewOrientation();
    };
    menu.Add("FileDbox", caption, choosePrinter).Key("Ctrl+D").VisibleIf([] { return CurrentPrinter() != nullptr; });
    menu.Add("FileFeed", Str::FeedCurrentPage, EndGraphPage).Key("Ctrl+F").EnabledIf([] {
        return PrintPage.PagesPending > 0;
    });
}

} // namespace

void FillPageMenu(Menu& menu, PageEditor& editor, const Bound<bool>& fontBarShown)
{
    const auto editNote = [] {
        ShowWindow(WindowId::xNote);
        Notify(Changed::PrintSetup);
    };
    menu.AddCheck("ViewTBar", Str::FontToolbar, fontBarShown).Key("Ctrl+T");
    menu.AddSeparator();
    AddEraseItems(menu, editor);
    menu.AddSeparator();
    menu.AddCheck("KeepItems", Str::KeepAnnotations, Prefs.KeepAnnotations);
    menu.Add("FileSave", Str::SaveAnnotation, AskSaveAnnotations).Key("Ctrl+A").EnabledIf(HasAnnotations);
    menu.Add("FileLoad", Str::LoadAnnotation, AskLoadAnnotations).Key("Ctrl+L");
    menu.Add("FileNote", Str::OpenNotepad, editNote).Key("Ctrl+N");
    menu.AddSeparator();
    menu.Add("FileSnap", Str::SavePrintSetup, [] { AskSavePrintPreset(ProgBaseName); }).Key("Ctrl+S");
    AddPrinterItems(menu, editor);
    // Linking needs something to link: one scan alone leaves the item disabled, while two scans,
    // or one scan and one overlay, enable it.
    menu.AddCheck("FileSame", Str::LinkOverlayColors, Prefs.SameOverlayColors)
        .Key("Ctrl+O")
        .EnabledIf([] { return ScanCount() > 1 || OverlayCount() > 0; })
        .Notifies(Changed::PrintSetup);
}

} // namespace kelo
