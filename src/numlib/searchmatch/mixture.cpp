#include "numlib/searchmatch/mixture.h"

#include "numlib/parallel.h"
#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/isotypes.h"
#include "numlib/searchmatch/reflections.h"
#include "numlib/searchmatch/screening.h"
#include "numlib/searchmatch/tolerances.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace kelo::Sm {
namespace {

constexpr int LeadsPerRound = 200;
constexpr std::size_t Leaders = 24; // the trials that are worth a second and a third fit
constexpr std::size_t FitsPerBatch = 12;
constexpr int MostRounds = 16;

// All odds are natural logarithms.
constexpr double NoOdds = -1e9;
constexpr double OrdinaryOdds = -7.5; // that a common phase taken at random is in the specimen
constexpr double Belief = 3;          // from which a phase joins the mixture
constexpr double Doubt = 1;           // below which it leaves again
constexpr double FaintCost = 1.5;     // per unit of ln area below FaintShare, unless traces are sought
constexpr double FaintShare = 0.08;
constexpr double Unmatched = 0.5; // the openness from which a peak is one that the phases leave unexplained
constexpr double MostLeft = 0.5; // of the area of those peaks, and of its own, that a phase explains to be no faint one
constexpr double NearlyAllLeft = 0.9;  // of the area of those peaks that a phase explains, wherever its own area lies
constexpr int FewestOwnLines = 4;      // peaks that such a phase makes
constexpr double Completeness = 12;    // for explaining all the area: specimens seldom consist of unknown phases
constexpr double ExcessLineCost = 0.3; // for each line that should show and does not

constexpr double Likeness = 0.6;     // the similarity from which one phase may stand for another
constexpr double Twin = 0.9;         // the similarity from which two phases cannot be told to be both present
constexpr double OffsetDrift = 0.01; // degrees between the phases of one specimen
// Odds of 20 to 1 are strong evidence: below them, two cards that explain the same peaks are not told apart.
constexpr double Indistinct = 3;
// Between isotypes whose intensities differ as other atoms on the sites make them differ, odds of 10 to 1 are strong
// evidence of which the pattern bears out: the two fits share the peaks, their places and errors, and the tempering of
// each has shrunk what their intensities say line by line already.
constexpr double OtherAtomsOdds = 2.3; // ln of 10
// Where the lines' places and intensities agree better with the rarer card too, odds of 5 to 1 are: the lead then is
// what the lines say. The lead also holds what each fit pays for its cell, and a card whose cell lies nearer the
// specimen's leads on that alone though its lines agree worse; such a lead needs the odds above.
constexpr double AgreedOtherAtomsOdds = 1.6; // ln of 5
// A specimen's cell may lie further from its card's than one measurement of a compound from another, as that of a
// solid solution or of a compound off its stoichiometry does; an isotype whose cell lies nearer then fits better at its
// own cell. Where the user set no range, the cards that may stand for a member are weighed at such cells too, with the
// odds that a specimen is one of these: those of its end members lie up to a couple of per cent from its cell. A phase
// sought as a solid solution among the peaks that the others leave is a new one, which a chance card finds the more
// easily the further it may stretch: it stays within a narrower reach, that of a card's own compound off its
// stoichiometry.
constexpr double NearSolution = 0.02;
constexpr double NewSolution = 0.015;
constexpr double NearSolutionOdds = -2.3; // ln of one in ten
// Of each edge, between isotypes whose intensities are compared: each card may lie as far as the strain reaches on
// either side of the specimen's cell, and one fitted at a solid solution's cell as far as that reaches.
constexpr double SpecimenReach = 0.005;
// The share of the differences between two cards' intensities from which they are those of other atoms on the sites
// rather than those of two measurements of one compound.
constexpr double OtherAtomsShare = 0.5;
constexpr int WeighingRounds = 3;    // the choice between look-alikes need not be transitive
constexpr double EdgeOfStrain = 0.8; // of the most strain of one specimen against another

// More cards offer more chance matches, though not in proportion: large databases hold the same phases many times.
double BaseOdds(std::size_t cards)
{
    constexpr double OrdinaryCount = 10000;
    return OrdinaryOdds - std::log(std::max(static_cast<double>(cards) / OrdinaryCount, 1.0)) / 2;
}

struct Candidate {
    std::size_t Index = 0;
    CardStanding Standing;
    Reflections Lines;
    std::array<float, 6> Cell{};
    std::vector<CardLine> CardLines;
    PhaseFit Fit{}; // as a member of the mixture, or else its best ever
    double LogOdds = NoOdds;
    bool Dismissed = false; // it has been a member, and is not taken again
    bool Solution = false;  // its fit is that of a cell as far off as a solid solution's
};

struct Trial {
    Candidate* Who = nullptr;
    Placement Start;
    PhaseFit Fit{};
    double LogOdds = NoOdds;
    bool Solution = false;

