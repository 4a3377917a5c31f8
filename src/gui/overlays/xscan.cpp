// The list of the overlaid scans, with the looks of the active one and the commands that scale them.

#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/overlays/overlaylist.h"
#include "engine/overlays/scanlist.h"
#include "engine/processing/operations/combining.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/coloritems.h"
#include "engine/services/view/listentries.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/scans/scanadjust.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colorbar.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/overlays/shufflelist.h"
#include "gui/overlays/strings.h"

namespace kelo {
namespace {

/// The controls are still refreshed while the last overlaid scan goes, and then show the current pattern.
int ActiveScanNumber()
{
    // The inner max keeps the upper bound from falling below 1, as std::clamp is undefined when
    // its bounds are reversed. With no overlaid scans and ActiveScan at 3, the bounds are 1 and 1
    // and the result is 1.
    return std::clamp(PlotState.ActiveScan, 1, std::max(ScanCount(), 1));
}

Pattern& ActiveScan()
{
    // Looked up anew at each call, so a control bound through this function follows the active
    // scan and holds no reference to an earlier one.
    return PatternRecs(ActiveScanNumber());
}

ScanScope ScopeOfKeys()
{
    // The key is read at the time of the call, so this belongs inside the handling of a user's
    // action and not in the building of a control.
    return CtrlDown() ? ScanScope::All : ScanScope::Active;
}

void ClickHeading(int column)
{
    if (ScanColumn(column) == ScanColumn::FileId)
        ToggleColorText();
}

ListContent ScanListContent()
{
    // Rows count from 0 and scans from 1, so each callback that names a scan adds 1 to the row,
    // and CurrentRow takes 1 off: row 0 is scan 1. The window and the docked list share this
    // content.
    return {
        .Fill = ScanListTable,
        .Follows = Changed::Scans | Changed::View | Changed::Appearance | Changed::Windows,
        .CurrentRow = [] { return PlotState.ActiveScan - 1; },
        .OnSelect = [](int row) { BlinkScan(row + 1); },
        .OnDoubleClick = [](int) { ViewPatternFile(); },
        .OnEnter = [](int) { ViewPatternFile(); },
        .OnDelete = [](const QList<int>&) { EraseOver(); },
        .OnEdit = [](int row, int column, const QString& text) { ApplyScanEdit(row + 1, ScanColumn(column), text); },
        .OnHeaderClick = ClickHeading,
        .OnMove = [](int, int row) { MoveActiveScan(row + 1); },
    };
}

Item Styles()
{
    // The line style is written straight into the pattern, which announces nothing, and therefore
    // its Choice needs the Notifies below.
    const Bound<int> lineStyle([] { return int(ActiveScan().CurveLineStyle); },
                               [](int style) { ActiveScan().CurveLineStyle = LineStyle(style); });
    // Holding Ctrl while a fill style is chosen gives it to all scans. The value shown is that of
    // the active scan in either case.
    const Bound<int> fillStyle([] { return int(ActiveScan().CurveFillStyle); },
                               [](int style) { SetScanFillStyle(FillStyle(style), ScopeOfKeys()); });
    // The fill color goes to the active scan alone, whether or not Ctrl is held.
    const Bound<ColorRef> fillColor([] { return ActiveScan().FillColor; },
                                    [](ColorRef color) { SetScanFillColor(ActiveScanNumber(), color); });
    return Row{
        Choice("LineType", LineStyleNames(), lineStyle).Tip(Str::LineStyleTip).Notifies(Changed::Scans),
        Choice("FillType", FillStyleNames(), fillStyle).Tip(Str::FillStyleTip),
        ColorSample("FilColor", fillColor)
            .Hatched([] { return ActiveScan().CurveFillStyle; })
            .Tip(Str::ChangeFillColorTip),
        Check("OneOnly", Str::HideOthers, PlotState.SingleScanView).Tip(Str::HideOthersTip).Notifies(Changed::View),
    };
}

class xScan : public ShuffleList {
public:
    xScan();

private:
    void FillScaleMenu(Menu& menu);
    void OffsetAll();

