#include "numlib/searchmatch/search.h"

#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/mixture.h"
#include "numlib/searchmatch/tolerances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace kelo::Sm {
namespace {

constexpr double Isotypic = 0.85; // the similarity from which two hits are one group

constexpr double SureOdds = 8;     // ln odds from which a phase is taken as certain
constexpr double SureFom = 100;    // tenths; its figure of merit, up to which hits are highlighted by default
constexpr double OversizeFom = 60; // tenths
constexpr double MinorScale = 0.3; // the greatest scale of a minor phase, and of a trace
// Without a solid-solution range of the user's, a pattern whose tallest peak no card explains within the strain of one
// specimen against another is searched again with cells as far from the cards' as a solid solution takes them. A range
// that the user set stands.
constexpr double FallbackRange = 0.03;
// So is a pattern whose phases explain it only with their cells stretched to that strain: a card of another compound
// then often takes the place of one whose cell lies a little further off. The wider search stands only where it makes
// the pattern surer by as much as a phase taken as certain for each of the first search's phases at their cards' cells,
// since the freedom of each cell alone buys some odds: in a rock of four phases it traded a biotite at the most strain
// for an annite 0.7 % off for 10.
constexpr double StrainBound = 0.95;
// The most of the peaks' area that its phases may leave unexplained: a phase that only a range so wide lets in must
// explain the pattern as a phase found at its card's cell does, and not just its tallest peak. A pattern whose phases
// leave more is searched again as well: a chance card that meets a solid solution's strongest peaks at its own cell
// leaves the others.
constexpr double FallbackLeft = 0.1;
// Of ln d: half the strain of one specimen against another, from which the likeliest phase's strain may be the
// pattern's own.
constexpr double CommonStrain = 0.0025;
constexpr double CommonStrainOdds = 3; // ln of 20 to 1
constexpr double TraceScale = 0.03;
// Of the height of the pattern's tallest peak: a peak from which a line that the phases leave counts against them as a
// line of their own would.
constexpr double StrongPeak = 0.5;

double AreaOf(std::span<const Peak> peaks)
{
    return std::accumulate(peaks.begin(), peaks.end(), 0.0,
                           [](double sum, const Peak& peak) { return sum + peak.Area(); });
}

double UnexplainedShare(const Analysis& found, const Evidence& evidence)
{
    const double total = AreaOf(evidence.Peaks);
    return total > 0 ? AreaOf(found.Unexplained) / total : 0;
}

bool LeavesTallest(const Analysis& found, const Evidence& evidence)
{
    return std::ranges::none_of(found.Verdicts, &Verdict::Believed) ||
           std::ranges::any_of(found.Unexplained,
                               [&](const Peak& peak) { return peak.Height >= evidence.TallestPeak; });
}

// Whether the phases that `found` believes explain every peak of the pattern but one strong one, as they would beside
// a line of another phase or a spurious peak: the other peaks they leave make no more of the rest of the area than
// `FallbackLeft`. One such peak says nothing against the phases, which explain the pattern otherwise as well as a phase
// found at its card's cell does, whether the line is taller than their own tallest peak or not; a weaker one is one of
// the many small peaks that measured patterns hold beside their phases, and the share of the area decides.
bool LeavesOnlyOnePeak(const Analysis& found, const Evidence& evidence)
{
    if (std::ranges::none_of(found.Verdicts, &Verdict::Believed) || found.Unexplained.empty())
        return false;
    const Peak& largest = std::ranges::max(found.Unexplained, {}, &Peak::Area);
    if (largest.Height < StrongPeak * evidence.TallestPeak)
        return false;
    const double rest = AreaOf(evidence.Peaks) - largest.Area();
    return rest > 0 && (AreaOf(found.Unexplained) - largest.Area()) / rest <= FallbackLeft;
}

// Whether the phases that `found` believes leave more of the pattern's peaks than they explain, as a card of a smaller
// cell or a higher symmetry does that meets only the strong lines of a phase whose cell lies beyond its card's.
bool LeavesMostPeaks(const Analysis& found, const Evidence& evidence)
{
    return 2 * found.Unexplained.size() > evidence.Peaks.size();
}

double BelievedOdds(const Analysis& found)
{
    double odds = 0;
    for (const Verdict& verdict : found.Verdicts)
        odds += verdict.Believed ? verdict.LogOdds : 0;
    return odds;
}

// What a wider search must add to the odds of the phases that `found` believes to stand in its place: the freedom of
// a cell that `found` fitted within the strain of one specimen against another. A phase that `found` took at a solid
// solution's cell already had that freedom, and buys nothing more for it.
double FreedomOfCells(const Analysis& found, const Options& options)
{
    const double most = Tolerances(options).MostStrain;
    const auto atOwnCell = [&](const Verdict& verdict) {
        return verdict.Believed && std::abs(verdict.Fit.Place.Strain) <= most;
    };
    return SureOdds *
           static_cast<double>(std::max<std::ptrdiff_t>(std::ranges::count_if(found.Verdicts, atOwnCell), 1));
}

bool IsStrainedToBound(const Analysis& found, const Options& options)
{
    const double bound = StrainBound * Tolerances(options).MostStrain;
    return std::ranges::any_of(found.Verdicts, [&](const Verdict& verdict) {
        return verdict.Believed && std::abs(verdict.Fit.Place.Strain) >= bound;
    });
}

// What a filter leaves of the tube's K-beta puts a faint twin of each strong peak at a lower angle; unfiltered, K-beta
// has a fifth of the peak's area. Tungsten from the filament that has settled on the anode does so too, at its
// L-alpha-1, with a few per cent. A phase whose peaks are, but for what the noise may give, twins of far stronger ones
// of the pattern is no phase of the specimen: the lines of one that is there make peaks of their own too.
constexpr double MostTwinShare = 0.25; // of the area of the peak that makes the twin
constexpr double MadeShare = 0.5;      // of a peak's area, from which a phase makes it
constexpr double OwnShare = 0.1; // of the area of the peaks that it makes, beyond the twins, that the noise may give
constexpr double TungstenLAlpha = 1.47642; // Å

// Also where the peak that would make it lies at or beyond the end of the pattern, which cannot then say otherwise.
bool IsTwin(const Peak& twin, const Evidence& evidence, double wavelength)
{
    const double source = BraggAngle(BraggSpacing(twin.TwoTheta, wavelength), evidence.Wavelength);
    return source > evidence.Ceiling.End() - twin.Width || std::ranges::any_of(evidence.Peaks, [&](const Peak& peak) {
               return twin.Area() <= MostTwinShare * peak.Area() &&
                      std::abs(peak.TwoTheta - source) <= std::max(twin.Width, peak.Width) / 2;
           });
}

// Whether most of the tallest peaks whose twins would lie in the range have one: a tube's tungsten gives every line
// its twin, and a pattern whose tallest peaks have none shows no tungsten, however its fainter peaks fall.
constexpr std::size_t TallestTwinned = 5;
bool ShowsTwins(const Evidence& evidence, double wavelength)
{
    const auto twinOf = [&](const Peak& peak) {
        return BraggAngle(BraggSpacing(peak.TwoTheta, evidence.Wavelength), wavelength);
    };
    std::vector<const Peak*> tallest;
    for (const Peak& peak : evidence.Peaks) {
        if (twinOf(peak) > evidence.Ceiling.Start + peak.Width)
            tallest.push_back(&peak);
    }
    std::ranges::sort(tallest, std::greater{}, [](const Peak* peak) { return peak->Area(); });
    tallest.resize(std::min(tallest.size(), TallestTwinned));
    const auto twinned = std::ranges::count_if(tallest, [&](const Peak* source) {
        const double twin = twinOf(*source);
        return std::ranges::any_of(evidence.Peaks, [&](const Peak& peak) {
            return peak.Area() <= MostTwinShare * source->Area() &&
                   std::abs(peak.TwoTheta - twin) <= std::max(source->Width, peak.Width) / 2;
        });
    });
    return tallest.size() >= 3 && 2 * twinned > static_cast<std::ptrdiff_t>(tallest.size());
}

bool MakesOnlyTwins(const Verdict& verdict, const Evidence& evidence, double wavelength)
{
    double made = 0;
    double twins = 0;
    for (const Claim& claim : verdict.Fit.Claims) {
        const Peak& peak = evidence.Peaks[claim.Peak];
        if (claim.Area >= MadeShare * peak.Area()) {
            made += claim.Area;
            twins += IsTwin(peak, evidence, wavelength) ? claim.Area : 0;
        }
    }
    return made > 0 && made - twins < OwnShare * made;
}

struct Ranked {
    Hit Found;
    const Verdict* Source = nullptr;
};

// Added to the figure of merit of a phase that is larger than the user is after.
double AbundanceFom(double scale, Abundance sought)
{
    const double limit = sought == Abundance::Trace ? TraceScale : sought == Abundance::Minor ? MinorScale : 1;
    return scale > limit ? OversizeFom * std::log(scale / limit) : 0;
}

// Added to the figure of merit of a look-alike, which may fit well and still be the worse explanation. One that is
// sure to be worse never counts as sure, however good its own odds; but it stays well within the usual cutoff.
// A search for a single phase is one for its likenesses too, and is more lenient.
double HandicapFom(double handicap, const Options& options)
{
    const double weight = options.SinglePhase ? SureFom / 2 : SureFom;
    return weight * std::log1p(handicap / 2) / std::log1p(SureOdds / 2);
}

Hit HitOf(const Verdict& verdict, const Evidence& evidence, const Options& options)
{
    const PhaseFit& fit = verdict.Fit;
    const double scale = std::min(fit.Height / evidence.TallestPeak, 1.0);
    const double fom = verdict.Standing.FomFactor * (CalcFom(verdict.LogOdds) + HandicapFom(verdict.Handicap, options) +
                                                     AbundanceFom(scale, options.Sought));
    return {verdict.Index,
            std::clamp(static_cast<int>(std::ceil(fom)), BestFom, WorstFom),
            fit.Shift.Offset,
            fit.Shift.Ratio,
            scale,
            fit.MatchedLines,
            0,
            verdict.Believed};
}

bool IsWanted(const Ranked& hit, const Options& options)
{
    const PhaseFit& fit = hit.Source->Fit;
    return hit.Found.Fom <= options.FomCutoff && fit.MatchesFocus && fit.MatchedLines >= options.MinMatchLines &&
           (!options.StrongestLineInFocus || options.InFocus(fit.StrongestAngle));
}

bool Precedes(const Hit& a, const Hit& b)
{
    return std::tuple(!a.Believed, a.Fom, a.Card) < std::tuple(!b.Believed, b.Fom, b.Card);
}

// Each group begins with its best hit.
std::vector<std::vector<Ranked>> Grouped(const std::vector<Ranked>& hits, const Evidence& evidence,
                                         const Options& options)
{
    std::vector<std::vector<Ranked>> groups;
    for (const Ranked& hit : hits) {
        const auto group = std::ranges::find_if(groups, [&](const std::vector<Ranked>& members) {
            const Verdict& leader = *members.front().Source;
            return !hit.Found.Believed &&
                   (hit.Source->Rival == leader.Index || Similarity(leader.Fit, hit.Source->Fit, evidence) > Isotypic);
        });
        if (group == groups.end()) {
            groups.push_back({hit});
            continue;
        }
        const bool isDuplicate = std::ranges::any_of(
            *group, [&](const Ranked& member) { return member.Source->Standing.IsNamesake(hit.Source->Standing); });
        if (isDuplicate ? !options.ExcludeDuplicates : !options.ExcludeIsotypes)
            group->push_back(hit);
    }
    return groups;
}

// The later members of a group wait longer for a place, so that isotypes cannot crowd out a minor phase.
std::vector<Hit> Listed(const std::vector<std::vector<Ranked>>& groups, int most)
{
    std::vector<Hit> hits;
    int lastGroup = 0;
    std::vector<int> numbers;
    for (const std::vector<Ranked>& group : groups)
        numbers.push_back(group.size() > 1 ? ++lastGroup : 0);

    std::vector<std::pair<double, Hit>> queue;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (std::size_t rank = 0; rank < groups[i].size(); ++rank) {
            Hit hit = groups[i][rank].Found;
            hit.Group = numbers[i];
            queue.emplace_back(hit.Believed ? 0.0 : hit.Fom * std::sqrt(rank + 1.0), hit);
        }
    }
    std::ranges::stable_sort(queue, {}, &std::pair<double, Hit>::first);
    for (const auto& [turn, hit] : queue) {
        if (std::ssize(hits) < most)
            hits.push_back(hit);
    }
    SortHits(hits);
    return hits;
}

