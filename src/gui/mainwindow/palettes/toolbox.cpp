/*
 * Builds the palette of plot tools and decides what a click on one does. A secondary click opens
 * the tool's dialog without selecting the tool, and a primary click selects it through
 * ToolBoxClick. If it was already the active tool, the click then repeats its action. The ticks
 * compare each button with the shared PlotState.ZoomTool, so they also follow a tool chosen
 * elsewhere.
 */
#include "gui/mainwindow/palettes/toolbox.h"

#include "engine/core/closing.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/preferences.h"
#include "engine/core/resultlists.h"
#include "engine/model/fits.h"
#include "engine/model/mainlayout.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/processing/peaks/paints.h"
#include "engine/workspace/plot/latticecursor.h"
#include "engine/workspace/zoomtool.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/stepbutton.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/palettes/strings.h"

#include <QBoxLayout>

namespace kelo {

namespace {

constexpr int ToolsHelp = 1002;
constexpr int LatticeHelp = 7;

// The order is that of PlotTool from value 1 on: the constructor turns position into tool, so icon
// 0 belongs to PlotTool(1). Moving or inserting an icon would shift the tools of those behind it.
constexpr std::array ToolIcons{"tool-pointer",    "tool-magnifier",  "tool-peaks",      "tool-paint",
                               "tool-background", "tool-data",       "tool-profile",    "tool-doublet",
                               "tool-lattice",    "tool-drag-scans", "tool-drag-sticks"};

void FillLatticeMenu(Menu& menu)
{
    using enum LatticeKind;
    const std::vector<std::vector<std::pair<LatticeKind, ResText>>> groups{
        {{CubicP, Str::PrimitiveCubic}, {CubicF, Str::FaceCenterCubic}, {CubicI, Str::BodyCenterCubic}},
        {{TetragonalP, Str::TetragonalP4}, {TetragonalI, Str::TetragonalI4}},
        {{HexagonalP, Str::HexagonalP3}, {HexagonalR, Str::HexagonalR3}},
        {{MultipleOrders, Str::MultipleOrders}},
    };
    // Names come from the number of actions so far, and separators count too. In an empty menu the
    // heading gets 0, the separator takes 1 and the first lattice gets 2.
    const auto nextName = [&menu] { return Indexed("Cubics", int(menu.actions().size())); };
    menu.Add(nextName(), Str::BravaisLattice, [] { Command::OpenHelpTopic(LatticeHelp); });
    for (const auto& group : groups) {
        menu.AddSeparator();
        for (const auto& lattice : group) {
            // Copied by value, because the groups are local and the handlers are called after this
            // function has returned.
            const LatticeKind kind = lattice.first;
            const auto choose = [kind] {
                LatticeCursor.Choose(kind);
                Notify(Changed::Tool | Changed::Marks);
            };
            menu.Add(nextName(), lattice.second, choose).CheckedIf([kind] { return LatticeCursor.Kind() == kind; });
        }
    }
}

/// Instead of the other analysis windows, and of the side list that shows the same.
void OpenAnalysis(WindowId window, SideList list = SideList::None)
{
    // Nothing happens if the window is already open or if the others could not be closed, for
    // instance because the user declined. The side list is hidden only after that, so a refusal
    // leaves the screen as it was.
    if (FormOpen(window) || !UnloadAnalysisWindows(AskFirst::Yes))
        return;
    HideSideList(list);
    ShowWindow(window);
}

void OpenToolDialog(PlotTool tool, QWidget& palette)
{
    switch (tool) {
    case PlotTool::PeakEdit:
        return OpenAnalysis(WindowId::xPeak);
    case PlotTool::PeakPaint:
        return PaintList.Empty() ? Command::ShowPreferences(PrefsPage::Report)
                                 : OpenAnalysis(WindowId::xArea, SideList::PaintedPeaks);
    case PlotTool::BackgroundEdit:
        return OpenAnalysis(WindowId::xBack);
    case PlotTool::DataEdit:
        return Command::ShowPreferences(PrefsPage::Misc);
    case PlotTool::ProfileEdit:
        // The fit window comes first. Once it is open and there are fits, the next secondary click
        // moves on to the FWHM window and hides the list of profiles.
        return FormOpen(WindowId::xPFit) && FitCount() > 0 ? OpenAnalysis(WindowId::xFWHM, SideList::Profiles)
                                                           : OpenAnalysis(WindowId::xPFit);
    case PlotTool::Ka2Cursor:
        return Command::ShowPreferences(PrefsPage::Instrument);
    case PlotTool::LatticeCursor:
        return PopUpMenu(&palette, FillLatticeMenu);
    default:
        return PopUpMainMenu("mnuDock", {}, MenuEdge::Right);
    }
}

void RepeatToolAction(PlotTool tool, const ButtonStep& click)
{
    // Tools without a branch do nothing on a repeated click. Painting needs a modifier: Ctrl
    // paints automatically and other keys paint fully. For profiles, Ctrl opens the setup only
    // while there are no fits yet; otherwise the profiles are fitted.
    if (tool == PlotTool::Zoom)
        PopUpMainMenu("mnuDock", {}, MenuEdge::Right);
    else if (tool == PlotTool::PeakPaint && click.Keys)
        PaintPeaks(click.Ctrl() ? PaintKind::Auto : PaintKind::Full);
    else if (tool == PlotTool::ProfileEdit)
        FitCount() == 0 && click.Ctrl() ? Command::SetupFitPeaks() : Command::FitProfiles();
    else if (tool == PlotTool::Ka2Cursor)
        Ka2MarkOn = !Ka2MarkOn;
}

void ToolClicked(PlotTool tool, const ButtonStep& click, QWidget& palette)
{
    if (click.Way == StepWay::Secondary)
        return OpenToolDialog(tool, palette);
    // Must be read before ToolBoxClick, which may change the active tool; afterwards a first click
    // would look like a repeated one. Ctrl hides the hint only on a change of tool.
    const bool again = tool == PlotState.ZoomTool;
    ToolBoxClick(tool, click.Ctrl() && !again ? ToolHint::Hidden : ToolHint::Shown);
    // The lattice menu opens on a first and on a repeated click alike, so this tool does not reach
    // RepeatToolAction.
    if (tool == PlotTool::LatticeCursor)
        PopUpMenu(&palette, FillLatticeMenu);
    else if (again)
        RepeatToolAction(tool, click);
}

} // namespace

ToolBox::ToolBox() : m_buttons(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    setObjectName("ToolBox");
    m_buttons->setContentsMargins({});
    m_buttons->setSpacing(0);
    // The number is taken before the button joins the layout, so the first one is number 1. The
    // layout's widget becomes the button's parent and owns it.
    const auto add = [this](const QString& icon, const QString& tip) -> StepButton& {
        StepButton& button = Stepper(Indexed("ToolBox", m_buttons->count() + 1), icon, tip);
        m_buttons->addWidget(&button);
        return button;
    };

    for (const char* icon : ToolIcons) {
        // Has to be worked out before add is called, since that raises the count.
        const auto tool = PlotTool(m_buttons->count() + 1);
        add(icon, ToolCaption(tool))
            .OnRelease([this, tool](const ButtonStep& click) { ToolClicked(tool, click, *this); })
            .CheckedIf([tool] { return PlotState.ZoomTool == tool; })
            .EnabledIf([tool] { return ToolAvailable(tool); });
    }
    // A switch and not a plot tool, so it stays out of the icon table and leaves ZoomTool alone.
    // With eleven tools before it, it is number 12.
    add("tool-crosshair", Str::LongCrosshairTip)
        .OnRelease([](const ButtonStep&) { Prefs.LongCrosshair = !Prefs.LongCrosshair; })
        .CheckedIf([] { return Prefs.LongCrosshair; })
        .Notifies(Changed::Tool | Changed::Marks);
    add("help", Str::PaletteHelpTip).OnRelease([](const ButtonStep&) { Command::OpenHelpTopic(ToolsHelp); });
}

// The size hint changes with the direction, so set this before measuring the palette for
// placement.
void ToolBox::SetVertical(bool vertical)
{
    m_buttons->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

} // namespace kelo
