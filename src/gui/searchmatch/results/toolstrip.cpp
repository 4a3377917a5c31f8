/*
 * Builds the strip of buttons, boxes and arrows for the match results as one layout item. The free
 * functions at the top are the click handlers; the functions returning an Item or a box bind them
 * to controls, and MatchToolStrip joins the parts. Most state is global (SMHits, SMState,
 * RefDbOptions, PlotState), and enabling conditions are passed as predicates over it, not as fixed
 * values. Handlers that need the session hold a reference to it, so it must outlive the controls.
 * Changes to the display are announced with Changed::View, and some also recalculate the checked
 * hits.
 */
#include "gui/searchmatch/results/toolstrip.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/printer.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/windows.h"
#include "engine/model/calibration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/phaselists.h"
#include "engine/reports/cardreport.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/hitfilters.h"
#include "engine/searchmatch/hits/hitpatterns.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/cardentry.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/searchmatch/results/hitmenus.h"
#include "gui/searchmatch/results/strings.h"
#include "platform/paths.h"

namespace kelo {
namespace {

// PlotHits tests this itself, because its button is already enabled from two hits. With 2 to 9
// hits the left click analyzes and the right click does nothing.
constexpr int FewestPlottedHits = 10;

ToolButton& StripButton(const QString& name, LiveText icon, LiveText tip, Handler handler)
{
    return BarButton(name, std::move(icon), std::move(tip), std::move(handler), IconSide::Small);
}

// Only the limit is captured. The hits are counted at each call, so a control enabled by this
// predicate follows the list as it grows and shrinks.
Predicate HitsAtLeast(int count)
{
    return [count] { return SMHits.Count() >= count; };
}

// A false result from the report ends the command before anything is filed. After that the hits
// are filed only if CompanionMissing gives a path, and the list box is refilled only if the filing
// succeeds.
void PrintHits(MatchSession& session)
{
    if (!PrintCardReport(CardListing::Hits))
        return;
    if (const auto path = CompanionMissing("plf"); path && FileOwnHits(*path, HitBlock::Hits))
        session.FillListCombo();
}

// Without a file name nothing is saved. The list box is filled again afterwards because a new
// listing may have joined the files it offers.
void SaveHits(MatchSession& session)
{
    if (const auto path = AskFileName("*.plf", Str::SMHitListing, XmlChoice::Offered)) {
        SaveOwnHits(*path, HitBlock::Hits);
        session.FillListCombo();
    }
}

void ExportHitList()
{
    if (const auto path = AskFileName("*.gsm", Str::SMHitListing, XmlChoice::Offered))
        SaveHitList(*path);
}

void ReadHitListing()
{
    if (const auto name = AskReadListName(ListOf::Hits))
        LoadListToHits(*name);
}

// One button serves both directions: an empty list is filled from a listing, a filled one is
// copied as a table. That is why button 5 has no enabling condition, unlike print and save beside
// it.
void CopyOrReadHits()
{
    SMHits.Empty() ? ReadHitListing() : CopyListToClipboard(TabulateHits(HitListKind::Results));
}

// The order matters: the list is shown after the analysis, so that it can take in what the
// analysis changed.
void AnalyzeAndList()
{
    AnalyzeHits();
    ListHits();
}

void PlotHits()
{
    if (SMHits.Count() >= FewestPlottedHits)
        Command::ShowScatterPlot(HitXYSource());
}

// Needs a selected hit, since SelectedHit() is dereferenced without a test; button 9 is enabled
// only while there is one. CalibBusy is raised before the dialog and read when ShowWindow returns:
// if it is still up, the calibration runs, and if it was cleared meanwhile, nothing happens. The
// exchange lowers it in both cases, so no raised flag is left behind.
void CalibrateInDialog()
{
    CalibStdName = PhaseCaption(*SelectedHit());
    CalibSet.CalibBusy = true;
    ShowWindow(WindowId::xTheta);
    if (std::exchange(CalibSet.CalibBusy, false))
        CalibrateWithHit(*SelectedHit());
}

// Both stages count, because the toggle works in both directions: the button has to stay enabled
// after a click has moved from one stage to the other.
bool RawKept()
{
    return UndoState == UndoStage::Applied || UndoState == UndoStage::Undone;
}

void ToggleRawPattern()
{
    FlipOkOops();
    UpdateScanRange(Recount::Yes);
}

Item CommandToolbar(MatchSession& session)
{
    // The number makes the control's name, such as "rTool(3)". Numbers 2, 6 and 11 are left out
    // where the dividers stand, so a button keeps its number only if the dividers are counted too.
    // The right click is optional and is otherwise an empty handler.
    const auto command = [](int number, const char* icon, ResText tip, Handler left, Handler right = {}) -> auto&
    {
        return StripButton(Indexed("rTool", number), icon, tip, std::move(left)).OnRightClick(std::move(right));
    };
    // Built ahead of the row because its right click needs the button itself, as the place where
    // the menu pops up. The reference exists only once command() has returned, so the handler is
    // attached in a second step.
    auto& chemistry = command(8, "filter", Str::HitChemistryTip, TrimByChemistry).EnabledIf(HitsAtLeast(2));
    chemistry.OnRightClick([&chemistry] { PopUpMenu(&chemistry, FillFilterMenu); });
    return Tight(
        Row{
            command(1, "close", Str::CloseMatchTip, CloseMatchWindow),
            BarDivider(),
            command(
                3, "print", Str::PrintListTip, [&session] { PrintHits(session); },
                [] { Command::ShowPrinterDialog(Prefs.ReportOrientation); })
                .EnabledIf(HitsAtLeast(1)),
            command(
                4, "save", Str::SaveHitsTip, [&session] { SaveHits(session); }, ExportHitList)
                .EnabledIf(HitsAtLeast(1)),
            command(5, "copy", Str::CopyHitsTip, CopyOrReadHits, ReadHitListing),
            BarDivider(),
            command(7, "hit-analysis", Str::AnalyzeHitsTip, AnalyzeAndList, PlotHits).EnabledIf(HitsAtLeast(2)),
            chemistry,
            command(
                9, "calibrate", Str::HitCalibrationTip, [] { CalibrateWithHit(*SelectedHit()); }, CalibrateInDialog)
                .EnabledIf(SelectedHit),
            command(10, "swap-derived", Str::ToggleRawTip, ToggleRawPattern).EnabledIf(RawKept),
            BarDivider(),
            command(
                12, "search-match", Str::SearchAgainTip, [&session] { session.SearchAgain(); },
                [&session] { session.NewSearchSetup(); }),
            command(13, "retrieval", Str::RetrievalTip, ShowRetrievalWindow, RetrieveByFilter),
        },
        0);
}

Item GraphToolbar(MatchSession& session)
{
    // The notice of Changed::View is attached here, so a new button of this toolbar redraws the
    // view without further code. As in the other toolbar, the dividers use up numbers, here 11 and
    // 15.
    const auto button = [](int number, const char* icon, ResText tip, Handler handler) -> auto&
    {
        return StripButton(Indexed("gTool", number), icon, tip, std::move(handler)).Notifies(Changed::View);
    };
    // A click writes the opposite of the current value, and the check mark is read from the same
    // binding, so it also follows changes made elsewhere. The binding is captured by copy:
    // arguments such as Is(SMState.LegendSide, 0) are temporaries that are gone when the button is
    // clicked.
    const auto option = [&](int number, const char* icon, ResText tip, const Bound<bool>& on) -> auto&
    {
        return button(number, icon, tip, [on] { on.Set(!on.Get()); }).CheckedIf(on.Get);
    };
    // For settings that need more than a redraw. Options 7, 8 and 9 and the simulation dialog run
    // it; the others only announce the changed view.
    const auto update = [&session] { session.UpdateCheckedHits(); };
    // Steps the width within 0 to 4. It sends its own notice, as StepLabelFont does for the font
    // arrows.
    const auto widenSpots = [] {
        SMState.SpotWidth = Cycled(SMState.SpotWidth, StepWay::Primary, 0, 4);
        Notify(Changed::View);
    };
    return Tight(
        Row{
            option(1, "hit-scaling", Str::LineScalingTip, SMState.ApplyLineScaling),
            option(2, "label-identity", Str::LineIdTip, SMState.ShowLineID),
            option(3, "label-hkl", Str::LineHklTip, SMState.ShowLineHkl),
            option(4, "label-intensity", Str::LineIntensityTip, SMState.ShowLineIntensity),
            option(5, "label-vertical", Str::VerticalFont, SMState.VerticalFont),
            option(6, "formula", Str::MineralFormulaTip, RefDbOptions.FormulaMineralsOnly),
            option(7, "difference", Str::ResidualTip, SMState.ShowResidual).OnChange(update),
            option(8, "hit-overlays", Str::MainOverlaysTip, SMState.ShowMainOverlays).OnChange(update),
            option(9, "stick-profile", Str::SimulateCheckedTip, SMState.SimulateChecked).OnChange(update),
            button(10, "options", Str::SimulationDialogTip, [] { ShowWindow(WindowId::xSimu); }).OnChange(update),
            BarDivider(),
            option(12, "legend-left", Str::LegendsLeftTip, Is(SMState.LegendSide, 0)),
            option(13, "legend-right", Str::LegendsRightTip, Is(SMState.LegendSide, 1)),
            option(14, "legend-number", Str::LegendNumbersTip, RefDbOptions.PDFNumLegends),
            BarDivider(),
            option(16, "hit-ribbons", Str::HitRibbonsTip, SMState.ShowRibbons),
            option(17, "axis-scale", Str::AxisScalingTip, SMState.ShowAxisScaling)
                .EnabledIf(Not(MainLayout.Marginless).Get),
            option(18, "spotlight", Str::SpotlightTip, SMState.SpotlightOn).OnRightClick(widenSpots),
        },
        0);
}

Item CardBox(MatchSession& session)
{
    auto& pdfCard = TextChoice(
        "pdfCard", [] { return CardHistory; }, session.CardText);
    // With Ctrl held, Enter leaves the typed card alone; only a plain Enter passes it to the
    // session.
    pdfCard.Tip(Str::CardEntryTip).OnEnter([&session] {
        if (!CtrlDown())
            session.EnterPDFCard();
    });
    PreviewEntries(pdfCard);
    return Tight(Row{Grow(pdfCard), StripButton("MinWho", "mineral", NameModeText, CycleNameMode)}, 0);
}

// A positive direction steps one way and anything else the other, within the sizes 4 to 24. The
// arrows in MatchToolStrip carry no notice of their own, so the redraw is requested here.
void StepLabelFont(int direction)
{
    constexpr int Smallest = 4, Largest = 24;
    const StepWay way = direction > 0 ? StepWay::Primary : StepWay::Secondary;
    RefDbOptions.StickFontSize = Cycled(RefDbOptions.StickFontSize, way, Smallest, Largest);
    Notify(Changed::View);
}

// The left and right clicks of the "AlignOK" button call this with opposite ways, so one undoes
// the other.
void MoveToolbar(StepWay way)
{
    SMState.ToolbarPlace = Cycled(SMState.ToolbarPlace, way, SMToolbarPlace::Top, SMToolbarPlace::Bottom);
}

ComboBox& ListFileBox(MatchSession& session)
{
    // The position lives on the heap because both halves of the binding use it long after this
    // function has returned. It starts at the first entry.
    const auto chosen = std::make_shared<int>(0);
    // The choice is stored within the index expression, before the file is loaded: picking entry 2
    // sets the position to 2 and loads ListFiles.at(2). The name is joined to WorkFolder as it
    // stands, so the separator has to be part of one of them. An empty list has no valid index,
    // hence the enabling condition below.
    const Bound<int> position(
        [chosen] { return *chosen; },
        [&session, chosen](int entry) { LoadListToHits(WorkFolder + session.ListFiles.at(*chosen = entry)); });
    return Choice(
               "qList", [&session] { return session.ListFiles; }, position)
        .Width(6, 1)
        .Tip(Str::ReadListTip)
        .EnabledIf([&session] { return !session.ListFiles.isEmpty(); });
}

} // namespace

// The card box and the list box are the parts that grow, so they share the spare width while the
// toolbars keep their size. The zero shift is limited to -1 to 1 and redraws the view when it
// changes.
Item MatchToolStrip(MatchSession& session)
{
    return Tight(
        Wrap{
            CommandToolbar(session),
            Grow(CardBox(session)),
            SpinArrows("SpinFont", StepLabelFont).Tip(Str::LabelSizeTip),
            GraphToolbar(session),
            Number("ScanZero", PlotState.ZeroShift)
                .Range(-1, 1)
                .Decimals(6)
                .Width(5)
                .Tip(Str::MatchZeroTip)
                .Notifies(Changed::View),
            StripButton("AlignOK", "bar-place", Str::PlaceBarTip, [] { MoveToolbar(StepWay::Secondary); })
                .OnRightClick([] { MoveToolbar(StepWay::Primary); }),
            Grow(ListFileBox(session)),
        },
        3);
}

void CloseMatchWindow()
{
    CloseWindow(WindowId::xMatch);
}

} // namespace kelo
