#pragma once

#include "engine/services/viewer/samplesetup.h"
#include "gui/kit/controls/menu.h"

#include <functional>

namespace kelo {

/// The viewer's items that write what is marked in a sample into `definition`. `changed`, if given, follows each.
void FillSetupMenu(Menu& menu, AsciiDefRec& definition, const SampleMark& mark, const std::function<void()>& changed);

} // namespace kelo
