#include "engine/searchmatch/searchmatch.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/progress.h"
#include "engine/model/globals.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databases.h"
#include "engine/searchmatch/cardsources.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/searchmatch/strings.h"

#include <algorithm>
#include <tuple>

namespace kelo {
namespace {

struct Candidate {
    CardEntry Card;
    bool Believed = false;
    bool ForRemainingPeaks = false; // it may explain what the believed phases leave
};

std::vector<Candidate> pending;
QString whyNone;              // why the last search found no candidate, where it can say
QString failure;              // the error that ended the last search
std::vector<int> searchedDbs; // the databases that the last search of databases went through
const WorkData resetPending{ResetCandidates};

std::vector<CardEntry> CardsOfHitListing()
{
    std::vector<CardEntry> cards;
    for (const FrequentHit& hit : ReadHitFrequencies()) {
        CardEntry card;
        card.Id = hit.Id;
        card.HitFrequency = hit.Count;
        if (ReadCard(card, IfAbsent::Silent))
            cards.push_back(std::move(card));
    }
    return cards;
}

/// Null when stopped. `offered` becomes the number of cards to search before the rules bar any.
std::unique_ptr<SearchCards> CardsToSearch(SMMode mode, int mainDb, bool byChemistry, std::size_t& offered)
{
    SMParamsRec params = SMParams;
    params.UseChemFilter = byChemistry;
    params.ExcludeDeleted |= mode == SMMode::Databases && mainDb == MainDb::AllSubfiles;
    CardRules rules(params);
    if (mode == SMMode::Databases) {
        searchedDbs = SearchedDatabases(mainDb);
        auto cards = DatabaseCards::Open(searchedDbs, std::move(rules), UpdateProgress);
        offered = cards ? cards->Count() : 0;
        return cards;
    }

    std::vector cards =
        mode == SMMode::HitListing ? CardsOfHitListing() : std::vector(PhaseIdList.begin(), PhaseIdList.end());
    offered = cards.size();
    std::erase_if(cards, [&](const CardEntry& card) { return !rules.Admits(card); });
    return std::make_unique<ListedCardSource>(cards, std::move(rules));
}

/// The best card of each group that matches one of the peaks.
std::optional<Sm::Result> SearchRemaining(std::span<const Sm::Peak> peaks, const Sm::Pattern& pattern,
                                          const SearchCards& cards, Sm::Options options)
{
    if (peaks.empty())
        return Sm::Result{};
    options.Focus.clear();
    for (const Sm::Peak& peak : peaks)
        options.Focus.push_back({peak.TwoTheta - peak.Width / 2, peak.TwoTheta + peak.Width / 2});
    options.Sought = Sm::Abundance::Trace;
    options.ExcludeIsotypes = true;
    options.SinglePhase = options.IgnoreOutsideFocus = options.StrongestLineInFocus = false;
    return Sm::FullSM(pattern, cards, options, UpdateProgress);
}

/// Why a search listed no card; empty where it weighed cards, found peaks and no card has a line on any of them.
QString WhyNothingFound(const Sm::Result& result, const SearchCards& cards, std::size_t offered)
{
    // A search that weighed no card found nothing because it looked nowhere, whatever the pattern holds.
    if (const QString none = WhyNoCardSearched(cards, offered); !none.isEmpty())
        return none;
    if (result.Peaks == 0)
        return Str::NoPeakStandsOut;
    if (!result.Nearest)
        return {};
    const QString name = cards.EntryOf(*result.Nearest).Name.trimmed();
    const QString share = QString::number(qRound(100 * result.NearestShare));
    if (result.NearestExplainsAll)
        return ResTextSub(Str::TooFewPeaksForCard, QString::number(result.Peaks), name, share);
    return ResTextSub(Str::NearestCardExplains, name, share);
}

struct Found {
    std::vector<Candidate> Candidates;
    QString WhyNone; // where there are none and the search can say why
};

/// Nothing when stopped.
std::optional<Found> Search(SMMode mode, int mainDb, std::span<const int> residual, bool byChemistry)
{
    const Progress progress(Str::SearchMatching);
    std::size_t offered = 0;
    const std::unique_ptr<SearchCards> cards = CardsToSearch(mode, mainDb, byChemistry, offered);
    const Sm::Pattern pattern = residual.empty() ? SearchPattern() : SearchPattern(residual);
    const Sm::Options options = SearchOptions(SMParams);
    const auto result = cards ? Sm::FullSM(pattern, *cards, options, UpdateProgress) : std::nullopt;
    if (!result)
        return std::nullopt;

    std::vector<Candidate> candidates;
    for (const Sm::Hit& hit : result->Hits)
        candidates.push_back({cards->EntryOf(hit), hit.Believed});
    if (SMParams.AnalysisAfterSM != SMAnalysis::RemainingPeaks)
        return Found{candidates, candidates.empty() ? WhyNothingFound(*result, *cards, offered) : QString()};

    const auto remaining = SearchRemaining(result->Unexplained, pattern, *cards, options);
    if (!remaining)
        return std::nullopt;
    for (Sm::Hit hit : remaining->Hits) {
        hit.Group = 0;
        candidates.push_back({cards->EntryOf(hit), false, true});
    }
    return Found{candidates, candidates.empty() ? WhyNothingFound(*result, *cards, offered) : QString()};
}

/// A residual has its own tallest peak, and has lost part of the lines that overlap others.
void ScaleCandidatesToPattern()
{
    std::vector<CardEntry> cards;
    for (const Candidate& candidate : pending)
        cards.push_back(candidate.Card);
    for (std::size_t i = 0; const float scale : ScalesInPattern(cards))
        pending[i++].Card.IScale = scale;
}

/// A hit kept from the pattern before that this pattern's search finds again: that match is none of this one's, and its
/// lines were cut at the end of that pattern. A check that it had was made on that pattern: here it is checked as the
/// search's own hits are, by the analysis or by the user, or it would be taken for a phase of this pattern unseen.
void TakeSearchMatch(CardEntry& kept, const CardEntry& found)
{
    std::tie(kept.Fom, kept.Group, kept.Shift2T, kept.DRatio, kept.IScale) =
        std::tie(found.Fom, found.Group, found.Shift2T, found.DRatio, found.IScale);
    kept.Checked = kept.CheckedByUser = false;
    StoreHitLines(kept);
    kept.KeptFrom.clear();
}

int HighestGroup()
{
    int highest = 0;
    for (const auto* list : {&SMHits, &HiddenHits}) {
        for (const CardEntry& hit : *list)
            highest = std::max(highest, GroupOf(hit));
    }
    return highest;
}

/// Runs a step of the search; an error that ends it is told, and kept for SearchFailure().
bool GuardedStep(const char* tag, const std::function<void()>& step)
{
    const std::optional<Error> error = ErrorOf(step);
    if (error) {
        ErrorHandler(tag, *error);
        failure = ErrDescText(*error);
    }
    return !error;
}

/// Returns the number in the list of the best new candidate or, when none is new, of the best.
int ListCandidates(std::vector<Candidate> candidates, SMAnalysis analysis)
{
    if (SMHits.Empty())
        HiddenHits.Clear();
    const int groupsBefore = HighestGroup();
    const int countBefore = SMHits.Count();
    int first = 0;
    for (auto& [card, believed, forRemainingPeaks] : candidates) {
        if (analysis >= SMAnalysis::AnalyzeAndTrim && !believed && !forRemainingPeaks)
            continue;
        int number = FindHit(card);
        SetGroup(card, card.Group > 0 ? card.Group + groupsBefore : 0);
        if (number == 0) {
            if (!AddHit(card))
                break;
            number = SMHits.Count();
        } else if (SMHits[number].IsKept()) {
            TakeSearchMatch(SMHits[number], card);
        }
        if (analysis != SMAnalysis::None && !forRemainingPeaks && !SMHits[number].Checked)
            SetVerdict(SMHits[number], believed);
        first = first > 0 ? first : number;
    }
    return SMHits.Count() > countBefore ? countBefore + 1 : first;
}

} // namespace

void DoSearchMatch(SMMode mode, int mainDb, std::span<const int> residual)
{
    SMState.SMRunRequest = SMRequest::None;
    if (mode == SMMode::Recalculate) {
        RecalculateFom();
        return;
    }
    ResetCandidates();
    searchedDbs.clear();
    ClearSearchChemistryNotes();
    if (!CheckPDFIndex())
        return;
    GuardedSearch("sm0", [&] {
        const bool byChemistry = ApplySearchChemistry();
        auto found = Search(mode, mainDb, residual, byChemistry);
        // The reason stays a while: the results window tells of an empty search again as it opens.
        if (found && found->Candidates.empty()) {
            whyNone = found->WhyNone;
            ShowStatus(whyNone.isEmpty() ? Status::Logged : Status::Held,
                       QStringList{Str::NoMatchFound, whyNone}.join(' ').trimmed());
        }
        if (found && !found->Candidates.empty())
            KeepHitsChemistry(byChemistry);
        if (found)
            pending = std::move(found->Candidates);
        if (!residual.empty())
            ScaleCandidatesToPattern();
    });
}

int SMPendingCount()
{
    return static_cast<int>(pending.size());
}

void ResetCandidates()
{
    pending.clear();
    whyNone.clear();
    failure.clear();
}

QString WhyNoCandidates()
{
    return whyNone;
}

std::vector<int> LastSearchedDatabases()
{
    return searchedDbs;
}

bool GuardedSearch(const char* tag, const std::function<void()>& search)
{
    failure.clear();
    return GuardedStep(tag, search);
}

QString SearchFailure()
{
    return failure;
}

int RunSearchMatch(SMRun run)
{
    if (pending.empty())
        return 0;
    const SMAnalysis analysis =
        std::max(SMParams.AnalysisAfterSM, run == SMRun::Macro ? SMAnalysis::FactorAnalyze : SMAnalysis::None);
    int selected = 0;
    GuardedStep("sm2", [&] { selected = ListCandidates(std::exchange(pending, {}), analysis); });
    if (selected > 0) {
        const CardEntry best = SMHits[selected];
        if (analysis != SMAnalysis::None)
            SMState.SMSortKey = SortBy::MostLikely;
        SortHitList(SMHits, SMState.SMSortKey, TieMode::Fom);
        SMHitIndex = selected = FindHit(best);
    }
    Notify(Changed::Hits);
    if (SMHits.Empty())
        ShowStatus(Status::Logged, Str::NoMatchFound);
    return selected;
}

} // namespace kelo
