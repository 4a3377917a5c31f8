/*
 * Builds the bar from four groups of buttons, the card box, the status box and the macro controls,
 * and keeps the last of these to the room there is. A resize, or a change of layout or settings,
 * leads to FitMacroControls, which measures what the fixed parts leave over and stores the outcome
 * in m_macroRoom; the conditions of the macro controls read it from there. The macros are listed
 * in m_macros, whose first entry stands for a new macro under number 0. MakeShutDownSwitch stands
 * apart and shares no state with the bar.
 */
#include "gui/mainwindow/bars/maintoolbar.h"

#include "engine/core/parameterfiles.h"
#include "engine/core/shutdown.h"
#include "engine/model/macros.h"
#include "gui/core/inputgate.h"
#include "gui/core/statuswidgets.h"
#include "gui/mainwindow/bars/cardbox.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/bars/toolbuttons.h"
#include "gui/mainwindow/framestate.h"
#include "platform/text.h"

#include <QLayout>
#include <QResizeEvent>

namespace kelo {
namespace {

// Twips of text, as the room beside the status line is measured.
constexpr int RoomForListAndButton = 4500;
constexpr int RoomForRunButton = 3000;
constexpr int LeastMacroListWidth = 900;
constexpr double MacroListShare = 0.25; // of the room, less the run button
constexpr int RunButtonRoom = 44;       // pixels

} // namespace

MainToolbar::MainToolbar() : ControlOf("Toolbar(1)")
{
    // The list must be filled before MacroControls runs below, as the choice there takes its
    // titles and its current entry from m_macros.
    ListMacros();
    const Item buttons = Tight(Row{
        FileButtons(),
        BarDivider(),
        OutputButtons(),
        BarDivider(),
        ProcessingButtons(),
        BarDivider(),
        IdentificationButtons(),
    });
    m_status = new StatusBox(GaugeStops::AlsoTaskMacro);
    LayOut(*this,
           Tight(Row{Panel("rTools", buttons).EnabledIf(FrameUnlocked), MakeCardBox(), Grow(m_status), MacroControls()},
                 6));
    layout()->setContentsMargins(4, 3, 6, 3);
    VisibleIf([] { return !MainLayout.HideMainToolbar; });
}

void MainToolbar::Dock(QWidget& toolBox)
{
    if (toolBox.parentWidget() != this)
        layout()->addWidget(&toolBox);
}

void MainToolbar::ListMacros()
{
    m_macros = Command::ListSavedMacros();
    m_macros.insert(m_macros.begin(), SavedMacro{0, SpInBrackets(Str::NewMacro)});
}

Item MainToolbar::MacroControls()
{
    const auto titles = [this] {
        QStringList list;
        for (const SavedMacro& macro : m_macros)
            list << macro.Title;
        return list;
    };
    // The list works with positions while MacroIndex holds a macro's number, so both ways are
    // translated. A number that is not in the list falls back to entry 0, the new macro.
    const Bound<int> current{[this] {
                                 const auto found = std::ranges::find(m_macros, MacroIndex, &SavedMacro::Number);
                                 return found == m_macros.end() ? 0 : int(found - m_macros.begin());
                             },
                             [this](int entry) { MacroIndex = m_macros.at(size_t(entry)).Number; }};

    auto& MacList = Choice("MacList", titles, current).Tip([] {
        return GetResText(Str::TaskMacro) + SpInBrackets(MacroFileName(MacroIndex));
    });
    MacList.VisibleIf([this] { return m_macroRoom == MacroRoom::ListAndButton; });
    m_macroList = &MacList;
    m_macroControls =
        &Panel("MacroControls", Tight(Row{MacList, MacroButton("RunMac", IconSide::Large)}))
             .EnabledIf([] { return CanWorkOnPattern() && MacroRunning == 0; })
             .VisibleIf([this] { return !MainLayout.HideToolbarMacro && m_macroRoom != MacroRoom::None; });
    return m_macroControls;
}

void MainToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitMacroControls();
}

void MainToolbar::FitMacroControls()
{
    // Nothing can be fitted until MacroControls has set the pointers.
    if (!m_macroList)
        return;
    // The room that the status line and the macro controls share: all but the parts of a fixed width.
    int room = contentsRect().width();
    for (int i = 0; i < layout()->count(); ++i) {
        QWidget* part = layout()->itemAt(i)->widget();
        // isHidden tells of a part hidden on purpose; isVisible would be false for all of them
        // while the bar itself is not on screen yet.
        if (part && part != m_status && part != m_macroControls && !part->isHidden())
            room -= part->sizeHint().width() + layout()->spacing();
    }
    const MacroRoom fitting = room > TextPixels(*this, RoomForListAndButton) ? MacroRoom::ListAndButton
                              : room > TextPixels(*this, RoomForRunButton)   ? MacroRoom::RunButton
                                                                             : MacroRoom::None;
    // With 1044 pixels of room the list gets a quarter of 1000, so 250, unless the least width is
    // larger.
    m_macroList->setFixedWidth(
        std::max(qRound(MacroListShare * (room - RunButtonRoom)), TextPixels(*this, LeastMacroListWidth)));
    // m_macroRoom has its new value before the refreshes, as the conditions of both controls read
    // it; they are skipped while the same set still fits.
    if (std::exchange(m_macroRoom, fitting) != fitting) {
        m_macroList->Refresh();
        m_macroControls->Refresh();
    }
}

QWidget& MakeShutDownSwitch()
{
    const auto requested = [] { return ShutdownMode != Shutdown::None; };
    // Withdrawing leaves ShutdownAsked as it is, so a second click can bring the same mode back.
    const auto flip = [requested] {
        ShutdownMode = requested() ? Shutdown::None : ShutdownAsked.value_or(Shutdown::None);
    };
    ToolButton& ShutDown = BarButton("ShutDown", "power", Str::ShutDownTip, flip, IconSide::Small);
    KeepUsableWhileBusy(ShutDown);
    return ShutDown.CheckedIf(requested).VisibleIf([] { return ShutdownAsked.has_value(); });
}

} // namespace kelo
