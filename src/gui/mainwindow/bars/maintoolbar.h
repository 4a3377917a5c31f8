#pragma once

#include "engine/core/commands/macrolist.h"
#include "gui/kit/layout.h"

namespace kelo {

class ComboBox;

/// The bar under the menus: the buttons `rTools`, the card box, the status line and the macro controls.
class MainToolbar : public ControlOf<MainToolbar, QWidget> {
public:
    MainToolbar();

    /// Takes the editing toolbar in, at its right end.
    void Dock(QWidget& toolBox);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// What fits beside the status line.
    enum class MacroRoom { None, RunButton, ListAndButton };

    Item MacroControls();
    void ListMacros();
    /// The macro controls stand at the right end while the status line keeps enough room.
    void FitMacroControls();

    std::vector<SavedMacro> m_macros; ///< The first is the new macro.
    MacroRoom m_macroRoom = MacroRoom::ListAndButton;
    QWidget* m_status = nullptr;
    PanelBox* m_macroControls = nullptr;
    ComboBox* m_macroList = nullptr;
    Subscription m_macroChanges{Changed::Presets, [this] { ListMacros(); }};
    // The card box can be widened, and the editing toolbar docked here.
    Subscription m_layoutChanges{Changed::Layout | Changed::Settings, [this] { FitMacroControls(); }};
};

/// The switch that withdraws, or restores, a request to shut down after a long job.
QWidget& MakeShutDownSwitch();

} // namespace kelo