    void Adopt() const
    {
        Who->Fit = Fit;
        Who->LogOdds = LogOdds;
        Who->Solution = Solution;
    }
};

struct Stopped {};

// Forward selection with exchange: add the likeliest phase and search again in what is left, until nothing is likely
// enough; then let each member defend its place against its look-alikes, now that the others are known.
class Mixture {
public:
    Mixture(const Evidence& evidence, const CardSource& cards, const Options& options, const Progress& progress)
        : m_evidence(evidence), m_cards(cards), m_options(options), m_progress(progress), m_crowding(evidence),
          m_baseOdds(BaseOdds(cards.Count())), m_solution(options)
    {
        m_solution.RatioRange = NearSolution;
    }

    Analysis Analyse()
    {
        const int rounds = m_options.SinglePhase ? 1 : MostRounds;
        for (; m_round < rounds && (AddPhase() || Reconsider()); ++m_round)
            RefitMembers();
        for (; m_round < rounds && AddSolution(); ++m_round)
            RefitMembers();
        for (Candidate*& member : m_members)
            Challenge(member);
        RefitMembers();
        return {Verdicts(), Unexplained()};
    }

private:
    // The number of rounds is not known beforehand, so each takes a share of what is left of the gauge.
    bool Proceed(double shareOfRound) const
    {
        return !m_progress || m_progress(1 - std::pow(0.7, m_round + shareOfRound));
    }

    // Each fit has leant on the others' offset, so all together are no surer of it than the surest.
    template <class Value, class Variance>
    std::optional<Prior> CommonOffset(const Candidate* absent, Value value, Variance varianceOf) const
    {
        double weights = 0;
        double offsets = 0;
        double variance = 1;
        for (const Candidate* member : m_members) {
            if (member == absent)
                continue;
            const double weight = member->Fit.Area / (varianceOf(member->Fit) + Square(OffsetDrift));
            weights += weight;
            offsets += weight * std::invoke(value, member->Fit.Place);
            variance = std::min(variance, varianceOf(member->Fit));
        }
        return weights > 0 ? std::optional(Prior{offsets / weights, std::sqrt(variance + Square(OffsetDrift))})
                           : std::nullopt;
    }

    Explanation Without(const Candidate* absent) const
    {
        std::vector<Claim> claims;
        for (const Candidate* member : m_members) {
            if (member != absent)
                claims.insert(claims.end(), member->Fit.Claims.begin(), member->Fit.Claims.end());
        }
        return {m_evidence, m_crowding, claims,
                CommonOffset(absent, &Placement::Offset, [](const PhaseFit& fit) { return fit.OffsetVariance; }),
                CommonOffset(absent, &Placement::Zero, [](const PhaseFit& fit) { return fit.ZeroVariance; })};
    }

    double LogOdds(const Candidate& who, const PhaseFit& fit, const Explanation& others) const
    {
        if (fit.MatchedLines < std::max(m_options.MinMatchLines, 1))
            return NoOdds;
        const double faintness = m_options.Sought == Abundance::Trace || ExplainsMostLeft(fit, others)
                                     ? 0
                                     : std::max(std::log(FaintShare * others.TotalArea() / fit.Area), 0.0);
        return m_baseOdds + who.Standing.Prior - FaintCost * faintness + fit.Evidence +
               Completeness * fit.NewArea / others.TotalArea() -
               (m_options.DemoteExcessLines ? ExcessLineCost * fit.MissingLines : 0);
    }

    // Whether the fit explains most of the area of the peaks that the others leave, and those make most of what it
    // explains. A faint phase is most often a chance card that meets a few small peaks, and pays for it; but where the
    // phases found leave peaks, another phase made them, and one whose lines explain most of them is what the pattern
    // asks for however faint it is beside the others. A chance card among the many peaks that a missing phase leaves
    // meets only some of them, and one whose lines lie mostly on the others' peaks explains little that they do not.
    // Two or three lines that no card has, as an impurity's strongest lines or spurious peaks make them, a chance card
    // of few lines meets as well as a phase would, so such a phase makes at least four peaks. A phase of a few per cent
    // whose strongest lines lie under or beside the others' peaks explains most of its own area where they explain it
    // too; where it explains nearly all that they leave, it is still what the pattern asks for. Nine tenths was judged
    // on the measured patterns, their variations and the generated sets together; four fifths let a chance card in
    // where the database lacks the phase.
    bool ExplainsMostLeft(const PhaseFit& fit, const Explanation& others) const
    {
        double left = 0;
        for (std::size_t i = 0; i < m_evidence.Peaks.size(); ++i)
            left += others[i].Openness > Unmatched ? m_evidence.Peaks[i].Area() : 0;
        double explained = 0;
        double claimed = 0;
        for (const Claim& claim : fit.Claims) {
            const double area = std::min(claim.Area, m_evidence.Peaks[claim.Peak].Area());
            claimed += area;
            explained += others[claim.Peak].Openness > Unmatched ? area : 0;
        }
        return fit.MatchedLines >= FewestOwnLines && left > 0 && explained > MostLeft * left &&
               (explained > MostLeft * claimed || explained > NearlyAllLeft * left);
    }

