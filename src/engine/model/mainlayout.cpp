/*
 * Defines the window layout as settings, but the side list's mode as work data.
 */
#include "engine/model/mainlayout.h"

#include "engine/model/globals.h"

namespace kelo {

MainLayoutRec MainLayout;
const SettingsData resetMainLayout{MainLayout};

SideList ListMode = SideList::None;
const WorkData resetListMode{ListMode};

} // namespace kelo
