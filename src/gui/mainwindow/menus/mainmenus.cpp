/*
 * Builds the main window's menu bar and pops up single submenus apart from it. MakeMenuBar fills
 * each main menu through its own Fill function and then adds the second menus, which look up their
 * sources on the bar by object name, so the main menus must come first. A second menu makes no
 * items of its own; it takes over its source's actions each time it opens. PopUpMainMenu finds
 * menus by the same object names, so a renamed submenu has to be renamed for its callers too.
 */
#include "gui/mainwindow/menus/mainmenus.h"

#include "engine/core/shell/menulists.h"
#include "engine/core/status.h"
#include "engine/model/recentfiles.h"
#include "engine/surface/printer.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/menus/strings.h"

#include <QCursor>
#include <QMenuBar>
#include <QScreen>

namespace kelo {
namespace {

// Compared with the width of the whole window, not of the bar: the Hide menu may show at 1020 but
// not at 1019.
constexpr int WidthForHideMenu = 1020; // pixels

Menu& AddMainMenu(QMenuBar& bar, const QString& name, ResText caption, Predicate enabled, void (*fill)(Menu&))
{
    auto* menu = new Menu(name, caption, &bar);
    fill(menu->EnabledIf(std::move(enabled)));
    bar.addMenu(menu);
    return *menu;
}

/// A menu on the bar that shows the items of a submenu. They are the same items, so each key keeps its one meaning.
class SecondMenu : public Menu {
public:
    SecondMenu(QMenuBar& bar, int number, ResText caption, const QString& submenu, Predicate useful)
        : Menu(Indexed("mnuPopup", number), caption, &bar), m_useful(std::move(useful))
    {
        EnabledIf(CanWorkOnPattern);
        // The source is looked up once, here, so it must already be on the bar. Its aboutToShow is
        // emitted before the actions are read, so that handlers such as those of AskedOnOpening
        // run as if it had opened itself.
        connect(this, &QMenu::aboutToShow, this, [this, original = bar.findChild<Menu*>(submenu)] {
            Q_EMIT original->aboutToShow();
            // Drops the actions of the last opening. QMenu::clear deletes only actions that the
            // menu owns, so the source keeps its items.
            clear();
            addActions(original->actions());
        });
        bar.addMenu(this);
    }

    void Refresh() override
    {
        Menu::Refresh();
        // An empty m_useful counts as useful, so such a menu depends on the layout alone.
        menuAction()->setVisible(MainLayout.SecondMenus && (!m_useful || m_useful()));
    }

private:
    Predicate m_useful;
};

void AddSecondMenus(QMenuBar& bar)
{
    auto* mnuFlip = new MenuItem(
        "mnuFlip", [] { return MainLayout.SecondMenus ? "||" : ">>"; }, [] { FlipLayout(MainLayout.SecondMenus); });
    mnuFlip->EnabledIf(CanWorkOnPattern).setParent(&bar);
    bar.addAction(mnuFlip);

    // The counter lives in the lambda, hence `mutable`. Load gets number 1 and Web 11; a menu put
    // between them renumbers those after it.
    auto add = [&bar, number = 0](ResText caption, const QString& submenu, Predicate useful = {}) mutable {
        new SecondMenu(bar, ++number, caption, submenu, std::move(useful));
    };
    add(Str::Load, "LoadSave", [] { return !RecentWork.isEmpty(); });
    add(Str::Save, "FileSave");
    add(Str::Print, "FilePrint", [] { return CurrentPrinter() != nullptr; });
    add(Str::Erase, "EditErase");
    add(Str::Macro, "mnuMacro");
    add(Str::Axes, "ViewAxis");
    add(Str::Hide, "ViewFlip", [&bar] { return bar.window()->width() >= WidthForHideMenu; });
    add(Str::Report, "ViewReport");
    add(Str::Zoom, "ViewZoom");
    add(Str::Run, "Programs");
    add(Str::Web, "WebSites", [] { return !ReadMenuList(MenuList::WebSites).empty(); });
}

} // namespace

QMenuBar* MakeMenuBar()
{
    auto* bar = new QMenuBar;
    Menu& mnuFile = AddMainMenu(*bar, "mnuFile", Str::FileMenu, FrameUnlocked, FillFileMenu);
    AddMainMenu(*bar, "mnuEdit", Str::EditMenu, CanWorkOnPattern, FillEditMenu);
    AddMainMenu(*bar, "mnuFilter", Str::FiltersMenu, CanWorkOnPattern, FillFiltersMenu);
    AddMainMenu(*bar, "mnuAnalyze", Str::AnalyzeMenu, CanWorkOnPattern, FillAnalyzeMenu);
    AddMainMenu(*bar, "mnuIden", Str::IdentifyMenu, CanWorkOnPattern, FillIdentifyMenu);
    AddMainMenu(*bar, "mnuPDF", Str::PdfMenu, CanWorkOnPattern, FillPdfMenu);
    AddMainMenu(*bar, "mnuMore", Str::OptionsMenu, CanWorkOnPattern, FillOptionsMenu);
    AddMainMenu(*bar, "mnuView", Str::ViewMenu, CanWorkOnPattern, FillViewMenu);
    AddMainMenu(*bar, "mnuHelp", Str::HelpMenu, FrameUnlocked, FillHelpMenu);
    AddSecondMenus(*bar);
    QObject::connect(&mnuFile, &QMenu::aboutToShow, ClearBusy);
    return bar;
}

void PopUpMainMenu(const QString& name, std::optional<QPoint> screenPlace, MenuEdge edge)
{
    const Window* main = FindWindow(WindowId::xMain);
    Menu* menu = main ? main->findChild<Menu*>(name) : nullptr;
    if (!menu || !menu->isEnabled())
        return;
    // Set before popup(), because captions such as the heading in FillXmlMenu depend on it. The
    // reset is single-shot, so repeated pop-ups don't pile up handlers.
    FrameState.MenuAlone = true;
    QObject::connect(
        menu, &QMenu::aboutToHide, menu, [] { FrameState.MenuAlone = false; }, Qt::SingleShotConnection);
    const QPoint place = screenPlace.value_or(QCursor::pos());
    menu->popup(place);
    if (edge != MenuEdge::Left && menu->isVisible()) {
        // Placed once it is filled, which happens as it opens; kept on the screen.
        const QScreen* screen = menu->screen();
        const int left = screen ? screen->availableGeometry().left() : 0;
        // With the point at x = 500 and a menu 200 wide, Right moves the left edge to 300 and
        // Centre to 400. At x = 50, Right would give -150 and is held at the screen's left edge.
        const int width = edge == MenuEdge::Right ? menu->width() : menu->width() / 2;
        menu->move(std::max(place.x() - width, left), menu->y());
    }
}

} // namespace kelo
