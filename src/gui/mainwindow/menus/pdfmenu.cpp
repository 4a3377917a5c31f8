/*
 * Fills the PDF menu, whose retrieval items depend on both PDFReady and the presence of a window
 * in the program. The card list, the filters and the literature search each run their own command,
 * while the setup item has no condition, so it can be reached before the databases are ready.
 */
#include "engine/core/commands/workspace.h"
#include "engine/core/keystate.h"
#include "engine/refdb/databases.h"
#include "engine/workspace/commands/references.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

MenuItem& AddRetrieval(Menu& menu, int number, ResText caption, RetrievalFilter filter, WindowId dialog)
{
    // `dialog` serves only the enabled test. What happens on a click is decided by `filter` alone.
    return menu.Add(Indexed("PDFItem", number), caption, [filter] { RetrieveCards(filter); })
        .EnabledIf(WindowAvailable(dialog, PDFReady));
}

void ShowCardList()
{
    // Ctrl is read when the item runs, so one item serves both places.
    ShowPDFList(CtrlDown() ? CardListPlace::SideList : CardListPlace::Window);
}

} // namespace

void FillPdfMenu(Menu& menu)
{
    menu.Add("PDFItem(0)", Str::Retrieval, ShowCardList)
        .Key("Shift+F6")
        .WithIcon("retrieval")
        .EnabledIf(WindowAvailable(WindowId::xICDD, PDFReady));
    menu.AddSeparator();
    AddRetrieval(menu, 2, Str::Chemistry, RetrievalFilter::Chemistry, WindowId::xChem).Key("Shift+F7");
    AddRetrieval(menu, 3, Str::Stoichiometry, RetrievalFilter::Stoichiometry, WindowId::xForm).Key("Shift+F8");
    AddRetrieval(menu, 4, Str::Miscellaneous, RetrievalFilter::Miscellaneous, WindowId::xMisc).Key("Shift+F9");
    menu.AddSeparator();
    AddRetrieval(menu, 6, Str::UnitCellData, RetrievalFilter::UnitCell, WindowId::xUnit).Key("Shift+F11");
    AddRetrieval(menu, 7, Str::TrimColor, RetrievalFilter::Color, WindowId::xCPDF).Key("Shift+F12");
    // Has no window to test, so it asks the search command itself as well as PDFReady.
    menu.Add("PDFItem(8)", Str::LiteratureRef, RetrieveByLiterature).Key("Ctrl+L").EnabledIf([] {
        return Command::SearchLiterature.Enabled() && PDFReady();
    });
    menu.AddSeparator();
    menu.Add("PDFItem(10)", Str::PdfSetup, SetUpDatabases).Key("Shift+F5");
    menu.AddSeparator();
    AddWindowItem(menu, "PDFItem(12)", Str::IcsdAccess, WindowId::xICSD);
}

} // namespace kelo
