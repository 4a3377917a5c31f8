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

namespace kelo {
namespace {

constexpr int MacroListCharacters = 12;

} // namespace

MainToolbar::MainToolbar() : ControlOf("Toolbar(1)")
{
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
    LayOut(*this, Tight(Row{Panel("rTools", buttons).EnabledIf(FrameUnlocked), MakeCardBox(), Grow(new StatusBox),
                            MacroControls()},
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
    const Bound<int> current{[this] {
                                 const auto found = std::ranges::find(m_macros, MacroIndex, &SavedMacro::Number);
                                 return found == m_macros.end() ? 0 : int(found - m_macros.begin());
                             },
                             [this](int entry) { MacroIndex = m_macros.at(size_t(entry)).Number; }};

    auto& MacList = Choice("MacList", titles, current).Width(MacroListCharacters).Tip([] {
        return GetResText(Str::TaskMacro) + SpInBrackets(MacroFileName(MacroIndex));
    });
    return Panel("MacroControls", Tight(Row{MacList, MacroButton("RunMac", IconSide::Large)}))
        .EnabledIf([] { return CanWorkOnPattern() && MacroRunning == 0; })
        .VisibleIf([] { return !MainLayout.HideToolbarMacro; });
}

QWidget& MakeShutDownSwitch()
{
    const auto requested = [] { return ShutdownMode != Shutdown::None; };
    const auto flip = [requested] {
        ShutdownMode = requested() ? Shutdown::None : ShutdownAsked.value_or(Shutdown::None);
    };
    ToolButton& ShutDown = BarButton("ShutDown", "power", Str::ShutDownTip, flip, IconSide::Small);
    KeepUsableWhileBusy(ShutDown);
    return ShutDown.CheckedIf(requested).VisibleIf([] { return ShutdownAsked.has_value(); });
}

} // namespace kelo
