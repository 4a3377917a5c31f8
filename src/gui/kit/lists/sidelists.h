#pragma once

// The lists that can dock in the main window. The side list shows the content that is registered for ListMode.

#include "engine/core/windows.h"
#include "engine/model/mainlayout.h"
#include "gui/kit/lists/listcontent.h"

namespace kelo {

void RegisterSideList(SideList kind, std::function<ListContent()> content);

/// An empty content for a kind that nobody has registered.
ListContent SideListContent(SideList kind);

void ShowInSideList(SideList kind);

/// What a report's menu item or button does: closes its window if that is open; else, with Ctrl held, docks the list;
/// else opens the window.
void ToggleReport(WindowId window, SideList kind);

} // namespace kelo
