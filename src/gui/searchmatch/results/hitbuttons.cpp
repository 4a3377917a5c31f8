/*
 * Builds the button columns and the status bar of the results window. The buttons hold little
 * state of their own: their handlers call the hit functions or set flags in SMState and the
 * session, and their enabling conditions are callables that read the same state. Many handlers use
 * the selected hit without testing for it, and count on the condition of their button or of the
 * panel around it. SMState.ToolbarLayout and the place of the list decide through TopWindowShown
 * how the columns are arranged.
 */
#include "gui/searchmatch/results/hitbuttons.h"

#include "engine/core/commands/later.h"
#include "engine/core/keystate.h"
#include "engine/core/viewfile.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hits/hitadding.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/hitstate.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/services/files/companions.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/visiblepoints.h"
#include "gui/core/statuswidgets.h"
#include "gui/kit/controls/stepbutton.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/searchmatch/results/hitmenus.h"
#include "gui/searchmatch/results/strings.h"
#include "gui/searchmatch/results/toolstrip.h"

namespace kelo {
namespace {

constexpr QSize SmallButton{22, 19};
constexpr QSize SmallIcon{15, 15};

// Hands back the type it was given, so that calls special to a button or a stepper can follow in
// the chain.
template <class Button>
Button& Small(Button& button)
{
    button.setFixedSize(SmallButton);
    button.setIconSize(SmallIcon);
    return button;
}

bool AnyChecked()
{
    return SMCheckedCount() > 0;
}

void CalculateFom(const ButtonStep& click)
{
    if (click.Way == StepWay::Primary)
        return RecalculateFom();
    // A click that is not the primary one first drops the selection, as rows count from 1 and 0
    // names none, and lists the hits anew after the calculation.
    SMHitIndex = 0;
    RecalculateFom();
    ListHits();
}

/// Held, it moves the selected hit's lines; with Ctrl it puts them back.
StepButton& Adjusting(StepButton& button, HitAdjustment what, MatchView& view)
{
    // Runs for each step while the button is held. Ctrl must be the only modifier to reset; with
    // any other modifier nothing happens, and in neither case is a step made.
    const auto step = [what, &view](const ButtonStep& press) {
        if (press.Keys == Qt::ControlModifier)
            ResetHitAdjustment(what);
        if (press.Keys)
            return StepResult();
        // LineDrag lasts until the release, while ApplyLineScaling stays on after it, so that the
        // adjustment goes on being applied.
        view.LineDrag = SMState.ApplyLineScaling = true;
        return StepHitAdjustment(what, press.Way, press.Held);
    };
    // Held, the ribbons rest 11 ms after each step at any speed (20 spins of 60/110 ms), besides the speed's pause.
    constexpr std::chrono::milliseconds RibbonRest{11};
    return button.OnStep(step).LeastWait(RibbonRest).OnRelease([&view](const ButtonStep&) {
        // LineDrag is cleared before the notice, so those who follow Changed::Hits already find
        // the drag ended.
        view.LineDrag = false;
        Notify(Changed::Hits);
    });
}

void SortOnChecks()
{
    // Ctrl goes first and works without any checked hit; the plain click sorts only when there is
    // one.
    if (CtrlDown())
        FlipChecksByFOM();
    else if (AnyChecked())
        SortHits(SortBy::Checked);
}

void FlipToolbarLayout()
{
    SMState.ToolbarLayout = !SMState.ToolbarLayout;
}

/// One of the read-outs, which follow the mouse without a refresh of all controls.
class ReadoutPanel : public BarLabel {
public:
    // The text is a reference into the session, which must outlive the panel. A click writes the
    // caption into that shared text and not just into this label.
    ReadoutPanel(Readout which, QString& text)
        : BarLabel(
              Indexed("Cursors", int(which)), [&text] { return text; },
              [which, &text] { text = ReadoutCaption(which); })
    {
        RoomFor("2T=000.000");
    }

private:
    // Changed::Marks is the light notice that mouse tracking sends, and it refreshes this one
    // label.
    Subscription m_marks{Changed::Marks, [this] { Refresh(); }};
};

QString ZoomPanelText()
{
    // The view counts as whole when it covers the data on both sides and reaches MaxCounts; its
    // lower edge is not looked at. Showing the full range of angles but half the height therefore
    // still offers Unzoom.
    const bool whole =
        PlotState.ViewFrom <= DataFrom() && PlotState.ViewTo >= DataTo() && PlotState.ViewHi >= MaxCounts;
    if (!whole)
        return Str::Unzoom;
    return Prefs.LogMode != LogKind::Off ? Str::LogOn : Str::LogOff;
}

ToolButton& PlaceButton(MatchSession& session, SMListPlace place, const char* icon, ResText tip)
{
    // Moving the hit list closes the list of unmatched peaks, which is visible only while
    // UnmatchedSide has a value.
    const auto choose = [&session, place] {
        SMState.HitListPlace = place;
        session.UnmatchedSide.reset();
        session.UpdateCheckedHits();
    };
    return Small(BarButton(Indexed("optFlip", int(place)), icon, tip, choose))
        .CheckedIf(Is(SMState.HitListPlace, place).Get);
}

void ShowStructureOfHit()
{
    // The command takes no card as argument, so CurrentCard must be set before it runs. The
    // selection is not tested here: the CSD panel is enabled only with a selected hit.
    CurrentCard = *SelectedHit();
    Command::ShowCardStructure();
}

void CopyHitsToAccepted()
{
    if (SMHits.Empty())
        return;
    // Turns the accepted list on, so that the copied hits can be seen.
    SMState.SMAcceptedList = true;
    AcceptAllHits();
}

/// A click on it steps the zoom back, or, with nothing to step back, asks for help.
StatusBox& StatusLineBox()
{
    auto* box = new StatusBox;
    // ZoomFull is in the condition for its effect: it runs at each click, and only when it returns
    // false is help opened, for the window that holds the box.
    return box->OnClick([box] {
        if (const auto* window = dynamic_cast<const Window*>(box->window()); !ZoomFull() && window)
            Command::OpenHelpTopic(window->HelpTopic());
    });
}

} // namespace

// The three adjusting tools act while they are held, the others on release. A single condition on
// the whole panel covers the need for a selected hit, and the tools add only what they need beyond
// that.
PanelBox& HitPalette(MatchSession& session)
{
    const auto tool = [](int index, const char* icon, ResText tip) -> auto&
    {
        return Small(Stepper(Indexed("pTool", index), icon, tip));
    };
    // The same list opens from HitCommands on the left; here it is asked for on the right.
    const auto listUnmatched = [&session](const ButtonStep&) {
        session.ToggleUnmatchedList(MatchSession::Side::Right);
    };
    // The primary click erases the selected hit, any other way of clicking the unchecked ones.
    const auto erase = [](const ButtonStep& click) {
        EraseHit(click.Way == StepWay::Primary ? Erasing::Selected : Erasing::Unchecked);
    };
    const Column tools{
        tool(0, "hit-fom", Str::CalculateFomTip).OnRelease(CalculateFom),
        tool(1, "hit-unmatched", Str::UnmatchedPeaksTip).OnRelease(listUnmatched).EnabledIf(AnyChecked),
        Adjusting(tool(2, "stick-scale", Str::LineHeightTip), HitAdjustment::Height, session.View),
        Adjusting(tool(3, "stick-shift", Str::LineZeroTip), HitAdjustment::Offset, session.View),
        Adjusting(tool(4, "stick-spacing", Str::LineRatioTip), HitAdjustment::DRatio, session.View),
        tool(5, "erase", Str::EraseHitTip).OnRelease(erase),
        tool(6, "hit-group", Str::TrimGroupTip).OnRelease([](const ButtonStep&) { TrimHitGroup(); }).EnabledIf([] {
            return SelectedHit() && GroupOf(*SelectedHit()) > 0;
        }),
    };
    return Panel("ListBar", Tight(tools, 0)).EnabledIf(SelectedHit);
}

// Unlike the palette, this panel has no condition of its own, so that a new search and closing the
// window stay possible when the list is empty.
PanelBox& HitCommands(MatchSession& session)
{
    const auto button = [](const char* name, const char* icon, ResText tip, Handler left = {}) -> auto&
    {
        return Small(BarButton(name, icon, tip, std::move(left)));
    };
    // Kept apart from the column because its right click needs the button itself, to open the menu
    // of databases at it. Capturing the reference reaches the button and not a local variable, so
    // the handler stays valid after this function returns.
    auto& IsoFind = button("IsoFind", "find", Str::SimilarPhasesTip).EnabledIf(SelectedHit);
    IsoFind.DropsDown([&session](Menu& menu) { FillSimilarMenu(menu, session); }).OnRightClick([&IsoFind, &session] {
        PopUpMenu(&IsoFind, [&session](Menu& menu) { FillDatabaseMenu(menu, session); });
    });
    // Conditions follow what a command needs: trimming takes at least two hits, the unmatched
    // peaks a checked one, and erasing and sorting a selected one. The right button gives a
    // variant: erasing the unchecked hits, setting up a new search, or flipping checks, where a
    // modifier key widens the user's own checks to all.
    const Column buttons{
        button("FlipMenu", "filter", Str::TrimList).DropsDown(FillFilterMenu).EnabledIf([] {
            return SMHits.Count() > 1;
        }),
        button("ListOK", "history", Str::RestoreHitsTip, RestoreHitState).EnabledIf(HitStateOffered),
        button("NSearch", "search-match", Str::SearchAgainTip, [&session] { session.SearchAgain(); })
            .OnRightClick([&session] { session.NewSearchSetup(); }),
        button("UnMatch", "hit-unmatched", Str::UnmatchedPeaksTip,
               [&session] { session.ToggleUnmatchedList(MatchSession::Side::Left); })
            .EnabledIf(AnyChecked),
        button("EraseOK", "erase", Str::EraseHitTip, [] { EraseHit(Erasing::Selected); })
            .OnRightClick([] { EraseHit(Erasing::Unchecked); })
            .EnabledIf(SelectedHit),
        IsoFind,
        button("SortMLH", "hit-sort-likely", Str::SortLikelyTip, [] { SortHits(SortBy::MostLikely); })
            .EnabledIf(SelectedHit),
        button("SortTag", "hit-sort-checked", Str::SortCheckedTip, SortOnChecks)
            .OnRightClick([] { FlipChecks(ModKeyDown() ? WhichChecks::All : WhichChecks::UsersOwn); })
            .EnabledIf(SelectedHit),
        button("ExitOK", "close", Str::ExitMatchTip, CloseMatchWindow).OnRightClick(FlipToolbarLayout),
    };
    return Panel("Frame1", Tight(buttons, 0));
}

bool TopWindowShown()
{
    // Without margins the columns stand beside the list only when it is at the bottom. At the left
    // or right, ToolbarLayout alone is then not enough.
    return SMState.ToolbarLayout && (!MainLayout.Marginless || SMState.HitListPlace == SMListPlace::Bottom);
}

PanelBox& MatchStatusBar(MatchSession& session)
{
    const auto panel = [](int number, LiveText text, Handler handler) -> auto&
    {
        return BarText(Indexed("HelloBar", number), std::move(text), std::move(handler));
    };
    const auto hitNumber = [] { return SelectedHit() ? QString::number(SMHitIndex) : "#"; };
    // The small card panel is put away before the card is opened.
    const auto openHit = [&session] {
        session.CardPanelShown = false;
        OpenHit();
    };
    // The selection is tested first because the second test dereferences it.
    const auto hasStructure = [] {
        return SelectedHit() && SelectedHit()->Id.HasStructure() && Command::ShowCardStructure.Enabled();
    };
    const auto flipAccepted = [] { SMState.SMAcceptedList = !SMState.SMAcceptedList; };
    // The three read-out panels keep references into this object, so the session must live as long
    // as the bar.
    CursorReadout& readout = session.Track.Readout;

    // The layout button is visible only while TopWindowShown holds. Once the columns have moved
    // into the bar, a right click on ExitOK flips the same flag and brings them back.
    return Panel("HelloBar",
                 Tight(Row{
                     Small(BarButton("HelloBar(1)", "bar-place", Str::ToolbarLayoutTip, FlipToolbarLayout))
                         .VisibleIf(TopWindowShown),
                     panel(2, hitNumber, [&session] { session.ShowCardPanel(); }).RoomFor("000").Tip(Str::HitCardTip),
                     Grow(&StatusLineBox(), 3),
                     new ReadoutPanel(Readout::Angle, readout.Angle),
                     new ReadoutPanel(Readout::Spacing, readout.Spacing),
                     new ReadoutPanel(Readout::Intensity, readout.Intensity),
                     BarDivider(),
                     PlaceButton(session, SMListPlace::Bottom, "hit-list-bottom", Str::HitsAtBottomTip),
                     PlaceButton(session, SMListPlace::Left, "hit-list-left", Str::HitsAtLeftTip),
                     PlaceButton(session, SMListPlace::Right, "hit-list-right", Str::HitsAtRightTip),
                     Small(BarButton("FlipHit", "hit-accepted", Str::AcceptedListTip, flipAccepted))
                         .CheckedIf([] { return SMState.SMAcceptedList; })
                         .OnRightClick(CopyHitsToAccepted),
                     BarDivider(),
                     Grow(panel(
                              5, [] { return PatternCaption(); }, [] { ViewFile(PatternFilePath()); })
                              .Elided(),
                          2),
                     panel(6, "PDF", openHit).Tip(Str::HitCardTip).EnabledIf(SelectedHit),
                     panel(7, "CSD", ShowStructureOfHit).Tip(Str::HitStructureTip).EnabledIf(hasStructure),
                     panel(8, ZoomPanelText, ZoomFull).RoomFor(Str::LogOff),
                 }));
}

} // namespace kelo
