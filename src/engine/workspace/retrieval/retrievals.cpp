#include "engine/workspace/retrieval/retrievals.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/cardfilters.h"
#include "engine/core/commands/chemfilter.h"
#include "engine/core/status.h"
#include "engine/model/overlays.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/hits/hitfilters.h"
#include "engine/workspace/retrieval/cardlist.h"
#include "engine/workspace/retrieval/strings.h"

#include <variant>

namespace kelo {
namespace {

using CardTest = std::variant<ChemistryTest, SummaryTest>;

struct FilterKind {
    WindowId Dialog;
    CardTest Test;
};

FilterKind KindOf(RetrievalFilter filter)
{
    switch (filter) {
    case RetrievalFilter::Chemistry:
        break;
    case RetrievalFilter::Stoichiometry:
        return {WindowId::xForm, ChemistryTest::Stoichiometry};
    case RetrievalFilter::Miscellaneous:
        return {WindowId::xMisc, SummaryTest::Miscellaneous};
    case RetrievalFilter::UnitCell:
        return {WindowId::xUnit, SummaryTest::UnitCell};
    case RetrievalFilter::Color:
        return {WindowId::xCPDF, ChemistryTest::Color};
    }
    return {WindowId::xChem, ChemistryTest::Elements};
}

bool AskRetrievalFilter(WindowId dialog)
{
    return dialog == WindowId::xChem ? Command::ShowChemFilter(ChemMode::CardList)
                                     : Command::ShowCardFilter(dialog, FilterMode::CardList);
}

/// The dialogs of elements and colours open with those that the listed cards have.
bool AskTrimmingFilter(WindowId dialog)
{
    if (dialog == WindowId::xChem) {
        OfferElementsOf(PhaseIdList.Items());
        return Command::ShowChemFilter(ChemMode::Trimming) && CheckChemFilter(IfBlank::Report);
    }
    if (dialog == WindowId::xCPDF)
        OfferColorsOf(PhaseIdList.Items());
    return Command::ShowCardFilter(dialog, FilterMode::Trimming);
}

void RetrieveBy(CardTest test)
{
    const auto* chemistry = std::get_if<ChemistryTest>(&test);
    Retrieve([&] { return chemistry ? SearchByCell(*chemistry) : SearchByTop3(std::get<SummaryTest>(test)); });
}

void TrimBy(CardTest test, TrimMode trim)
{
    const auto* chemistry = std::get_if<ChemistryTest>(&test);
    if (chemistry ? FilterListedCards(trim, *chemistry) : TrimByCardFilters(trim, std::get<SummaryTest>(test)))
        ShowHits();
}

void ShowFound(bool found)
{
    found ? ShowHits() : ShowStatus(Status::Logged, Str::NoSimilarPhase);
}

} // namespace

void Retrieve(const std::function<bool()>& search)
{
    constexpr int NearlyFull = MaxListedCards - 100;
    if (PhaseIdList.Count() > NearlyFull)
        ClearList();
    if (search())
        ShowHits();
}

void ApplyCardName(const QString& text, TrimMode trim)
{
    QString name = text.trimmed();
    const NamedCards named = name.startsWith('-') ? NamedCards::Fail : NamedCards::Pass;
    if (name.startsWith('-') || name.startsWith('+'))
        name.remove(0, 1);
    if (name.isEmpty())
        return;
    if (trim == TrimMode::Off)
        Retrieve([&] { return FindByName(name); });
    else if (TrimByName(trim, named, name))
        ShowHits();
}

void RetrieveChemGroup(int group)
{
    ClearElemStates();
    ChemFilter.ChemGroup = group;
    RetrieveBy(ChemistryTest::Elements);
}

void ApplyCardFilter(RetrievalFilter filter, TrimMode trim)
{
    const auto [dialog, test] = KindOf(filter);
    if (trim == TrimMode::Off && AskRetrievalFilter(dialog))
        RetrieveBy(test);
    else if (trim != TrimMode::Off && AskTrimmingFilter(dialog))
        TrimBy(test, trim);
}

void RepeatRetrieval(RetrievalFilter filter)
{
    if (filter == RetrievalFilter::Chemistry)
        ReadChemFilter(CurrentChemFilterFile());
    RetrieveBy(KindOf(filter).Test);
}

bool SimilarReady()
{
    return RefOverlay.Has(OverlayIndex) && RefOverlay[OverlayIndex].LineCount() > 0 &&
           PhaseIdList.Count() < ShortListLimit;
}

void RetrieveSimilar(Similarity kind)
{
    std::optional<CardEntry> card = ReadOverlayCard(OverlayIndex);
    if (!card)
        return ShowStatus(Status::Logged, ResTextSub(Str::NotInIndex, RefOverlayLabel(RefOverlay[OverlayIndex])));
    CurrentCard = *card;
    card->Lines = ReadCardLines(*card);
    if (kind >= Similarity::Chemistry)
        ResetScoreSort();
    ShowFound(AppendSimilarCards(*card, kind));
}

void RetrieveOverlayGroup()
{
    ResetScoreSort();
    ShowFound(FindMineralGroup(RefOverlay[OverlayIndex].MineralGroup - 1));
}

} // namespace kelo