// The factor's odds are the pattern's, and speak for the phases that share it. A card that the search at the factor
// believes, and the first search did not, whose cell lies off the moved one by a strain of its own and which takes the
// peaks of phases that the first search believed, is in only by the others' odds: it must be surer by the factor's
// `charge` than those phases were; else they keep their cards and fits, and it is not believed. One that takes no
// believed phase's peaks adds a phase of its own strain, as a solid solution beside the others, and stays.
// `together` is at the pattern's own wavelength already, and `strain` is the factor.
void KeepWhatTheFactorDoesNotBearOut(Analysis& together, const Analysis& first, double strain, double charge)
{
    const auto in = [](auto& found, std::size_t index) {
        return std::ranges::find(found.Verdicts, index, &Verdict::Index);
    };
    const auto believedIn = [&](const Analysis& found, std::size_t index) {
        const auto verdict = in(found, index);
        return verdict != found.Verdicts.end() && verdict->Believed;
    };
    std::vector<Verdict> kept;
    for (Verdict& added : together.Verdicts) {
        if (!added.Believed || believedIn(first, added.Index))
            continue;
        std::vector<const Verdict*> displaced;
        for (const Verdict& was : first.Verdicts) {
            if (const auto now = in(together, was.Index);
                was.Believed && now != together.Verdicts.end() && !now->Believed && now->Rival == added.Index)
                displaced.push_back(&was);
        }
        if (displaced.empty())
            continue;
        double before = -std::numeric_limits<double>::infinity();
        for (const Verdict* was : displaced)
            before = std::max(before, was->LogOdds);
        const bool shares = std::abs(added.Fit.Place.Strain - strain) < CommonStrain;
        if (shares || added.LogOdds >= before + charge)
            continue;
        added.Believed = false;
        for (const Verdict* was : displaced)
            kept.push_back(*was);
    }
    for (const Verdict& was : kept) {
        Verdict& now = *in(together, was.Index);
        now = was;
    }
}

