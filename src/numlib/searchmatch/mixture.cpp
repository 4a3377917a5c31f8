#include "numlib/searchmatch/mixture.h"

#include "numlib/searchmatch/parallel.h"
#include "numlib/searchmatch/screening.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kelo::Sm {
namespace {

constexpr double LeadsPerRound = 200;
constexpr std::size_t FitsPerJob = 24;
constexpr std::size_t MostPhases = 16;
constexpr double OrdinaryOdds = -9;    // ln of the odds that a card taken at random is in the specimen
constexpr double Belief = 3;           // the ln odds from which a phase joins the mixture
constexpr double Completeness = 8;     // for explaining all the area: specimens seldom consist of unknown phases
constexpr double ExcessLineCost = 0.3; // for each line that should show and does not
constexpr double Likeness = 0.6;       // the similarity from which one phase may stand for another
constexpr double Twin = 0.9;           // the similarity from which two phases cannot be told to be both present
constexpr double OffsetDrift = 0.01;   // degrees between the phases of one specimen

struct Candidate {
    std::size_t Index = 0;
    Card Source;
    Reflections Lines;
    PhaseFit Fit; // as a member of the mixture, or else its best ever
    double LogOdds = -1e9;
};

struct Trial {
    Candidate* Who = nullptr;
    Placement Start;
    PhaseFit Fit{};
    double LogOdds = 0;
};

struct Stopped {};

// Forward selection with exchange: add the likeliest phase, then let each member defend its place against its
// look-alikes now that the others are known, and search again in what is left.
class Mixture {
public:
    Mixture(const Evidence& evidence, const CardSource& cards, const Options& options, const Progress& progress)
        : m_evidence(evidence), m_cards(cards), m_options(options), m_progress(progress), m_crowding(evidence)
    {
    }

    void Build()
    {
        const std::size_t most = m_options.SinglePhase ? 1 : MostPhases;
        for (; m_round < MostPhases && m_members.size() < most && AddPhase(); ++m_round)
            RefitMembers();
        for (std::size_t i = 0; i < m_members.size(); ++i)
            Challenge(i);
        RefitMembers();
    }

    std::vector<Verdict> Verdicts()
    {
        std::map<std::size_t, Verdict> verdicts;
        const auto record = [&](const Candidate& who, const PhaseFit& fit, double logOdds) -> Verdict& {
            return verdicts[who.Index] = {who.Index, who.Source.Compound, who.Source.FomFactor, fit, logOdds, false, 0,
                                          {}};
        };
        for (const Trial& trial : m_options.SinglePhase ? m_firstTrials : m_lastTrials)
            record(*trial.Who, trial.Fit, trial.LogOdds);
        for (const Candidate* member : m_members) {
            for (const Trial& trial : m_challengers[member]) {
                const auto known = verdicts.find(trial.Who->Index);
                if (known != verdicts.end() && known->second.LogOdds > trial.LogOdds)
                    continue;
                Verdict& verdict = record(*trial.Who, trial.Fit, trial.LogOdds);
                verdict.Rival = member->Index;
                verdict.Handicap = std::max(member->LogOdds - trial.LogOdds, 0.0);
            }
        }
        for (const Candidate* member : m_members)
            record(*member, member->Fit, member->LogOdds).Believed = true;

        std::vector<Verdict> list;
        for (auto& [index, verdict] : verdicts)
            list.push_back(std::move(verdict));
        return list;
    }

private:
    bool Proceed() const { return !m_progress || m_progress(1 - std::pow(0.7, m_round)); }

    Explanation Without(const Candidate* absent) const
    {
        std::vector<Claim> claims;
        double weights = 0, offsets = 0;
        for (const Candidate* member : m_members) {
            if (member == absent)
                continue;
            claims.insert(claims.end(), member->Fit.Claims.begin(), member->Fit.Claims.end());
            // Each fit has leant on the others' offset, so the best one is as good as all together.
            const double weight = member->Fit.Area / (member->Fit.OffsetVariance + Square(OffsetDrift));
            weights += weight;
            offsets += weight * member->Fit.Place.Offset;
        }
        std::optional<Prior> offset;
        if (weights > 0) {
            double variance = 1;
            for (const Candidate* member : m_members)
                variance = member == absent ? variance : std::min(variance, member->Fit.OffsetVariance);
            offset = Prior{offsets / weights, std::sqrt(variance + Square(OffsetDrift))};
        }
        return {m_evidence, m_crowding, claims, offset};
    }

    double LogOdds(const Candidate& who, const PhaseFit& fit, const Explanation& others) const
    {
        if (fit.MatchedLines < std::max(m_options.MinMatchLines, 1))
            return std::min(fit.Evidence, 0.0) - 100;
        return fit.Evidence + OrdinaryOdds + who.Source.Prior + Completeness * fit.NewArea / others.TotalArea() -
               (m_options.DemoteExcessLines ? ExcessLineCost * fit.MissingLines : 0);
    }