    // Read by the LineColor button for its checked look and by the panel for its visibility, so
    // the two cannot disagree.
    bool m_colorBarShown = false;
    // The entry to mark in the scale menu, empty until one has been chosen in this window. It
    // records the last command, not the scaling that the active scan has.
    std::optional<ScaleMatch> m_lastMatch;
    // The level that OffsetAll hands to StepCursor. It belongs to the window, so a new window
    // starts from 0.
    int m_offsetLevel = 0;
};

xScan::xScan()
    : ShuffleList(WindowId::xScan, Str::ScanOverlayList, 5, ScanListContent(), SideList::Scans,
                  {&MainLayout.ScanListWidths[0], &MainLayout.ScanListWidths[1], &MainLayout.ScanListWidths[2]})
{
    auto& AutoScale =
        Button("AutoScale", Str::Scale).Tip(Str::ScaleTip).DropsDown([this](Menu& menu) { FillScaleMenu(menu); });
    auto& LineColor = Button("LineColor", Str::LineColor, [this] { m_colorBarShown = !m_colorBarShown; });
    // The color bar shows the line color of the active scan and passes a chosen one to
    // ColorOverlay.
    auto& colors = Panel("Colors", ColorBar("ColorBar", {[] { return ActiveScan().LineColor; }, ColorOverlay}));
    SetButtons({CloseButton(), HelpButton(), Button("SwapOK", Str::Swap, SwapScan).Tip(Str::SwapTip), AutoScale,
                LineColor.CheckedIf([this] { return m_colorBarShown; }), Divider(), Styles()},
               {}, colors.VisibleIf([this] { return m_colorBarShown; }));
    Sizable(860, 240);
    // The Menu key drops the scale menu by clicking its button, so both ways run the same code.
    Key("Menu", [&AutoScale] { AutoScale.click(); });
}

void xScan::FillScaleMenu(Menu& menu)
{
    // This helper may hold the menu by reference, because it is used only within this call. The
    // actions that it makes run later and so keep their own copy of `match`.
    const auto addMatch = [&](ScaleMatch match, ResText caption) {
        const auto choose = [this, match] {
            m_lastMatch = match;
            // The scope is asked for when the entry is chosen, so Ctrl may be pressed after the
            // menu has opened.
            MatchScanScale(match, ScopeOfKeys());
        };
        // The number of the match goes into the name of the entry, so the entries stay distinct
        // while the enumerators differ in value.
        menu.Add(Indexed("optScale", int(match)), caption, choose).CheckedIf([this, match] {
            return m_lastMatch == match;
        });
    };
    addMatch(ScaleMatch::None, Str::ResetScaling);
    addMatch(ScaleMatch::Maximum, Str::MatchMaximum);
    addMatch(ScaleMatch::Average, Str::MatchAverage);
    addMatch(ScaleMatch::Integral, Str::MatchIntegral);
    addMatch(ScaleMatch::MaximumInZoom, Str::MatchMaximumInZoom);
    menu.AddSeparator();
    // These three name a column and no scope, so unlike the matches above they do not depend on
    // Ctrl.
    menu.Add("optReset(1)", Str::ResetAllScalings, [] { ResetScanColumn(ScanColumn::Scale); });
    menu.Add("optReset(2)", Str::ResetAllOffsets, [] { ResetScanColumn(ScanColumn::Offset); });
    menu.Add("optReset(3)", Str::ResetAllShifts, [] { ResetScanColumn(ScanColumn::Shift); });
    menu.AddSeparator();
    menu.Add("optOffset", Str::OffsetAll, [this] { OffsetAll(); }).EnabledIf(ScansOverlap);

    // The hint about Ctrl is shown only with several overlaid scans, as with a single one all and
    // active mean the same.
    if (OverlaidScans.Count() > 1) {
        ShowStatus(Status::Plain, Str::CtrlForAllTip);
        // The hint is taken off the status line when the menu closes, whether or not an entry was
        // chosen.
        connect(&menu, &QMenu::aboutToHide, ShowIdle);
    }
}

void xScan::OffsetAll()
{
    // With Ctrl the level goes back to 0 before the step, so the stacking starts over; without it
    // the step goes on from the level held.
    if (CtrlDown())
        m_offsetLevel = 0;
    StepCursor(Stacking::Coarse, m_offsetLevel, StepWay::Primary);
}

const Registration registration{[] {
    RegisterWindow<xScan>(WindowId::xScan);
    // The docked list gets only the table; the scaling, the styles and the color bar belong to the
    // window.
    RegisterSideList(SideList::Scans, [] { return Docked(ScanListContent()); });
}};

} // namespace
} // namespace kelo
