/*
 * Retrieves reference cards through filter dialogs, a literature search or typed text, and shows
 * what was found. The searches leave their cards in the shared PhaseIdList, from which
 * ShowRetrievedCards either overlays them or calls ShowPDFList. That function chooses between the
 * side list and the card window, and keeps ListMode in step with the choice.
 */
#include "engine/workspace/commands/references.h"

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/commands/workspace.h"
#include "engine/core/resultlists.h"
#include "engine/core/windows.h"
#include "engine/model/cards.h"
#include "engine/model/mainlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/workspace/retrieval/cardlist.h"

namespace kelo {
namespace {

// One filter's dialog and search as plain function pointers, so that RetrieveCards can run the
// same loop for each filter. The lambdas stored here must therefore capture nothing.
struct Retrieval {
    bool (*AskFilter)();
    bool (*Search)();
};

template <WindowId Dialog>
bool Accepted()
{
    return ShowWindow(Dialog);
}

bool AskChemistry()
{
    // An accepted dialog is not enough here: if the filter check fails, the result is false, and
    // RetrieveCards ends as it does after a cancel.
    return ShowWindow(WindowId::xChem) && CheckChemFilter(IfBlank::Report);
}

Retrieval RetrievalOf(RetrievalFilter filter)
{
    switch (filter) {
    // Leaves the switch for the return at the end, which serves the chemistry filter.
    case RetrievalFilter::Chemistry:
        break;
    case RetrievalFilter::Stoichiometry:
        return {Accepted<WindowId::xForm>, [] { return SearchByCell(ChemistryTest::Stoichiometry); }};
    case RetrievalFilter::Miscellaneous:
        return {Accepted<WindowId::xMisc>, [] { return SearchByTop3(SummaryTest::Miscellaneous); }};
    case RetrievalFilter::UnitCell:
        return {Accepted<WindowId::xUnit>, [] { return SearchByTop3(SummaryTest::UnitCell); }};
    case RetrievalFilter::Color:
        return {Accepted<WindowId::xCPDF>, [] { return SearchByCell(ChemistryTest::Color); }};
    }
    return {AskChemistry, [] { return SearchByCell(ChemistryTest::Elements); }};
}

} // namespace

CardListPlace PreferredCardListPlace()
{
    return RefDbOptions.ListInMain ? CardListPlace::SideList : CardListPlace::Window;
}

void ShowPDFList(CardListPlace place)
{
    CloseWindow(WindowId::xSM8L);
    // If the side list already shows cards, the other branch is taken even when the side list was
    // asked for: it is hidden and the window opens. Asking twice thus moves the cards from the
    // side list to the window.
    if (place == CardListPlace::SideList && !PhaseIdList.Empty() && ListMode != SideList::Cards) {
        ListMode = SideList::Cards;
        ShowHits();
        Notify(Changed::Windows | Changed::Layout);
    } else {
        HideSideList(SideList::Cards);
        SearchContext = CardListOwner::None;
        ShowWindow(WindowId::xICDD);
    }
}

void ShowRetrievedCards(FewCards few)
{
    // An empty list is still shown when listing was asked for; with FewCards::Overlay, finding
    // nothing shows nothing.
    if (few == FewCards::List || PhaseIdList.Count() > MostOverlaidAtOnce)
        ShowPDFList(PreferredCardListPlace());
    else if (!PhaseIdList.Empty())
        OverlayCardList(ListedCards::All);
}

void RetrieveCards(RetrievalFilter filter, FewCards few)
{
    UnloadHitWindows();
    const Retrieval retrieval = RetrievalOf(filter);
    while (retrieval.AskFilter()) {
        // Cleared only after the dialog is accepted, so cancelling it does not reach this step.
        // Each further round starts from an empty list, without the cards of the round before.
        ClearPhaseList();
        if (retrieval.Search())
            return ShowRetrievedCards(few);
    }
}

void RetrieveByLiterature()
{
    UnloadHitWindows();
    const LiteratureResult result = Command::SearchLiterature();
    if (result != LiteratureResult::None)
        ShowRetrievedCards(result == LiteratureResult::ListCards ? FewCards::List : FewCards::Overlay);
}

void SetUpDatabases()
{
    // While indexing runs, only its window is shown; the hit windows stay loaded.
    if (IndexingBusy)
        return void(ShowWindow(WindowId::xIndex));
    UnloadHitWindows();
    Command::ShowIndexer();
}

int OverlayReferences(const QString& text)
{
    if (WarnCDIndexing() || text.trimmed().isEmpty())
        return 0;
    const int found = OverlayByText(text.trimmed());
    // PutIntoCardList is a marker that the cards went into the list instead of becoming overlays.
    // It is returned as it is, so a caller must test for it before using the result as a number.
    if (found == PutIntoCardList)
        ShowPDFList(PreferredCardListPlace());
    return found;
}

} // namespace kelo