    // Keeps each trial's better fit, and puts the likeliest first.
    void Fit(std::span<Trial> trials, Capture capture, const Explanation& others, bool solution = false) const
    {
        const Options& options = solution ? m_solution : m_options;
        const double cost = solution ? NearSolutionOdds : 0;
        const auto fitBatch = [&](Batch batch) {
            for (Trial& trial : trials.subspan(batch.First, batch.End - batch.First)) {
                PhaseFit fit = MatchHit(trial.Who->Lines, trial.Start, capture, m_evidence, others, options);
                if (const double odds = LogOdds(*trial.Who, fit, others) + cost; odds > trial.LogOdds)
                    trial = {trial.Who, fit.Place, std::move(fit), odds, solution};
            }
        };
        if (!InParallel(trials.size(), FitsPerBatch, m_options.Threads, fitBatch,
                        [this](double) { return Proceed(1); }))
            throw Stopped{};
        std::ranges::stable_sort(trials, std::greater{}, &Trial::LogOdds);
    }

    // A fit can end on a foothill, so the leaders go on from where they are.
    void Run(std::span<Trial> trials, const Explanation& others, bool solution = false) const
    {
        Fit(trials, Capture::Near, others, solution);
        const auto leaders = trials.first(std::min(trials.size(), Leaders));
        Fit(leaders, Capture::Far, others, solution);
        Fit(leaders, Capture::Near, others, solution);
    }

    bool WeighsSolutions() const { return m_options.RatioRange == 0; }

    // How far the cell of one specimen of a compound may lie from another's.
    double MostSpecimenStrain() const { return Tolerances(m_options).MostStrain; }

    // Whether a card so placed lies further from its own cell than that, as a solid solution's may; the cards within it
    // are weighed at their own cells.
    bool IsBeyondStrain(const Placement& place) const { return std::abs(place.Strain) > MostSpecimenStrain(); }

    // Whether a card so placed lies as near its own cell as a phase new to the specimen may as a solid solution.
    static bool IsWithinNewSolution(const Placement& place)
    {
        return std::abs(place.Strain) <= std::log1p(NewSolution);
    }

    Candidate& CandidateFor(std::size_t index)
    {
        if (const auto known = m_candidates.find(index); known != m_candidates.end())
            return known->second;
        const Card card = m_cards.Read(index);
        return m_candidates[index] = {index, card.Standing, ReflectionsOf(card), card.Cell, card.Lines};
    }

    bool IsMember(const Candidate* who) const { return std::ranges::find(m_members, who) != m_members.end(); }

    // Whether the two fits explain the same peaks so alike that the pattern cannot say that both phases are there.
    bool AreTwins(const Candidate& a, const PhaseFit& fitA, const Candidate& b, const PhaseFit& fitB) const
    {
        const double limit = a.Standing.IsSameCompound(b.Standing) ? Likeness : Twin;
        return Similarity(fitA, fitB, m_evidence) > limit;
    }

    // Whether `who` cannot be let in beside the member, as their fits stand.
    bool CannotJoin(const Candidate& member, const Candidate& who) const
    {
        return AreTwins(member, member.Fit, who, who.Fit) ||
               (AlikeCells(member.Cell, who.Cell) && Similarity(member.Fit, who.Fit, m_evidence) > Likeness);
    }

    bool HasTwin(const Trial& trial, const Candidate* absent) const
    {
        return std::ranges::any_of(m_members, [&](const Candidate* member) {
            return member != absent && AreTwins(*member, member->Fit, *trial.Who, trial.Fit);
        });
    }

    std::vector<Lead> Leads(const Explanation& explanation, const Options& options, double beyondStrain = 0) const
    {
        const auto wanted = static_cast<std::size_t>(std::max(LeadsPerRound, 2 * m_options.MaxHits));
        auto leads = Screen(
            m_cards, wanted, m_evidence, explanation, options, [this](double share) { return Proceed(share); },
            beyondStrain);
        if (!leads)
            throw Stopped{};
        return std::move(*leads);
    }

    std::vector<Trial> Screened(const Explanation& explanation, const Options& options)
    {
        const std::vector<Lead> leads = Leads(explanation, options);
        std::vector<Trial> trials;
        for (const Lead& lead : leads) {
            if (Candidate& who = CandidateFor(lead.Card); !IsMember(&who)) {
                trials.push_back({&who, lead.Place});
                if (who.Lines.LayerSpacing > 0)
                    AddLayerStarts(who, lead.Place, explanation, trials);
            }
        }
        // A phase that the pattern has borne out stays in the running, wherever the screening ranks it now.
        std::vector<const Candidate*> screened;
        for (const Trial& trial : trials)
            screened.push_back(trial.Who);
        std::ranges::sort(screened);
        for (auto& [index, who] : m_candidates) {
            if (!IsMember(&who) && !who.Dismissed && who.LogOdds > Belief &&
                !std::ranges::binary_search(screened, &who))
                trials.push_back({&who, who.Fit.Place});
        }
        return trials;
    }

