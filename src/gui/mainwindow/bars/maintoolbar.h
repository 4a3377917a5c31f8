#pragma once

#include "engine/core/commands/macrolist.h"
#include "gui/kit/layout.h"

namespace kelo {

/// The bar under the menus: the buttons `rTools`, the card box, the status line and the macro controls.
class MainToolbar : public ControlOf<MainToolbar, QWidget> {
public:
    MainToolbar();

    /// Takes the editing toolbar in, at its right end.
    void Dock(QWidget& toolBox);

private:
    Item MacroControls();
    void ListMacros();

    std::vector<SavedMacro> m_macros; ///< The first is the new macro.
    Subscription m_macroChanges{Changed::Presets, [this] { ListMacros(); }};
};

/// The switch that withdraws, or restores, a request to shut down after a long job.
QWidget& MakeShutDownSwitch();

} // namespace kelo
