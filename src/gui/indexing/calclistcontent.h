// The reflection calculator's list, in its window or in the main window's side list.
#pragma once

#include "gui/kit/lists/listcontent.h"

namespace kelo {

ListContent CalcLinesContent();

/// Whether the side list of reflections shows the calculator's lines rather than those of the structure window.
bool CalcLinesDocked();

} // namespace kelo