    // Swelling layers may have any spacing, so their first order is tried on each open peak where it could lie.
    void AddLayerStarts(Candidate& who, const Placement& place, const Explanation& explanation,
                        std::vector<Trial>& trials) const
    {
        const double spacing = who.Lines.LayerSpacing * std::exp(place.Strain);
        // The fit soon takes the offset that the members share, which moves the order too; were it begun a good part
        // of its breadth off the peak, its weak higher orders on the sharp peaks of other phases would hold it there.
        const double offset = explanation.Offset() ? explanation.Offset()->Mean : place.Offset;
        const double zero = explanation.Zero() ? explanation.Zero()->Mean : place.Zero;
        for (std::size_t i = 0; i < m_evidence.Peaks.size(); ++i) {
            const double peak = m_evidence.Peaks[i].TwoTheta;
            const double cosine = std::cos(peak * ThetaPerDegree);
            const double d = BraggSpacing(peak - offset * cosine - zero * (1 - cosine), m_evidence.Wavelength);
            if (explanation[i].Openness >= OpenPeak && IsLayerSpacing(d)) {
                Placement start = place;
                start.Layer = std::log(d / spacing);
                trials.push_back({&who, start});
            }
        }
    }

    bool AddPhase()
    {
        const Explanation explanation = Without(nullptr);
        m_lastRound = Screened(explanation, m_options);
        return Join(m_lastRound, explanation, false);
    }

    // A phase whose cell lies further from its card's than one specimen's from another's, as a solid solution's may, is
    // sought among the peaks that the others leave, at the odds that a specimen is one: its lines lie apart from
    // theirs, so it leaves as many peaks as it must match. Where they leave the tallest peak, the search as a whole is
    // made again with such cells.
    bool AddSolution()
    {
        const std::vector<Peak> left = Unexplained();
        if (!WeighsSolutions() || m_members.empty() || std::ssize(left) < std::max(m_options.MinMatchLines, 1) ||
            std::ranges::any_of(left, [&](const Peak& peak) { return peak.Height >= m_evidence.TallestPeak; }))
            return false;
        const Explanation explanation = Without(nullptr);
        std::vector<Trial> trials = Screened(explanation, m_solution);
        std::erase_if(trials, [this](const Trial& trial) {
            return !IsBeyondStrain(trial.Start) || !IsWithinNewSolution(trial.Start);
        });
        return Join(trials, explanation, true);
    }

    // Lets the likeliest of the trials join, where it is likely enough. A solid solution's trial whose fit went beyond
    // the reach of a new phase neither joins nor leaves the card its fit and odds, from which the rounds after it
    // would start.
    bool Join(std::span<Trial> trials, const Explanation& explanation, bool solution)
    {
        Run(trials, explanation, solution);
        const auto inReach = [solution](const Trial& trial) {
            return !solution || IsWithinNewSolution(trial.Fit.Place);
        };
        for (const Trial& trial : trials) {
            if (trial.LogOdds > trial.Who->LogOdds && inReach(trial))
                trial.Adopt();
        }

        const auto best = std::ranges::find_if(trials, [&](const Trial& trial) {
            return inReach(trial) && !trial.Who->Dismissed && !HasTwin(trial, nullptr);
        });
        if (best == trials.end() || best->LogOdds < Belief)
            return false;
        best->Adopt();
        m_members.push_back(best->Who);
        return true;
    }

    // A phase that the pattern bore out may have lost its peaks to one that joined before it, fitted while it was not
    // there. It is let in on trial: the members are fitted beside it and it beside them, and it stays when it is then
    // likely enough and has made no member redundant; no member may be its twin, nor resemble it with a cell alike,
    // as the cards of a solid solution do. A phase whose lines all lie on those of another of a different cell, as
    // those of a cell lie on those of a cell twice as large, resembles that one too, and loses its peaks to it where
    // the other's further lines make it the likelier to join first: the trial of such a look-alike is worth it only
    // where it explained more of the pattern on its own than the member does beside the others.
    bool Reconsider()
    {
        std::vector<Candidate*> waiting;
        for (auto& [index, who] : m_candidates) {
            if (!IsMember(&who) && !who.Dismissed && who.LogOdds > Belief)
                waiting.push_back(&who);
        }
        std::ranges::stable_sort(waiting, std::greater{}, &Candidate::LogOdds);
        for (Candidate* who : waiting) {
            if (std::ranges::any_of(m_reconsidered, [&](const Candidate* tried) { return tried == who; }))
                continue;
            m_reconsidered.push_back(who);
            if (std::ranges::any_of(m_members, [&](const Candidate* member) {
                    return CannotJoin(*member, *who) || (Similarity(member->Fit, who->Fit, m_evidence) > Likeness &&
                                                         who->Fit.NewArea <= member->Fit.NewArea);
                }))
                continue;
            std::vector<Candidate> before;
            for (const Candidate* member : m_members)
                before.push_back(*member);
            const Candidate self = *who;
            m_members.push_back(who);
            const std::size_t count = m_members.size();
            RefitMembers();
            const bool standsAlone = std::ranges::none_of(
                m_members, [&](const Candidate* member) { return member != who && CannotJoin(*member, *who); });
            if (m_members.size() == count && who->LogOdds >= Belief && standsAlone)
                return true;
            // Not borne out: all is as it was.
            m_members.clear();
            for (const Candidate& member : before) {
                Candidate& restored = m_candidates.at(member.Index);
                restored = member;
                m_members.push_back(&restored);
            }
            *who = self;
        }
        return false;
    }