// A wavelength a little off, or a specimen measured warm, moves the lines of all its phases by one factor on d. Where
// the first search's likeliest phase fits only so strained, beside others, the pattern is searched again with every
// card's cell moved by that factor, each card keeping its own strain about it: a card of another compound whose cell
// lies where only the factor puts a phase then no longer takes that phase's place. The factor is one freedom for the
// whole pattern, and the search stands where it makes the pattern surer by what the strain's prior charges for it and
// by strong odds besides, its phases explaining as much as before and the tallest peak. False where stopped.
bool TakeCommonStrain(Analysis& found, const Evidence& evidence, const CardSource& cards, const Options& options,
                      const Progress& progress)
{
    if (std::ranges::count_if(found.Verdicts, &Verdict::Believed) < 2)
        return true;
    const Verdict& likeliest = *std::ranges::max_element(found.Verdicts, {}, [](const Verdict& verdict) {
        return verdict.Believed ? verdict.LogOdds : -std::numeric_limits<double>::infinity();
    });
    const double strain = likeliest.Fit.Place.Strain;
    if (std::abs(strain) < CommonStrain)
        return true;
    Evidence moved = evidence;
    moved.Wavelength = evidence.Wavelength / std::exp(strain);
    auto together = AnalyseMixture(moved, cards, options, progress);
    if (!together)
        return false;
    const double charge = Tolerances(options).Strain.Surprise(strain) + CommonStrainOdds;
    if (BelievedOdds(*together) >= BelievedOdds(found) + charge && !LeavesTallest(*together, evidence) &&
        UnexplainedShare(*together, evidence) <= std::max(UnexplainedShare(found, evidence), FallbackLeft)) {
        for (Verdict& verdict : together->Verdicts) {
            verdict.Fit.Place.Strain += strain;
            verdict.Fit.Shift.Ratio *= std::exp(strain);
        }
        KeepWhatTheFactorDoesNotBearOut(*together, found, strain, charge);
        found = std::move(*together);
    }
    return true;
}

