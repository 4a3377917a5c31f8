#pragma once

// The menus whose items come from files. They are read each time that the menu opens.

#include "engine/core/parameterfiles.h"
#include "engine/core/shell/menulists.h"
#include "gui/kit/controls/menu.h"

#include <functional>

namespace kelo {

/// Appends the entries of a list, and the item that edits it. They are named after the menu: "WebSites(1)".
void AddMenuList(Menu& menu, MenuList list);

/// Appends an item for each file, named after the menu and the file's number.
void AddParameterFiles(Menu& menu, std::function<std::vector<ParameterFile>()> list,
                       std::function<void(const QString& path)> choose);

} // namespace kelo