    // Fits each member beside the others, and lets go of those that they have made redundant.
    void RefitMembers()
    {
        for (auto member = m_members.begin(); member != m_members.end();) {
            Trial trial{*member, (*member)->Fit.Place};
            Run({&trial, 1}, Without(*member), (*member)->Solution);
            trial.Adopt();
            (*member)->Dismissed = trial.LogOdds < Doubt;
            member = (*member)->Dismissed ? m_members.erase(member) : member + 1;
        }
    }

    // Gives a member's place to the likeliest of the candidates that resemble it.
    void Challenge(Candidate*& place)
    {
        Candidate* const holder = place;
        std::vector<Trial> trials{{holder, holder->Fit.Place}};
        for (auto& [index, who] : m_candidates) {
            if (!IsMember(&who) && who.LogOdds > OrdinaryOdds &&
                Similarity(who.Fit, holder->Fit, m_evidence) > Likeness)
                trials.push_back({&who, who.Fit.Place});
        }
        const Explanation others = Without(holder);
        Run(trials, others);
        std::vector<Trial> likelierAsSolutions;
        if (WeighsSolutions())
            likelierAsSolutions = WeighSolutions(trials, holder, others);
        const auto eligible = [&](const Trial& trial) { return trial.Who == holder || !HasTwin(trial, holder); };
        // Each card of a compound is a measurement of it, so a compound that several cards bear out is the likelier.
        // It speaks through the cards that fit as well as its best: one that the pattern bears out far less, as one of
        // another modification, cannot take its place where the best may not.
        std::map<std::uint64_t, double> compounds;
        std::map<std::uint64_t, double> bestOfCompounds;
        for (const Trial& trial : trials) {
            if (trial.Who->Standing.Compound != 0 && eligible(trial) && trial.LogOdds > NoOdds) {
                compounds[trial.Who->Standing.Compound] += std::exp(trial.LogOdds - trials.front().LogOdds);
                const auto [best, added] = bestOfCompounds.try_emplace(trial.Who->Standing.Compound, trial.LogOdds);
                best->second = std::max(best->second, trial.LogOdds);
            }
        }
        const auto oddsOf = [&](const Trial& trial) {
            const auto compound = compounds.find(trial.Who->Standing.Compound);
            return compound == compounds.end() || trial.LogOdds < bestOfCompounds.at(compound->first) - Indistinct
                       ? trial.LogOdds
                       : trials.front().LogOdds + std::log(compound->second);
        };
        // An isotype that the pattern's intensities tell from the card in hand by strong odds cannot take its place
        // on the odds of its compound's cards either, as it cannot on its standing: else a rarer card whose fit leads
        // a commoner compound's cards by more than their standings differ, and so is weighed before them, would give
        // way to their number, and one that leads them by less would not.
        // The cards are weighed one after another against the one in hand, so a card weighed before the one that
        // took the place last has not met it: the weighing goes round again until no card takes the place, and a
        // rarer card that the pattern bears out over the last by strong odds is not left behind for coming first.
        auto best = std::ranges::find_if(trials, eligible);
        for (int round = 0; round < WeighingRounds; ++round) {
            const auto held = best;
            for (auto trial = trials.begin(); trial != trials.end(); ++trial) {
                if (eligible(*trial) && trial->LogOdds > NoOdds &&
                    ((oddsOf(*trial) - oddsOf(*best) + IsotypeCorrection(*trial, *best) > 0 &&
                      !OutweighsStanding(*best, *trial)) ||
                     OutweighsStanding(*trial, *best)))
                    best = trial;
            }
            if (best == held)
                break;
        }
        best = FirstOfEqualCards(trials, CommonestOfEqualCards(trials, best, eligible), eligible);
        best->Adopt();
        place = best->Who;
        // A card that the pattern cannot tell from the one taken at a solid solution's cell, though it did not bear the
        // card out there strongly enough to take the place, stands beside it as that cell has it: as its own cell has
        // it, it would trail by far more than the pattern puts it behind.
        std::erase_if(likelierAsSolutions,
                      [&](const Trial& trial) { return trial.Who == place || !PatternBearsOutNoBetter(*best, trial); });
        trials.insert(trials.end(), likelierAsSolutions.begin(), likelierAsSolutions.end());
        m_challengers[place] = std::move(trials);
    }

