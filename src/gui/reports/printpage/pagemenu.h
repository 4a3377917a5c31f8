#pragma once

#include "engine/reports/printpage/pageeditor.h"
#include "gui/kit/controls/menu.h"

namespace kelo {

/// The print page's menu, which also pops up over the page.
void FillPageMenu(Menu& menu, PageEditor& editor, const Bound<bool>& fontBarShown);

} // namespace kelo
