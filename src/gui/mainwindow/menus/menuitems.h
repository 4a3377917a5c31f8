#pragma once

// The kinds of item that the main window's menus have in common.

#include "engine/core/windows.h"
#include "gui/kit/controls/menu.h"

namespace kelo {

/// Holds if the program has that window, and `when` holds too.
Predicate WindowAvailable(WindowId window, Predicate when = {});

/// An item that opens a window.
MenuItem& AddWindowItem(Menu& menu, const QString& name, ResText caption, WindowId window, Predicate when = {});

/// An item that opens and closes a window through `toggle`, and is ticked while that is open.
MenuItem& AddToggleItem(Menu& menu, const QString& name, ResText caption, WindowId window,
                        std::function<void(WindowId)> toggle, Predicate when = {});

/// For a test that is too slow to follow the data, because it asks the disk or the clipboard: makes it only when the
/// menu opens. The item must have no key.
Predicate AskedOnOpening(Menu& menu, Predicate test);

} // namespace kelo