    // Weighs the trials for a member's place at a solid solution's cells too, with the cards of the member's cell that
    // only such a cell lets in, and keeps a card's fit there where the pattern bears it out strongly over the member's.
    // Gives the fits at such cells that are likelier than their cards' trials and yet not kept: as stand-ins for the
    // member they say how near the pattern puts those cards.
    std::vector<Trial> WeighSolutions(std::vector<Trial>& trials, const Candidate* holder, const Explanation& others)
    {
        // Cards of the member's cell whose own cells lie further from the specimen's than a specimen's strain have not
        // been screened at such cells: they are, on the peaks that the others leave to the member, and fitted at such
        // cells only, as they cannot fit at their own.
        std::map<const Candidate*, Placement> solutionStarts;
        for (const Lead& lead : Leads(others, m_solution, MostSpecimenStrain())) {
            if (!IsBeyondStrain(lead.Place))
                continue;
            if (Candidate& who = CandidateFor(lead.Card);
                !IsMember(&who) && AlikeCells(holder->Cell, who.Cell, NearSolution) &&
                std::ranges::find(trials, &who, &Trial::Who) == trials.end()) {
                trials.push_back({&who, lead.Place});
                solutionStarts.emplace(&who, lead.Place);
            }
        }
        std::vector<Trial> solutions;
        for (const Trial& trial : trials) {
            const auto start = solutionStarts.find(trial.Who);
            solutions.push_back({trial.Who, start == solutionStarts.end() ? trial.Who->Fit.Place : start->second});
        }
        Run(solutions, others, true);
        const auto solutionOf = [&](const Trial& trial) {
            return *std::ranges::find(solutions, trial.Who, &Trial::Who);
        };
        // A card takes the place at such a cell only where the pattern bears it out strongly over the member, which its
        // own cell may not fit quite either: by their fits, and by what the intensities say between isotypes. A
        // commoner card's standing counts for it, as the member's counted for the member where the member is the
        // commoner; a rarer card's does not count against it, as the choice of the member has weighed it already.
        const auto own = std::ranges::find(trials, holder, &Trial::Who);
        if (const Trial solution = solutionOf(*own); solution.LogOdds > own->LogOdds)
            *own = solution;
        const Trial held = *own;
        std::vector<Trial> likelier;
        for (Trial& trial : trials) {
            const Trial solution = solutionOf(trial);
            const double commoner = std::max(0.0, solution.Who->Standing.Prior - held.Who->Standing.Prior);
            if (solution.LogOdds <= trial.LogOdds)
                continue;
            if (FitOdds(solution) - FitOdds(held) + commoner + IsotypeCorrection(solution, held) > Indistinct)
                trial = solution;
            else
                likelier.push_back(solution);
        }
        std::ranges::stable_sort(trials, std::greater{}, &Trial::LogOdds);
        return likelier;
    }

    // What the pattern says for a card, without what the database says of it.
    static double FitOdds(const Trial& trial) { return trial.LogOdds - trial.Who->Standing.Prior; }

    // Isotypes of other elements: their cards' cells lie no further apart than the two fits reach from the specimen's,
    // in one setting or another, and they explain the same peaks in the same proportions. The order of the axes of
    // `b`'s cell in which it is that of `a`; none for cards that are no isotypes.
    std::optional<Axes> IsotypeAxes(const Trial& a, const Trial& b) const
    {
        const auto reach = [](const Trial& trial) { return trial.Solution ? NearSolution : SpecimenReach; };
        if (a.Who->Standing.IsNamesake(b.Who->Standing) || Similarity(a.Fit, b.Fit, m_evidence) <= Twin)
            return std::nullopt;
        return AlikeAxes(a.Who->Cell, b.Who->Cell, reach(a) + reach(b));
    }

    // The share of the differences of the intensities of isotypes `a` and `b` that other atoms on the sites make, their
    // reflections paired in one setting of the cell; 0 for cards that are no isotypes.
    double SitesShare(const Trial& a, const Trial& b) const
    {
        const std::optional<Axes> axes = IsotypeAxes(a, b);
        if (!axes)
            return 0;
        return *axes == Axes{0, 1, 2} ? StructuredShare(a.Who->CardLines, b.Who->CardLines)
                                      : StructuredShare(a.Who->CardLines, InAxes(b.Who->CardLines, *axes));
    }

    // What to add to the odds of `a` over `b` where the two are isotypes. The evidence of each fit is tempered, since
    // the errors of a card's lines go together; but isotypes share their places and so those errors, and what tells
    // them apart is what their intensities say line by line beyond that: the difference of their agreements, tempered
    // on its own. Tempering the whole of each shrinks that difference by as much as the two share, and leaves the
    // choice to the class weighting, or between cards of one standing to a cell a little nearer the specimen's or to
    // the cost of a solid solution's cell, which the pattern then cannot outvote. That holds as far as the cards differ
    // as other atoms on the sites make them differ; where they differ at random, as two measurements of one compound
    // do, the pattern that agrees with one of them says which card is the better measurement, not which compound is
    // there.
    double IsotypeCorrection(const Trial& a, const Trial& b) const
    {
        const double share = SitesShare(a, b);
        if (share == 0)
            return 0;
        const double agreement = a.Fit.Agreement - b.Fit.Agreement;
        return share * (std::copysign(Tempered(std::abs(agreement)), agreement) -
                        (Tempered(a.Fit.Agreement) - Tempered(b.Fit.Agreement)));
    }

