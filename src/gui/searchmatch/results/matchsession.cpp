/*
 * Runs the searches and retrievals of the results window and keeps what its parts share in step
 * with the hits. A change of hits or scans reaches UpdateCheckedHits, which simulates, takes the
 * residual from the simulated counts and then lists the unmatched peaks; each step needs the one
 * before. Retrieved cards gather in PhaseIdList, from where they become hits, stay as accepted
 * phases or go to the retrieval window. SearchContext, ShowResidual and ComparisonCounts are
 * global: the constructor takes them over and the destructor resets or restores them.
 */
#include "gui/searchmatch/results/matchsession.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/folders.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/mainlayout.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/peaks/paints.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/phaselists.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hitadding.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/hitpatterns.h"
#include "engine/searchmatch/hits/hitstate.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/simulation/simulation.h"
#include "engine/workspace/cardentry.h"
#include "gui/searchmatch/results/strings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelo {
namespace {

/// More retrieved cards are shown to choose from.
constexpr int MostAddedAtOnce = 16;

// If the run yields nothing while earlier hits are still listed, the saved state stays as it was.
void RelistSearch()
{
    if (RunSearchMatch() > 0 || SMHits.Empty())
        SaveHitState();
}

// The view may cut off up to a degree at each end and a fifth of the height. Without a zero shift,
// a scan from 10 to 80 degrees counts as whole if the view starts at 11 or lower and ends at 79 or
// higher.
bool ShowsWholePattern()
{
    constexpr double Margin = 1; // degrees
    const double shift = PlotState.ZeroShift;
    return 0.8 * CurrentScan.MaxCount <= PlotState.ViewHi &&
           CurrentScan.StartAngle + shift + Margin >= PlotState.ViewFrom &&
           CurrentScan.EndAngle + shift - Margin <= PlotState.ViewTo;
}

// Up to 16 cards become hits at once; from 17 on the user chooses. While accepted phases are
// shown, the cards belong to that list and are not added to the hits.
void AddOrShowRetrieved(bool show)
{
    if (show || PhaseIdList.Count() > MostAddedAtOnce || SMState.SMAcceptedList)
        ShowFoundCards();
    else
        AddHits(ListedCards::All);
}

bool AddNumberedCard(CardEntry card)
{
    if (!ReadCard(card))
        return false;
    AppendToPhaseList({&card, 1});
    // The list may already hold other phases, so their marks are cleared here and AddHits takes
    // the new card alone.
    for (CardEntry& entry : PhaseIdList)
        entry.Mark = SameCard(card.Id, card.Db, entry);
    AddHits(ListedCards::Marked);
    return true;
}

bool AddMineral(const QString& name)
{
    // While the accepted phases are shown, PhaseIdList holds them, so a mineral is added to them
    // instead of replacing them.
    if (!SMState.SMAcceptedList)
        ClearPhaseList();
    if (!FindMineralName(name))
        return false;
    AddOrShowRetrieved(RefDbOptions.NameMode == NameSource::CrystalData);
    return true;
}

/// Returns whether the text named anything.
bool AddCardsNamed(const QString& text)
{
    if (PhaseListKind(text) != ListKind::None)
        return LoadListToHits(text);
    if (const std::optional<CardId> id = TryPDFNum(text))
        return AddNumberedCard({.Id = *id});
    // The card is read from CurrentCard after FindICSDEntry has succeeded, so the order of the two
    // conditions matters.
    if (const std::optional<int> code = ParseICSDNum(text))
        return FindICSDEntry(*code) && AddNumberedCard(CurrentCard);
    // The text must not be empty here, as front() requires; EnterPDFCard sees to that.
    return text.front().isLetter() && AddMineral(text);
}

} // namespace

// The comparison counts are moved aside before the first subscription starts, and an empty array
// takes their place. A negative main database, which stands for a group, becomes database 0 for
// finding similar phases.
MatchSession::MatchSession()
    : View{.SMRangeStart = CurrentScan.StartAngle}, FindDb(std::max(RefDbOptions.SMMainDb, 0)),
      CardText(CurrentCard.Id.Key() > 0 ? CardPDFNum(CurrentCard) : QString()),
      m_comparison(std::exchange(ComparisonCounts, {})),
      m_changes(Changed::Hits | Changed::Scans | Changed::Overlays | Changed::Wavelength,
                [this] { UpdateCheckedHits(); })
{
    SearchContext = CardListOwner::SearchResults;
    SMState.ShowResidual = false;
    FillListCombo();
}

