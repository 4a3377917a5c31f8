#include "engine/workspace/retrieval/cardlist.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/reports/cardreport.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hitadding.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/workspace/commands/hitviews.h"
#include "engine/workspace/retrieval/cardtable.h"
#include "engine/workspace/retrieval/strings.h"
#include "engine/xmlfiles/phasecontent.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

bool SelectedCardHasLines()
{
    return SelectedCard() && SelectedCard()->LineCount > 0;
}

/// Says why fewer rows are listed than the list's caption counts, and no longer so once all are.
void ShowPartialNote()
{
    const QString partial = ResTextNum(Str::PartialHits, ShortListLimit);
    if (ShownCardCount() < PhaseIdList.Count())
        ShowStatus(Status::Plain, partial);
    else if (StatusLine().Mirrored == partial)
        ShowIdle();
}

bool SaveTextListing(const QString& path)
{
    const QStringList heading{QString(Str::KeloPrefix) + Str::NumberListKind, {}};
    return WriteOutput(path, [&] { SaveLines(path, heading + TableLines(TabulateCards(CardListPlace::Window))); });
}

} // namespace

void ShowHits()
{
    for (CardEntry& card : PhaseIdList)
        if (card.IScale == 0)
            card.IScale = 1;
    SortHitList(PhaseIdList, HitSortColumn, FomColumnOn ? TieMode::Fom : TieMode::Number);
    LastCardShown = 0;
    PhaseIdIndex = 0;
    PhaseIdList.Empty() ? ClearHitLines() : SelectHit(1);
    Notify(Changed::Hits);
    ShowPartialNote();
}

void ClearList()
{
    ClearHitLines();
    ResetScoreSort();
    ClearPhaseList();
    ShowPartialNote();
}

void EraseListedCards(std::span<const int> entries)
{
    if (ShownCardCount() == PhaseIdList.Count())
        EraseHits(entries);
    else if (AskProceed(Str::EraseExistingHits))
        ClearList();
}

CardEntry* SelectedCard()
{
    return PhaseIdList.Has(PhaseIdIndex) ? &PhaseIdList[PhaseIdIndex] : nullptr;
}

int LineMarkerPercent()
{
    return SelectedCardHasLines() ? ClampToInt(100 * SelectedCard()->IScale) : Prefs.StickScale;
}

void SetLineMarkerPercent(int percent)
{
    if (SelectedCardHasLines()) {
        CalcHitLines(); // The lines on show may be those of a card that was only looked at.
        if (ShownCardLines())
            Command::ShowStickScale(percent);
    } else if (percent >= 1 && percent <= 100) {
        Prefs.StickScale = percent;
        Notify(Changed::View);
    }
}

void ResetLineMarkerPercent()
{
    SetLineMarkerPercent(SelectedCardHasLines() ? 100 : PrefsRec{}.StickScale);
}

void ShowCardNumber(const QString& number)
{
    if (CardEntry card{.Id = TryPDFNum(number).value_or(CardId())}; ReadCard(card, IfAbsent::Silent))
        CalcRefLines(CurrentCard = card);
}

void MarkSelected(std::span<const int> entries)
{
    for (CardEntry& card : PhaseIdList)
        card.Mark = false;
    for (const int entry : entries)
        PhaseIdList[entry].Mark = PhaseIdList[entry].LineCount > 0;
}

void HandOverCards(std::span<const int> entries)
{
    if (!SelectedCardHasLines())
        return;
    ClearHitLines();
    MarkSelected(entries);
    if (SearchContext == CardListOwner::SearchResults)
        AddHits(ListedCards::Marked);
    else if (SearchContext == CardListOwner::UserFiles)
        Command::AddHitsToUserfile();
    else
        OverlayCardList(ListedCards::Marked);
}

void SearchListedCards()
{
    ResetCandidates();
    DoSearchMatch(SMMode::RetrievedCards, RefDbOptions.CurrentRefDB);
    if (SMPendingCount() == 0)
        return;
    RunSearchMatch();
    ViewSMHits();
}

QStringList UserListFiles()
{
    return ListFiles(UserFolder, "*plf;*who;*own");
}

void ReadListFile(const QString& name)
{
    ClearList();
    if (ReadPhaseList(name) > 0)
        ShowHits();
}

bool SaveListFile(const QString& path)
{
    switch (PhaseListKind(path)) {
    case ListKind::Hits:
        return SaveHitFile(path, HitBlock::CardList);
    case ListKind::Names:
    case ListKind::Rirs:
        return WritePhaseList(path, std::as_const(PhaseIdList).Items());
    case ListKind::Xml:
        return XmlSavePhaseList(path, PhaseIdList.Items(), {.Attach = false, .WithScores = FomColumnOn});
    default:
        return SaveTextListing(path);
    }
}

void PrintCardList(PrinterDialog dialog)
{
    constexpr int PrintedUnasked = 100;
    if (PrinterSetup(dialog, Prefs.ReportOrientation) &&
        (PhaseIdList.Count() <= PrintedUnasked || AskOkCancel(Str::PrintCurrentList)))
        PrintCardReport(CardListing::Retrieved);
}

} // namespace kelo
