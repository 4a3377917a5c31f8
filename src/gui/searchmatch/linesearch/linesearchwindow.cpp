// The line-based search/match: its settings over its hits, which can also dock in the main window.
#include "engine/core/clipboard.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/chemfilter.h"
#include "engine/core/commands/panes.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/graphics/page/printing.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/reports/cardreport.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/linehits.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/linesearch.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/textreports.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/listwindow.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/refdb/card/cardhitlist.h"
#include "gui/refdb/carddrag.h"
#include "gui/refdb/databasebox.h"
#include "gui/searchmatch/linesearch/strings.h"

#include <QDropEvent>
#include <QMimeData>

namespace kelo {
namespace {

constexpr int LineSearchPlace = 47;
// Up to this count, Search leaves the earlier hits in the list; above it, the list is cleared
// before the search.
constexpr int NearlyFull = 450;
constexpr int GaugeWidth = 4;

// What the settings may be typed as.
constexpr int MostSense = 10, MostMatches = 10, MostFomCutoff = 99, MostTopHits = 250;
// At 50 steps to the degree, these limits are 0.06 and 1.00 degrees.
constexpr int NarrowestWindow = 3, WidestWindow = 50; // steps of SMViewRec::WindowStep

/// A setting that the window would not take, as a settings file written by hand may hold, takes its default, so that
/// the search does not run with a number that the window shows and could not have been given.
void RepairSettings()
{
    const SMViewRec usual;
    // The pointer to member lets one test read the live setting and take the default from the same
    // field of `usual`. A value out of range goes to its default, not to the nearest limit: a
    // FomCutoff of 120 does not become 99.
    const auto within = [&usual](int SMViewRec::*field, int least, int most) {
        if (SMView.*field < least || SMView.*field > most)
            SMView.*field = usual.*field;
    };
    within(&SMViewRec::TwoThetaSense, 1, MostSense);
    within(&SMViewRec::IntensitySense, 1, MostSense);
    within(&SMViewRec::MinMatches, 1, MostMatches);
    within(&SMViewRec::FomCutoff, 1, MostFomCutoff);
    within(&SMViewRec::TopHits, 1, MostTopHits);
    within(&SMViewRec::ErrorWindow, NarrowestWindow, WidestWindow);
}

bool HasHits()
{
    return !PhaseIdList.Empty();
}

void ShowSelectedCard()
{
    // PhaseIdIndex may name no hit, as in an empty list, so it is checked before it is used as an
    // index.
    if (PhaseIdList.Has(PhaseIdIndex))
        Command::ShowCard(PhaseIdList[PhaseIdIndex]);
}

void OverlayHits(const QList<int>& rows)
{
    // Every hit's mark is rewritten, so marks left from an earlier selection do not get overlaid
    // again. This has to come before OverlayCardList, which is asked for the marked hits. Rows and
    // hits both count from 1, so a row number serves as a hit number.
    for (int hit = 1; hit <= PhaseIdList.Count(); ++hit)
        PhaseIdList[hit].Mark = rows.contains(hit);
    ClearHitLines();
    OverlayCardList(ListedCards::Marked);
}

// Builds the list for both the search window and the side list. `place` tells filling and sorting
// which of the two it is, and `open` is what a double click or Enter does there.
ListContent LineHitList(LineHitPlace place, std::function<void(int row)> open)
{
    ListContent list;
    list.Fill = [place] { return TabulateLineHits(place); };
    list.Follows = Changed::Hits | Changed::View; // The height of a hit's lines is part of the view.
    list.CurrentRow = [] { return PhaseIdIndex; };
    list.MultiSelect = true;
    list.OnSelect = SelectHit;
    list.OnDoubleClick = list.OnEnter = std::move(open);
    list.OnDrag = [](int row, const QList<int>& rows) {
        DragCard(PhaseIdList[row], {}, ListedCards(PhaseIdList, rows));
    };
    // Passes a view of the row numbers, not a copy; `rows` stays alive for the length of the call.
    list.OnDelete = [](const QList<int>& rows) { EraseHits({rows.constData(), size_t(rows.size())}); };
    list.OnRightClick = [](int, int) { ShowSelectedCard(); };
    list.OnHeaderClick = [place](int column) { SortLineHits(place, column); };
    list.OnKey = [](TableView& view, const QKeyEvent& key) {
        // The answer tells whether the key was used up: Copy with no row selected is left to
        // others.
        const bool copies = key.matches(QKeySequence::Copy) && view.SelectedRow() > 0;
        if (copies)
            ClipText(Str::CopyToClipboard, PhaseIdList[view.SelectedRow()].Name.trimmed());
        return copies;
    };
    return list;
}

void Search()
{
    if (PhaseIdList.Count() > NearlyFull)
        ClearLineHits();
    // Without a single peak there is nothing to match, and the list is not shown anew.
    if (EnsurePeakList(PeakListNeed::KeepLines) > 0) {
        DoLineSM();
        ListLineHits(LineHitPlace::Window);
    }
}

// Trimming needs hits: with an empty list, even a request to trim opens the filter for setup. What
// that command returns becomes the state of the Use Chemistry box.
void ChemFilterAction(bool trims)
{
    ClearHitLines();
    if (trims && HasHits())
        TrimLineHitsByChemistry();
    else
        SMView.UseChemistry = Command::ShowChemFilter(ChemMode::Search);
}

void PrintHits(const TableView& list, bool setUpFirst)
{
    SaveColWidths(list); // the printed names have the room that they have here
    if (!PrinterSetup(setUpFirst ? PrinterDialog::Shown : PrinterDialog::Skipped, Prefs.ReportOrientation) ||
        !PrintCardReport(CardListing::LineHits))
        return;
    // Reached only after a completed printout; a cancelled setup or a failed print returns above.
    // Where CompanionMissing gives no name, an empty one is passed.
    FileOwnLineHits(CompanionMissing("plf").value_or(QString()), CompanionMissing("gsm").value_or(QString()));
}

// The handler keeps `mask` as a bare pointer, so the text has to outlive the button, as a string
// literal does. If the user gives no file name, nothing is saved.
Handler Saving(const char* mask, bool (*save)(const QString& path))
{
    return [=] {
        if (const auto path = AskFileName(mask, Str::SMHitListing, XmlChoice::Offered))
            save(*path);
    };
}

void ReadHits(const std::optional<QString>& path)
{
    // No path, from a cancelled dialog or an unsuitable drop, and a file that yields no hits both
    // leave the shown list as it is.
    if (path && ReadPhaseList(*path) > 0)
        ListLineHits(LineHitPlace::Window);
}

std::optional<QString> DroppedHitFile(const QMimeData& data)
{
    // Looks at the first dropped item alone. With no item, or one that is not a local file, the
    // path is empty rather than an error.
    const QString path = data.urls().value(0).toLocalFile();
    return PhaseListKind(path) == ListKind::Hits ? std::optional(path) : std::nullopt;
}

// The setting is stored in whole steps of a fiftieth of a degree but shown and typed in degrees:
// 0.30 typed is stored as 15, and a stored 25 shows as 0.50.
NumberField& ErrorWindowField()
{
    static constexpr double StepsPerDegree = 50;
    static constexpr int SpinStep = 3;
    const Bound<double> degrees([] { return SMView.ErrorWindow / StepsPerDegree; },
                                [](double typed) { SMView.ErrorWindow = ToInt(typed * StepsPerDegree); });
    return Number("smErr2T", degrees)
        .Range(NarrowestWindow / StepsPerDegree, WidestWindow / StepsPerDegree)
        .Clamp()
        .Decimals(2)
        .Width(GaugeWidth)
        .OnSpin([](int direction) {
            const int next = SMView.ErrorWindow + direction * SpinStep;
            // Spinning past one end goes on at the other: 49 + 3 = 52 is above 50 and gives 3,
            // while 5 - 3 = 2 is below 3 and gives 50.
            SMView.ErrorWindow = next > WidestWindow ? NarrowestWindow : next < NarrowestWindow ? WidestWindow : next;
        });
}

Item Settings()
{
    // The controls keep hold of the setting itself, so `value` must outlive the window; the fields
    // of the global SMView do.
    const auto gauge = [](int index, int& value, int highest, int step) -> Item {
        return Number(Indexed("smGauge", index), value).Range(1, highest).Spin(step).Width(GaugeWidth);
    };
    const Form matching{{Str::TwoThetaSensitivity, gauge(0, SMView.TwoThetaSense, MostSense, 1)},
                        {Str::IntensitySensitivity, gauge(1, SMView.IntensitySense, MostSense, 1)},
                        {Str::MinMatchingPeaks, gauge(2, SMView.MinMatches, MostMatches, 1)}};
    const Form limits{{Str::ErrorWindow, ErrorWindowField()},
                      {Str::GaugeFomCutoff, gauge(3, SMView.FomCutoff, MostFomCutoff, 10)},
                      {Str::TopHitsToList,
                       Number("smHits", SMView.TopHits).Range(1, MostTopHits).Clamp().Spin(10).Width(GaugeWidth)}};
    const Column cards{DatabaseBox("smFile", DbOffer::WithLines, RefDbOptions.SMMainDb),
                       Check("smChmOK", Str::LineSearchUseChemistry, SMView.UseChemistry),
                       Button("smFilter", Str::LineSearchFilter, [] {
                           // Ctrl with a left click does the same as a right click. The key is
                           // read when the button is clicked, not when it is made.
                           ChemFilterAction(CtrlDown());
                       }).OnRightClick([] {
                             ChemFilterAction(true);
                         }).Tip(Str::LineSearchFilterTip)};
    return Wrap{matching, Divider(), limits, Divider(), Grow(cards)};
}

class xSM8L : public ListWindow {
public:
    xSM8L();

private:
    void SendToSideList();
    void SendToCardView();
    void Unloaded() override
    {
        // Closing the window keeps the column widths and takes the lines of the hits off the view.
        SaveColWidths(List());
        ClearHitLines();
    }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

xSM8L::xSM8L()
    : ListWindow(
          WindowId::xSM8L, [] { return GetResText(Str::LineSearchTitle) + " - " + PatternCaption(); }, LineSearchPlace,
          LineHitList(LineHitPlace::Window, [this](int) { OverlayHits(List().SelectedRows()); }))
{
    // The settings are put right before Settings() builds the controls on them, so that the fields
    // start with values within their ranges.
    RepairSettings();
    // A negative index is raised to 0 before it is validated.
    RefDbOptions.SMMainDb = ValidateDbIndex(std::max(RefDbOptions.SMMainDb, 0));
    // Hits beyond MaxSMHits are cut off before the list is filled.
    PhaseIdList.Resize(std::min(PhaseIdList.Count(), MaxSMHits));
    ListLineHits(LineHitPlace::Window);

    const auto copy = [this] { CopyListToClipboard(List().Shown()); };
    SetButtons(
        {
            CloseButton("smQuit"),
            Button("smOK", Str::LineSearchGo, Search).EnabledIf(PDFReady),
            Button("smPlot", Str::Add, [this] { OverlayHits(List().SelectedRows()); }).EnabledIf(HasHits),
            Button("smCard", Str::Card, ShowSelectedCard).Tip(Str::ShowCardTip).EnabledIf(HasHits),
            EraseButton("smErase").OnRightClick(ClearLineHits).Tip(Str::EraseTip),
            PrintButton([this](bool setUpFirst) { PrintHits(List(), setUpFirst); }, "smPrint").EnabledIf(HasHits),
            Button("smSave", Str::Save, Saving("*.plf", SaveLineHits)).EnabledIf(HasHits),
            Button("FileOK", Str::Export, Saving("*.gsm", SaveGSM)).EnabledIf(HasHits),
            Button("smCopy", Str::Copy, copy).EnabledIf(HasHits),
            Button("smLoad", Str::Read, [] { ReadHits(AskReadListName(ListOf::Hits)); }),
        },
        {}, Settings());

    // The button is not made here but looked up by its object name, so that name has to stay the
    // same. The cast relies on it being a ToolButton.
    auto& flip = static_cast<ToolButton&>(*findChild<QToolButton*>("FlipWH"));
    flip.Tip(Str::SendListTip).OnRightClick([this] { SendToCardView(); }).OnChange([this] {
        // A plain left click sends nothing; with Ctrl held the list also goes to the side list.
        if (CtrlDown())
            SendToSideList();
    });
    Sizable(860, 440);
    setAcceptDrops(true);
}

void xSM8L::SendToSideList()
{
    if (!HasHits())
        return;
    // Hands over the sort order before the side list is shown, so that it is in place by then.
    HitSortColumn = SMView.SortKey;
    ShowInSideList(SideList::LineHits);
    reject();
}

void xSM8L::SendToCardView()
{
    if (!HasHits())
        return;
    // Here the window closes first, and the card and its hit list are shown after that; the list
    // of hits is global and outlives the window.
    reject();
    ShowSelectedCard();
    Command::ShowCardHitList();
}

void xSM8L::dragEnterEvent(QDragEnterEvent* event)
{
    // Left unaccepted, a drag of anything else gets no drop event from Qt.
    if (DroppedHitFile(*event->mimeData()))
        event->acceptProposedAction();
}

void xSM8L::dropEvent(QDropEvent* event)
{
    // The path is taken out of the event as the handler is made, so the handler does not refer to
    // the event's data.
    Handler([path = DroppedHitFile(*event->mimeData())] { ReadHits(path); }).Run();
}

const Registration registration{[] {
    RegisterWindow<xSM8L>(WindowId::xSM8L);
    // The side list shares the window's list but opens a card entry where the window overlays the
    // selected hits.
    RegisterSideList(SideList::LineHits, [] { return LineHitList(LineHitPlace::SideList, OpenCardEntry); });
}};

} // namespace
} // namespace kelo