    // Fits them all, and puts the likeliest first.
    void Run(std::vector<Trial>& trials, const Explanation& others) const
    {
        const auto fitSome = [&](std::size_t job) {
            for (std::size_t i = job * FitsPerJob; i < std::min((job + 1) * FitsPerJob, trials.size()); ++i) {
                Trial& trial = trials[i];
                trial.Fit = MatchHit(trial.Who->Lines, trial.Start, m_evidence, others, m_options);
                trial.LogOdds = LogOdds(*trial.Who, trial.Fit, others);
            }
        };
        if (!ForEachInParallel((trials.size() + FitsPerJob - 1) / FitsPerJob, m_options.Threads, fitSome,
                               [this] { return Proceed(); }))
            throw Stopped{};
        std::ranges::stable_sort(trials, std::greater{}, &Trial::LogOdds);
    }

    Candidate& CandidateFor(std::size_t index)
    {
        const auto [entry, isNew] = m_candidates.try_emplace(index);
        if (isNew) {
            entry->second.Index = index;
            entry->second.Source = m_cards.Read(index);
            entry->second.Lines = ReflectionsOf(entry->second.Source);
        }
        return entry->second;
    }

    bool IsMember(const Candidate* who) const { return std::ranges::find(m_members, who) != m_members.end(); }

    bool HasTwin(const Trial& trial, const Candidate* except = nullptr) const
    {
        return std::ranges::any_of(m_members, [&](const Candidate* member) {
            const bool sameCompound =
                member->Source.Compound != 0 && member->Source.Compound == trial.Who->Source.Compound;
            return member != except &&
                   Similarity(member->Fit, trial.Fit, m_evidence) > (sameCompound ? Likeness : Twin);
        });
    }

    static void Adopt(const Trial& trial)
    {
        trial.Who->Fit = trial.Fit;
        trial.Who->LogOdds = trial.LogOdds;
    }

    bool AddPhase()
    {
        const Explanation explanation = Without(nullptr);
        const std::size_t wanted =
            std::max(static_cast<std::size_t>(LeadsPerRound), 2 * static_cast<std::size_t>(m_options.MaxHits));
        const auto leads = Screen(m_cards, wanted, m_evidence, explanation, m_options, [this] { return Proceed(); });
        if (!leads)
            throw Stopped{};

        std::vector<Trial> trials;
        for (const Lead& lead : *leads) {
            if (Candidate& who = CandidateFor(lead.Card); !IsMember(&who))
                trials.push_back({&who, lead.Place});
        }
        Run(trials, explanation);
        for (const Trial& trial : trials) {
            if (trial.LogOdds > trial.Who->LogOdds)
                Adopt(trial);
        }
        if (m_round == 0)
            m_firstTrials = trials;
        m_lastTrials = std::move(trials);

        const auto best = std::ranges::find_if(m_lastTrials, [this](const Trial& trial) { return !HasTwin(trial); });
        if (best == m_lastTrials.end() || best->LogOdds < Belief)
            return false;
        Adopt(*best);
        m_members.push_back(best->Who);
        m_lastTrials.clear();
        return true;
    }

    // Fits each member beside the others, and lets go of those that they have made redundant.
    void RefitMembers()
    {
        for (std::size_t i = 0; i < m_members.size();) {
            Candidate* member = m_members[i];
            std::vector<Trial> trials{{member, member->Fit.Place}};
            Run(trials, Without(member));
            Adopt(trials.front());
            if (member->LogOdds < Belief)
                m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    // Gives a member's place to the likeliest of the candidates that resemble it.
    void Challenge(std::size_t place)
    {
        Candidate* holder = m_members[place];
        std::vector<Trial> trials{{holder, holder->Fit.Place}};
        for (auto& [index, who] : m_candidates) {
            if (!IsMember(&who) && who.LogOdds > OrdinaryOdds &&
                Similarity(who.Fit, holder->Fit, m_evidence) > Likeness)
                trials.push_back({&who, who.Fit.Place});
        }
        Run(trials, Without(holder));
        const auto best = std::ranges::find_if(
            trials, [&](const Trial& trial) { return trial.Who == holder || !HasTwin(trial, holder); });
        Adopt(*best);
        m_members[place] = best->Who;
        m_challengers[best->Who] = std::move(trials);
    }

    const Evidence& m_evidence;
    const CardSource& m_cards;
    const Options& m_options;
    const Progress& m_progress;
    PeakCrowding m_crowding;
    std::size_t m_round = 0;
    std::map<std::size_t, Candidate> m_candidates; // every card read so far
    std::vector<Candidate*> m_members;
    std::vector<Trial> m_firstTrials; // against the whole pattern
    std::vector<Trial> m_lastTrials;  // against what the members leave
    std::map<const Candidate*, std::vector<Trial>> m_challengers;
};

} // namespace

std::optional<std::vector<Verdict>> AnalyseMixture(const Evidence& evidence, const CardSource& cards,
                                                   const Options& options, const Progress& progress)
{
    if (evidence.Peaks.empty())
        return std::vector<Verdict>{};
    try {
        Mixture mixture(evidence, cards, options, progress);
        mixture.Build();
        return mixture.Verdicts();
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace kelo::Sm
