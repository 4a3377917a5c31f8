#pragma once

#include "engine/core/command.h"
#include "engine/core/settings/defaults.h"

namespace kelo::Command {

/// Opens the preferences on that page; PrefsPage::All stands for the page that was shown last.
inline Action<PrefsPage> ShowPreferences{"ShowPreferences"};

/// The colour editor for the printed page. ShowWindow(WindowId::xColor) edits the colours of the screen.
inline Action<> EditPrintColors{"EditPrintColors"};

/// The foreign-ASCII window, on the export definition.
inline Action<> SetUpAsciiExport{"SetUpAsciiExport"};

} // namespace kelo::Command