MatchSession::~MatchSession()
{
    SearchContext = CardListOwner::None;
    SMState.ShowResidual = false;
    ComparisonCounts = std::move(m_comparison);
}

void MatchSession::ClearTrackMarks()
{
    Track.CursorX.reset();
    Track.LineMarker.reset();
    Notify(Changed::Marks);
}

void MatchSession::ShowCardPanel()
{
    if (SelectedHit())
        CardPanelShown = !CardPanelShown;
    else
        Beep();
}

void MatchSession::UpdateCheckedHits()
{
    if (ScanCount() == 0)
        return;
    SimulateSearchHits();
    UpdateResidual();
    // This can close the card panel but doesn't open it.
    CardPanelShown &= !SMHits.Empty();
    // Without a checked hit the list of unmatched peaks closes. This has to precede
    // FillUnmatchedList, which goes by UnmatchedSide.
    if (SMCheckedCount() == 0)
        UnmatchedSide.reset();
    FillUnmatchedList();
    // The notice also reaches m_simulationChanges, which leaves the residual alone as long as
    // m_subtracted equals ComparisonCounts.
    Notify(Changed::View);
}

void MatchSession::UpdateResidual()
{
    // The copy is kept even while no residual is shown, since later changes of the simulation are
    // recognised by comparing with it.
    m_subtracted = ComparisonCounts;
    View.Residual = SMState.ShowResidual ? ResidualPattern(m_subtracted) : CountArray();
}

/// Another selection or another list; a check or an adjustment of the lines leaves its own message in view.
void MatchSession::NameSelectedHit()
{
    // The first pair carries the selected index, the others the key and database of each hit.
    // Selecting, adding or moving a hit changes the vector; checking one does not.
    std::vector<std::pair<int, QString>> named{{SMHitIndex, {}}};
    for (const CardEntry& hit : SMHits)
        named.emplace_back(hit.Id.Key(), hit.Db);
    if (std::exchange(m_named, named) != named)
        ShowSelectedHitCaption();
}

void MatchSession::FillUnmatchedList()
{
    Unmatched = UnmatchedSide ? UnmatchedPeaks() : std::vector<UnmatchedPeak>();
    UnmatchedRow = -1;
    // The message appears when the last peak goes and not again at each refill. Closing the list
    // resets the flag, so opening it again with nothing left repeats the message.
    const bool wasAllMatched = std::exchange(m_allMatched, UnmatchedSide && Unmatched.empty());
    if (m_allMatched && !wasAllMatched)
        ShowStatus(Status::Logged, Str::NoUnmatchedPeaks);
}

void MatchSession::ToggleUnmatchedList(Side side)
{
    // While the list is open, a call for either side closes it.
    UnmatchedSide = UnmatchedSide ? std::nullopt : std::optional(side);
    UpdateCheckedHits();
}

void MatchSession::EraseUnmatchedPeak()
{
    if (UnmatchedRow < 0)
        return;
    Unmatched.erase(Unmatched.begin() + UnmatchedRow);
    // The next peak moves into the row, or the last one is chosen: erasing row 4 of 5 selects row
    // 3. Erasing the only peak gives -1 and closes the list. Until the list is refilled, an erased
    // peak is also left out of a search for the listed peaks.
    UnmatchedRow = std::min(UnmatchedRow, CountOf(Unmatched) - 1);
    if (Unmatched.empty())
        UnmatchedSide.reset();
}

bool MatchSession::ListSearchResult()
{
    // The candidates are counted before RunSearchMatch works on them. Without candidates an empty
    // hit list is no failure.
    const bool searched = SMPendingCount() > 0;
    RunSearchMatch();
    ListHits();
    SaveHitState();
    return !searched || !SMHits.Empty();
}

void MatchSession::SetSearchFocus()
{
    // A zoomed view limits the search to the window. With the whole pattern in view, a focus
    // beyond TracePhases falls back to MajorPhases and the others stay.
    if (!ShowsWholePattern())
        SMParams.SMInputMode = SMFocus::ZoomWindow;
    else if (SMParams.SMInputMode > SMFocus::TracePhases)
        SMParams.SMInputMode = SMFocus::MajorPhases;
    SMState.SMEraseHits = false;
}

