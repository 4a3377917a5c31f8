/*
 * Keeps a factory for each kind of dockable list and switches the side list through ListMode and a
 * notice.
 */
#include "gui/kit/lists/sidelists.h"

#include <QGuiApplication>

#include <map>

namespace kelo {
namespace {

std::map<SideList, std::function<ListContent()>> Contents;

} // namespace

void RegisterSideList(SideList kind, std::function<ListContent()> content)
{
    Contents[kind] = std::move(content);
}

ListContent SideListContent(SideList kind)
{
    // Looks first, since Contents[kind] would insert an empty function, and calling that throws.
    return Contents.contains(kind) ? Contents[kind]() : ListContent();
}

void ShowInSideList(SideList kind)
{
    ListMode = kind;
    Notify(Changed::Windows);
}

void ToggleReport(WindowId window, SideList kind)
{
    if (FormOpen(window)) {
        CloseWindow(window);
    } else if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier) && ListMode != kind) {
        ShowInSideList(kind);
    } else {
        // Undocks the list first, so that it does not show in both places.
        if (ListMode == kind)
            ShowInSideList(SideList::None);
        ShowWindow(window);
    }
}

} // namespace kelo