    // Cards of other compounds that explain the same peaks, and that the pattern cannot tell from the likeliest, are as
    // likely to be the phase: which of them speaks for it goes by what the database says of them, so that a rarer card
    // takes the place of a commoner one only on strong evidence, not as the noise or a zero error has it. Whether the
    // pattern tells them apart goes by their fits alone: the odds hold the standing already, and a rarer card that
    // leads them has overcome it, as one does that outweighs a commoner isotype of other atoms on its intensities.
    template <class Eligible>
    std::vector<Trial>::iterator CommonestOfEqualCards(std::vector<Trial>& trials, std::vector<Trial>::iterator leader,
                                                       const Eligible& eligible) const
    {
        auto first = leader;
        for (auto trial = trials.begin(); trial != trials.end(); ++trial) {
            if (trial->Who->Standing.Prior > first->Who->Standing.Prior && eligible(*trial) &&
                trial->LogOdds > NoOdds && PatternBearsOutNoBetter(*leader, *trial) &&
                !OutweighsStanding(*leader, *trial))
                first = trial;
        }
        return first;
    }

    // How much better the pattern bears out `leader` than `other`, a card that explains the same peaks, in ln odds;
    // below 0 where it bears out `other` better. Between isotypes, what their intensities say line by line counts too.
    double PatternsLead(const Trial& leader, const Trial& other) const
    {
        return FitOdds(leader) - FitOdds(other) + IsotypeCorrection(leader, other);
    }

    // Whether the pattern tells `a` from `b`, an isotype of other atoms, by strong odds: it then speaks for the phase
    // however much commoner `b` is, as a rarer card takes the place of a commoner one on strong evidence. The standing
    // weighs which compound is the likelier where the pattern cannot say; where the intensities differ as other atoms
    // on the sites make them differ and the pattern bears out one card's by odds of 10 to 1 or more, it has said. Cards
    // that differ as two measurements of one compound do are left to the standing, as the pattern's agreement with one
    // of them says which is the better measurement, not which compound is there. Where the agreement of the lines
    // themselves is `a`'s too, odds of 5 to 1 suffice. Whatever their intensities, the pattern has said too where it
    // bears out `a` by odds of 20 to 1 or more and `b` fits only at the edge of the strain.
    bool OutweighsStanding(const Trial& a, const Trial& b) const
    {
        const double lead = PatternsLead(a, b);
        const double strong = a.Fit.Agreement >= b.Fit.Agreement ? AgreedOtherAtomsOdds : OtherAtomsOdds;
        return (lead > strong && SitesShare(a, b) >= OtherAtomsShare) ||
               (lead > Indistinct && IsAtEdgeOfStrain(b) && !IsAtEdgeOfStrain(a));
    }

    // Whether a card fits only near the edge of what one specimen's strain against another reaches. The fit's odds
    // have paid for that strain as a specimen's usual spread would have it, and the standing of a commoner card buys
    // it back; the cell the pattern puts the card at is then a bound, not a place that it found. A card that fits
    // nearer its own cell and that the pattern bears out by strong odds over it is taken on its fit.
    bool IsAtEdgeOfStrain(const Trial& trial) const
    {
        return !trial.Solution && std::abs(trial.Fit.Place.Strain) >= EdgeOfStrain * MostSpecimenStrain();
    }

    // Whether the pattern cannot tell `other` from `leader`: it explains the same peaks, and the pattern does not bear
    // out `leader` by strong odds.
    bool PatternBearsOutNoBetter(const Trial& leader, const Trial& other) const
    {
        return PatternsLead(leader, other) <= Indistinct && Similarity(other.Fit, leader.Fit, m_evidence) > Twin;
    }

    // Cards of one name are measurements of one phase, in whatever setting; so are cards of one compound whose cells
    // are alike, or that give one pattern in cells of other edges. A card of the compound of another cell whose lines
    // split or add to the phase's, as a lower symmetry or an ordered superstructure has them, is another phase, which
    // speaks for itself by its fit.
    static bool IsMeasurementOf(const Candidate& card, const Candidate& phase)
    {
        const auto known = [](const std::array<float, 6>& cell) { return cell[0] > 0; };
        const bool namesake = card.Standing.Name != 0 && card.Standing.Name == phase.Standing.Name;
        return card.Standing.IsMeasurementOf(phase.Standing) &&
               (namesake || !known(card.Cell) || !known(phase.Cell) ||
                AlikeCells(card.Cell, phase.Cell, NearSolution) || GiveOnePattern(card.CardLines, phase.CardLines));
    }