void MatchSession::RunRequestedSearch()
{
    const SMMode mode = SMState.SMRunRequest == SMRequest::SearchHitList ? SMMode::HitListing : SMMode::Databases;
    // Listed unmatched peaks narrow the search to themselves.
    if (!Unmatched.empty())
        SearchSelectedPeaks(Unmatched);
    // The search gets its own copy of the residual, which is empty unless the residual is shown.
    DoSearchMatch(mode, RefDbOptions.SMMainDb, CountArray(View.Residual));
    ClearPaints();
    // The old hits go only when the new search left candidates, so a search without result keeps
    // them. It must happen before RelistSearch brings in the new ones.
    if (SMState.SMEraseHits && SMPendingCount() > 0)
        ClearHitsForNewSearch();
    RelistSearch();
}

void MatchSession::SearchAgain()
{
    SetSearchFocus();
    SMState.SMRunRequest = SMRequest::Search;
    RunRequestedSearch();
}

void MatchSession::NewSearchSetup()
{
    SetSearchFocus();
    // The request is cleared first, so that one found after the window has closed was made in it.
    SMState.SMRunRequest = SMRequest::None;
    ShowWindow(WindowId::xSrch);
    if (SMState.SMRunRequest != SMRequest::None)
        RunRequestedSearch();
}

void MatchSession::FindSimilar()
{
    const CardEntry* hit = SelectedHit();
    // The database menu calls this without a test of its own, and FindKind may date from another
    // hit, so both are checked here.
    if (!hit || !CanFindSimilar(*hit, FindKind))
        return;
    // A hit without lines has nothing to compare by lines; the other likenesses come from its chemistry and cell.
    const bool comparable = !hit->Lines.empty() || FindKind >= Similarity::Chemistry;
    const bool found = RunSimilarSearch(*hit, FindKind, FindDb);
    if (comparable)
        ShowSimilarResult(found);
}

void MatchSession::EnterPDFCard()
{
    const QString text = TextBeforeParen(CardText);
    // Only the text before the parenthesis is looked up, but the full text goes to the pick list,
    // and only if it named something.
    if (!text.isEmpty() && AddCardsNamed(text))
        PickListText(CardText);
}

void MatchSession::FillListCombo()
{
    // The member hides the function of the same name, hence the qualifier.
    ListFiles = kelo::ListFiles(WorkFolder, "*.plf");
}

void ShowFoundCards()
{
    if (SMState.SMAcceptedList && PhaseIdList.Count() <= MaxSMHits)
        Notify(Changed::Hits);
    else
        ShowRetrievalWindow();
}

void ShowRetrievalWindow()
{
    SMState.SMAcceptedList = false;
    SMState.SMRunRequest = SMRequest::None;
    HideSideList(SideList::Cards);
    CloseWindow(WindowId::xICDD);
    ShowWindow(WindowId::xICDD);
    ClearHitLines();
    if (SMState.SMRunRequest != SMRequest::Search)
        return;
    DoSearchMatch(SMMode::RetrievedCards, RefDbOptions.CurrentRefDB);
    RelistSearch();
}

bool LoadListToHits(const QString& name)
{
    // The cards are read before anything is cleared, so a file without cards leaves both lists as
    // they were.
    const std::vector<CardEntry> cards = CardsOfListFile(name);
    if (cards.empty())
        return false;
    ClearPhaseList();
    AppendToPhaseList(cards);
    if (PhaseIdList.Count() > SMParams.MaxHits || SMState.SMAcceptedList) {
        ShowFoundCards();
    } else {
        ClearHitLists();
        AddHits(ListedCards::All);
    }
    return true;
}

void RetrieveByFilter()
{
    // The chemistry window comes back after each search without result. Closing it without
    // acceptance or failing the filter check ends the loop.
    while (ShowWindow(WindowId::xChem) && CheckChemFilter(IfBlank::Report)) {
        ClearPhaseList();
        if (SearchByCell(ChemistryTest::Elements))
            return AddOrShowRetrieved(false);
    }
}

void ShowSimilarResult(bool found)
{
    found ? ShowFoundCards() : ShowStatus(Status::Logged, Str::NoSimilarPhase);
}

void ShowSelectedHitCaption()
{
    if (const CardEntry* hit = SelectedHit())
        ShowStatus(Status::Transient, PhaseCaption(*hit));
    else
        ShowIdle();
}

} // namespace kelo