// `beta` is the wavelength of K-beta; 0 when unknown.
std::optional<Result> Search(const Evidence& evidence, double beta, const CardSource& cards, const Options& options,
                             const Progress& progress)
{
    // The gauge goes on from where the first search left it.
    double reached = 0;
    double shown = 0;
    const Progress first = [&](double share) {
        reached = shown = share;
        return !progress || progress(share);
    };
    auto analysis = AnalyseMixture(evidence, cards, options, first);
    if (!analysis)
        return std::nullopt;
    const auto leavesTallest = [&](const Analysis& found) { return LeavesTallest(found, evidence); };
    const bool tallestLeft = leavesTallest(*analysis);
    bool replaced = false;
    if (options.RatioRange == 0 &&
        (tallestLeft || IsStrainedToBound(*analysis, options) || UnexplainedShare(*analysis, evidence) > FallbackLeft ||
         LeavesMostPeaks(*analysis, evidence))) {
        Options wider = options;
        wider.RatioRange = FallbackRange;
        const Progress second = [&](double share) {
            shown = reached + (1 - reached) * share;
            return !progress || progress(shown);
        };
        auto again = AnalyseMixture(evidence, cards, wider, second);
        if (!again)
            return std::nullopt;
        // Where it leaves the tallest peak as well, only its odds can say that it does better.
        const bool surer = BelievedOdds(*again) >= BelievedOdds(*analysis) + FreedomOfCells(*analysis, options);
        if ((!leavesTallest(*again) && UnexplainedShare(*again, evidence) <= FallbackLeft && (tallestLeft || surer)) ||
            (LeavesOnlyOnePeak(*again, evidence) && surer)) {
            analysis = std::move(again);
            replaced = true;
        }
    }

    if (options.RatioRange == 0 && !replaced) {
        const double from = shown;
        const Progress third = [&](double share) { return !progress || progress(from + (1 - from) * share); };
        if (!TakeCommonStrain(*analysis, evidence, cards, options, third))
            return std::nullopt;
    }

    // Twins lie at lower angles only where their line is shorter than the pattern's own.
    const auto believeNoTwins = [&](double twin) {
        for (Verdict& verdict : analysis->Verdicts)
            verdict.Believed = verdict.Believed && !MakesOnlyTwins(verdict, evidence, twin);
    };
    if (beta > 0 && beta < evidence.Wavelength)
        believeNoTwins(beta);
    if (TungstenLAlpha < evidence.Wavelength && ShowsTwins(evidence, TungstenLAlpha))
        believeNoTwins(TungstenLAlpha);

    std::vector<Ranked> hits;
    for (const Verdict& verdict : analysis->Verdicts) {
        if (const Ranked hit{HitOf(verdict, evidence, options), &verdict}; IsWanted(hit, options))
            hits.push_back(hit);
    }
    std::ranges::sort(hits, Precedes, &Ranked::Found);
    Result result{Listed(Grouped(hits, evidence, options), options.MaxHits), analysis->Unexplained,
                  evidence.Peaks.size()};
    // A search that lists nothing says how near it came.
    const auto nearest = std::ranges::max_element(analysis->Verdicts, {}, [](const Verdict& verdict) {
        return verdict.Fit.Area > 0 ? verdict.LogOdds : -std::numeric_limits<double>::infinity();
    });
    if (result.Hits.empty() && nearest != analysis->Verdicts.end() && nearest->Fit.Area > 0) {
        result.Nearest = HitOf(*nearest, evidence, options);
        result.NearestShare = std::min(nearest->Fit.Area / AreaOf(evidence.Peaks), 1.0);
        result.NearestExplainsAll = result.NearestShare >= 1 - FallbackLeft;
    }
    return result;
}

} // namespace

