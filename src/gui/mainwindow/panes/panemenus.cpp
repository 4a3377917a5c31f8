/*
 * Picks a main menu by where across the pane the click fell, then pops it up at the mouse with a
 * tip in the status line. The tests run from left to right and the first match wins.
 */
#include "gui/mainwindow/panes/panemenus.h"

#include "engine/core/shell/menulists.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/services/work/workstate.h"
#include "gui/kit/controls/control.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/panes/strings.h"

namespace kelo {

namespace {

constexpr int EdgeZone = 900; // twips

void ShowZoneMenu(const QString& name, QPoint screenPlace)
{
    ShowStatus(Status::Plain, Str::MenuZonesTip);
    PopUpMainMenu(name, screenPlace, MenuEdge::Right);
}

} // namespace

void ShowZoomMenu(QPoint place, QPoint screenPlace)
{
    const int x = place.x();
    const int width = ZoomBoxSize.width();
    // In a pane 9000 twips wide, FilePrint ends at 3000, EditErase at 6300 and Programs begins
    // beyond 8100. With unmodified work, ViewZoom takes the EditErase zone as well.
    ShowZoneMenu(x < width / 3                       ? "FilePrint"
                 : x < 0.7 * width && WorkModified() ? "EditErase"
                 : x > width - EdgeZone              ? "Programs"
                                                     : "ViewZoom",
                 screenPlace);
}

void ShowFullMenu(QPoint place, QPoint screenPlace)
{
    const int x = place.x();
    const int width = FullBoxSize.width();
    // The list is read only for a click in the edge zone; if it is empty, ViewFlip shows there.
    const bool atLinks = x > width - EdgeZone && !ReadMenuList(MenuList::WebSites).empty();
    ShowZoneMenu(x < width / 5       ? "FileXML"
                 : x < width / 3     ? "FileSave"
                 : x < 2 * width / 3 ? "ViewReport"
                 : atLinks           ? "WebSites"
                                     : "ViewFlip",
                 screenPlace);
}

} // namespace kelo