    // Namesake cards whose fits the pattern cannot tell apart are measurements of one phase: which of them
    // speaks for it goes by what the database says of the cards, their standing and then their order, later entries
    // first, so that another measurement of the same powder keeps the same card. A card of the compound with an element
    // substituted in small part is one of another phase, which speaks for itself by its fit.
    template <class Eligible>
    std::vector<Trial>::iterator FirstOfEqualCards(std::vector<Trial>& trials, std::vector<Trial>::iterator leader,
                                                   const Eligible& eligible) const
    {
        const auto precedes = [](const Trial& a, const Trial& b) {
            return std::pair(a.Who->Standing.Prior, a.Who->Index) > std::pair(b.Who->Standing.Prior, b.Who->Index);
        };
        auto first = leader;
        for (auto trial = trials.begin(); trial != trials.end(); ++trial) {
            if (precedes(*trial, *first) && eligible(*trial) && IsMeasurementOf(*trial->Who, *leader->Who) &&
                FitOdds(*leader) - FitOdds(*trial) <= Indistinct &&
                Similarity(trial->Fit, leader->Fit, m_evidence) > Twin)
                first = trial;
        }
        return first;
    }

    // Each candidate in the role that suits it best: member, stand-in for a member, or addition to them all.
    std::vector<Verdict> Verdicts() const
    {
        std::map<std::size_t, Verdict> verdicts;
        for (const auto& [index, who] : m_candidates)
            verdicts[index] = {index, who.Standing, who.Fit, std::min(who.LogOdds, OrdinaryOdds)};
        // A card with swelling layers has had several starts in the last round, of which the best speaks for it.
        std::map<std::size_t, const Trial*> lastRound;
        for (const Trial& trial : m_lastRound) {
            const Trial*& best = lastRound[trial.Who->Index];
            if (trial.LogOdds > NoOdds && (!best || trial.LogOdds > best->LogOdds))
                best = &trial;
        }
        for (const auto& [index, trial] : lastRound) {
            if (trial)
                verdicts[index] = {index, trial->Who->Standing, trial->Fit, trial->LogOdds};
        }
        // A stand-in's handicap is how far it stays below the member; where the pattern cannot tell the two apart, no
        // further than the pattern puts it below, so that the figures claim no certainty that the pattern lacks. Which
        // of the two is believed still goes by their standings too. A commoner isotype that the member outweighed on
        // the pattern's strong odds stays below it by those odds, as its standing no longer counts for it.
        for (const Candidate* member : m_members) {
            const std::vector<Trial>& trials = m_challengers.at(member);
            const auto held = std::ranges::find(trials, member, &Trial::Who);
            for (const Trial& trial : trials) {
                double handicap = member->LogOdds - trial.LogOdds;
                if (held != trials.end() && trial.Who != member && PatternBearsOutNoBetter(*held, trial))
                    handicap = std::min(handicap, PatternsLead(*held, trial));
                else if (held != trials.end() && trial.Who != member &&
                         trial.Who->Standing.Prior > member->Standing.Prior && OutweighsStanding(*held, trial))
                    handicap = std::max(handicap, PatternsLead(*held, trial));
                if (Verdict& verdict = verdicts[trial.Who->Index]; trial.LogOdds >= verdict.LogOdds) {
                    verdict = {verdict.Index, verdict.Standing,       trial.Fit, trial.LogOdds, false,
                               member->Index, std::max(handicap, 0.0)};
                }
            }
        }
        for (const Candidate* member : m_members)
            verdicts[member->Index] = {member->Index, member->Standing, member->Fit, member->LogOdds, true};

        std::vector<Verdict> list;
        for (auto& [index, verdict] : verdicts)
            list.push_back(std::move(verdict));
        return list;
    }

    std::vector<Peak> Unexplained() const
    {
        const Explanation explanation = Without(nullptr);
        std::vector<Peak> peaks;
        for (std::size_t i = 0; i < m_evidence.Peaks.size(); ++i) {
            if (explanation[i].Openness > Unmatched)
                peaks.push_back(m_evidence.Peaks[i]);
        }
        return peaks;
    }

    const Evidence& m_evidence;
    const CardSource& m_cards;
    const Options& m_options;
    const Progress& m_progress;
    PeakCrowding m_crowding;
    double m_baseOdds;
    Options m_solution; // the reach of a solid solution's cell
    int m_round = 0;
    std::map<std::size_t, Candidate> m_candidates; // every card read so far
    std::vector<Candidate*> m_members;
    std::vector<const Candidate*> m_reconsidered;
    std::vector<Trial> m_lastRound;
    std::map<const Candidate*, std::vector<Trial>> m_challengers; // by member
};

} // namespace

std::optional<Analysis> AnalyseMixture(const Evidence& evidence, const CardSource& cards, const Options& options,
                                       const Progress& progress)
{
    if (evidence.Peaks.empty())
        return Analysis{};
    try {
        return Mixture(evidence, cards, options, progress).Analyse();
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace kelo::Sm