std::optional<Result> FullSM(const Pattern& pattern, const CardSource& cards, const Options& options,
                             const Progress& progress)
{
    return Search(EvidenceOfPattern(pattern, options), pattern.WavelengthBeta, cards, options, progress);
}

std::optional<Result> LineSM(std::span<const Peak> peaks, AngleRange range, double wavelength, const CardSource& cards,
                             const Options& options, const Progress& progress)
{
    return Search(EvidenceOfPeaks({peaks.begin(), peaks.end()}, range, wavelength), 0, cards, options, progress);
}

int CalcFom(double logOdds)
{
    constexpr double ChanceOdds = -4, ChanceFom = 500;
    double fom = 0;
    if (logOdds >= SureOdds)
        fom = SureFom * SureOdds / logOdds;
    else if (logOdds >= ChanceOdds)
        fom = SureFom * std::pow(ChanceFom / SureFom, (SureOdds - logOdds) / (SureOdds - ChanceOdds));
    else
        fom = WorstFom - (WorstFom - ChanceFom) * std::exp((logOdds - ChanceOdds) / 8);
    return std::clamp(static_cast<int>(std::lround(fom)), BestFom, WorstFom);
}

void SortHits(std::span<Hit> hits)
{
    std::ranges::sort(hits, Precedes);
}

} // namespace kelo::Sm
