#include "numlib/searchmatch/screening.h"

#include "numlib/parallel.h"
#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/linetable.h"
#include "numlib/searchmatch/reflections.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

constexpr std::size_t CardsPerBatch = 2048;
constexpr int LinesScored = 12;
constexpr int FirstAnchorLines = 3;
constexpr int LaterAnchorLines = 5; // a minor phase's strongest lines may lie under the peaks of others
constexpr std::size_t FirstAnchorPeaks = 12;
constexpr std::size_t LaterAnchorPeaks = 40;
constexpr std::size_t FacePeaks = 5;
constexpr int StrainStep = 6; // codes
constexpr int FaceGain = 10;  // levels
constexpr float FaceCost = 2;
constexpr float GiveUp = -3;
// Cards with swelling layers are few, and their bands lie where those of other sheet silicates do: the best of them
// are fitted whatever their rank.
constexpr std::size_t SwellingLeads = 4;
// A card whose line makes the tallest open peak explains most of what is left, which the score of its key lines does
// not weigh: where noise or a crowd of weak peaks gives many cards a few chance matches each, a phase with one or two
// lines in the range ranks below them. The best cards placed on that peak are fitted whatever their rank.
constexpr std::size_t TallestLeads = 12;

// Whether two spacings so many codes apart can be orders of one reflection.
bool AreOrders(int codes)
{
    constexpr std::array Ratios{0, 1352, 2310, 3662, 4621, 5365}; // ln of 1, 3/2, 2, 3, 4 and 5, in codes
    return std::ranges::any_of(Ratios, [&](int ratio) { return std::abs(std::abs(codes) - ratio) <= 2; });
}

// A card is tried with one of its strongest lines on each open peak within reach. That fixes its scale and, for each
// strain, its offset; the evidence of its other lines is then looked up.
class Sieve {
public:
    Sieve(const Evidence& evidence, const Explanation& explanation, const Options& options, double beyondStrain)
        : m_table(evidence, explanation, options), m_tolerances(options),
          m_offset(explanation.Offset().value_or(m_tolerances.Offset)),
          m_zero(explanation.Zero() ? explanation.Zero()->Mean : 0),
          m_offsetReach(explanation.Offset() ? std::min(0.03 + 3 * m_offset.Scale, m_tolerances.MostOffset + 0.03)
                                             : m_tolerances.MostOffset),
          m_anchorLines(explanation.Offset() ? LaterAnchorLines : FirstAnchorLines),
          m_strainSteps(static_cast<int>(std::lround(m_tolerances.MostStrain / (StrainStep * KeyLines::CodeStep)))),
          m_leastSteps(
              beyondStrain > 0 ? static_cast<int>(std::floor(beyondStrain / (StrainStep * KeyLines::CodeStep))) + 1 : 0)
    {
        ChooseAnchors(evidence, explanation, options);
        TabulateCodes(evidence.Wavelength);
        const Prior strain{0, std::max(m_tolerances.Strain.Scale, StrainStep * KeyLines::CodeStep)};
        for (int step = 0; step <= m_strainSteps; ++step)
            m_strainCosts.push_back(static_cast<float>(strain.Surprise(step * StrainStep * KeyLines::CodeStep)));
    }

    // The best placement of a card, and the best of those that put one of its lines on the tallest open peak.
    struct Placed {
        std::optional<Lead> Best;
        std::optional<Lead> OnTallest;
    };

    Placed Best(std::size_t card, const CardKeys& cardKeys) const
    {
        const KeyLines& keys = cardKeys.Strongest;
        // The first basal order of swelling layers may lie anywhere, so bands that explain little do not rule them out.
        constexpr float Unscored = -1e30F;
        const float least = keys.Swells ? Unscored : 0;
        Lead best{card, {}, least};
        Lead onTallest{card, {}, 0};
        // A pattern that begins beyond a card's strongest lines, as one of a large cell measured from 25 degrees
        // does, shows only its weaker lines of shorter spacing: the strongest of those place it.
        if (TryKeys(keys, best, onTallest) < m_anchorLines && cardKeys.Beyond.Count > 0)
            TryKeys(cardKeys.Beyond, best, onTallest);
        Placed placed{std::nullopt, onTallest.Score > 0 && !keys.Swells ? std::optional(onTallest) : std::nullopt};
        if (best.Score > least)
            placed.Best = best;
        // Nor do bands that fall on no open peak at all: the card is then placed by its first order alone.
        else if (keys.Swells && m_basalArea > 0)
            placed.Best = Lead{card, {.Offset = m_offset.Mean, .Zero = m_zero, .Area = m_basalArea}, Unscored};
        return placed;
    }

private:
    // Tries the first of the keys that lie in the pattern's range on the open peaks; returns how many it tried.
    int TryKeys(const KeyLines& keys, Lead& best, Lead& onTallest) const
    {
        int tried = 0;
        for (int line = 0; line < keys.Count && tried < m_anchorLines; ++line) {
            const Reach reach = m_reaches[keys.Code[line]];
            tried += reach.IsSearched;
            for (int anchor = reach.FirstAnchor; anchor < reach.EndAnchor; ++anchor)
                Try(keys, line, m_anchors[anchor], m_anchors[anchor].IsTallest ? &onTallest : nullptr, best);
        }
        return tried;
    }

    struct Anchor {
        float Angle = 0;
        double Area = 0;
        int Level = 0;
        bool MayBeFace = false; // so strong that preferred orientation may have made it
        bool IsTallest = false; // the open peak of the greatest area, in the focus where there is one
        int LeastCode = 0;      // of a strained line that the offset can bring onto it
        int MostCode = 0;
    };
    struct Spot {
        float Angle;
        float Cosine;
    };
    struct Reach {
        bool IsSearched;
        std::uint8_t FirstAnchor;
        std::uint8_t EndAnchor;
    };
    struct Guess {
        int Shift; // codes
        float Offset;
        int Level; // of the card's strongest line
    };

    void ChooseAnchors(const Evidence& evidence, const Explanation& explanation, const Options& options)
    {
        for (std::size_t i = 0; i < evidence.Peaks.size(); ++i) {
            const double area = explanation[i].OpenArea;
            if (explanation[i].Openness >= OpenPeak) {
                m_anchors.push_back({static_cast<float>(evidence.Peaks[i].TwoTheta), area, m_table.LevelOf(area)});
                if (IsLayerSpacing(BraggSpacing(evidence.Peaks[i].TwoTheta, evidence.Wavelength)))
                    m_basalArea = std::max(m_basalArea, area);
            }
        }
        std::ranges::stable_sort(m_anchors, std::greater{}, [&](const Anchor& anchor) {
            return std::pair(options.InFocus(anchor.Angle), anchor.Area);
        });
        m_anchors.resize(std::min(m_anchors.size(), explanation.Offset() ? LaterAnchorPeaks : FirstAnchorPeaks));

        const auto codeAt = [&](double angle) {
            const double d = BraggSpacing(std::clamp(angle, 0.1, 179.9), evidence.Wavelength);
            return static_cast<int>(std::lround(std::log(d / KeyLines::SmallestD) / KeyLines::CodeStep));
        };
        for (std::size_t rank = 0; Anchor & anchor : m_anchors) {
            const double cosine = std::cos(anchor.Angle * ThetaPerDegree);
            anchor.IsTallest = rank == 0;
            anchor.MayBeFace = rank++ < FacePeaks;
            anchor.LeastCode = codeAt(anchor.Angle - (m_offset.Mean - m_offsetReach) * cosine) - StrainStep / 2;
            anchor.MostCode = codeAt(anchor.Angle - (m_offset.Mean + m_offsetReach) * cosine) + StrainStep / 2;
        }
        std::ranges::sort(m_anchors, std::greater{}, &Anchor::Angle);
    }

    void TabulateCodes(double wavelength)
    {
        const int mostShift = m_strainSteps * StrainStep;
        std::uint8_t first = 0;
        std::uint8_t end = 0;
        for (int code = 0; code < KeyLines::CodeCount; ++code) {
            const double sine = std::min(wavelength / (2 * KeyLines::Spacing(code)), 1.0);
            const auto angle = static_cast<float>(std::asin(sine) / ThetaPerDegree);
            m_spots.push_back({angle, static_cast<float>(std::sqrt(std::max(1 - sine * sine, 1e-4)))});
            while (first < m_anchors.size() && m_anchors[first].MostCode + mostShift < code)
                ++first;
            while (end < m_anchors.size() && m_anchors[end].LeastCode - mostShift <= code)
                ++end;
            m_reaches.push_back({m_table.Row(angle) != nullptr, first, end});
        }
    }

    Spot SpotOf(int code) const { return m_spots[std::clamp(code, 0, KeyLines::CodeCount - 1)]; }

    // `onTallest`, where the anchor is the tallest open peak, gets the best placement on it.
    void Try(const KeyLines& keys, int line, const Anchor& anchor, Lead* onTallest, Lead& best) const
    {
        const int code = keys.Code[line];
        const auto steps = [&](int target) { return static_cast<float>(target - code) / StrainStep; };
        const int last = std::min(static_cast<int>(std::floor(steps(anchor.MostCode))), m_strainSteps);
        // Clays lie on their layers, whose basal orders are no key lines: the fit lets those orders gain instead.
        const std::uint32_t orders = anchor.MayBeFace && !keys.Swells ? OrdersOf(keys, line) : 0;
        for (int step = std::max(static_cast<int>(std::ceil(steps(anchor.LeastCode))), -m_strainSteps); step <= last;
             ++step) {
            if (std::abs(step) < m_leastSteps)
                continue;
            const Spot spot = SpotOf(code + step * StrainStep);
            const Guess guess{
                step * StrainStep,
                static_cast<float>((anchor.Angle - spot.Angle - m_zero * (1 - spot.Cosine)) / spot.Cosine),
                anchor.Level - keys.Weakness[line]};
            const float cost = m_strainCosts[std::abs(step)];
            const float plain = Score(keys, guess, 0) - cost;
            Offer(plain, keys, line, anchor, guess, 0, best);
            if (onTallest)
                Offer(plain, keys, line, anchor, guess, 0, *onTallest);
            if (orders != 0) {
                const float face = Score(keys, guess, orders) - cost - FaceCost;
                Offer(face, keys, line, anchor, guess, FaceGain, best);
                if (onTallest)
                    Offer(face, keys, line, anchor, guess, FaceGain, *onTallest);
            }
        }
    }

    // One bit for each key line that gains with this one when the crystals lie on its face.
    static std::uint32_t OrdersOf(const KeyLines& keys, int face)
    {
        std::uint32_t orders = 0;
        for (int line = 0; line < keys.Count; ++line)
            orders |= static_cast<std::uint32_t>(AreOrders(keys.Code[face] - keys.Code[line])) << line;
        return orders;
    }

    // With `orders`, all other lines are weaker than the anchor suggests.
    float Score(const KeyLines& keys, Guess guess, std::uint32_t orders) const
    {
        float score = 0;
        for (int line = 0, scored = 0; line < keys.Count && scored < LinesScored && score > GiveUp; ++line) {
            const Spot spot = SpotOf(keys.Code[line] + guess.Shift);
            if (const float* row = m_table.Row(spot.Angle + guess.Offset * spot.Cosine + m_zero * (1 - spot.Cosine))) {
                const int loss = orders != 0 && (orders >> line & 1) == 0 ? FaceGain : 0;
                score += row[std::clamp(guess.Level + keys.Weakness[line] + loss, 0, LineTable::Levels - 1)];
                ++scored;
            }
        }
        return score;
    }

    void Offer(float score, const KeyLines& keys, int line, const Anchor& anchor, Guess guess, int gain,
               Lead& best) const
    {
        if (score <= best.Score)
            return;
        score -= static_cast<float>(Prior{m_offset.Mean, m_offset.Scale + m_offsetReach / 3}.Surprise(guess.Offset));
        if (score <= best.Score)
            return;
        best.Score = score;
        best.Place = {guess.Offset,
                      m_zero,
                      guess.Shift * KeyLines::CodeStep,
                      anchor.Area * std::exp((keys.Weakness[line] - gain) * KeyLines::LevelStep),
                      gain > 0 ? KeyLines::Spacing(keys.Code[line]) : 0,
                      gain * KeyLines::LevelStep};
    }

    LineTable m_table;
    Tolerances m_tolerances;
    double m_basalArea = 0; // of the greatest open peak where swelling layers could have their first order
    Prior m_offset;
    double m_zero; // degrees, the part of the offset that stays at high angles
    double m_offsetReach;
    int m_anchorLines;
    int m_strainSteps;
    int m_leastSteps; // of the strain's steps, from which a card is placed
    std::vector<float> m_strainCosts;
    std::vector<Anchor> m_anchors; // by rising d
    std::vector<Spot> m_spots;     // by code
    std::vector<Reach> m_reaches;  // by code
};

void KeepBest(std::vector<Lead>& leads, std::size_t count)
{
    const auto end = leads.begin() + static_cast<std::ptrdiff_t>(std::min(count, leads.size()));
    std::ranges::partial_sort(leads, end, [](const Lead& a, const Lead& b) {
        return a.Score != b.Score ? a.Score > b.Score : a.Card < b.Card;
    });
    leads.erase(end, leads.end());
}

} // namespace

std::optional<std::vector<Lead>> Screen(const CardSource& cards, std::size_t count, const Evidence& evidence,
                                        const Explanation& explanation, const Options& options,
                                        const Progress& progress, double beyondStrain)
{
    const Sieve sieve(evidence, explanation, options, beyondStrain);
    std::vector<std::vector<Lead>> found(BatchCount(cards.Count(), CardsPerBatch));
    std::vector<std::vector<Lead>> swelling(found.size());
    std::vector<std::vector<Lead>> tallest(found.size());
    const auto sift = [&](Batch batch) {
        std::vector<Lead> leads;
        std::vector<Lead> swells;
        std::vector<Lead> onTallest;
        for (std::size_t card = batch.First; card < batch.End; ++card) {
            const CardKeys* keys = cards.Keys(card);
            if (!keys)
                continue;
            const auto placed = sieve.Best(card, *keys);
            if (placed.Best)
                (keys->Strongest.Swells ? swells : leads).push_back(*placed.Best);
            if (placed.OnTallest)
                onTallest.push_back(*placed.OnTallest);
        }
        KeepBest(leads, count);
        KeepBest(swells, SwellingLeads);
        KeepBest(onTallest, TallestLeads);
        found[batch.Number] = std::move(leads);
        swelling[batch.Number] = std::move(swells);
        tallest[batch.Number] = std::move(onTallest);
    };
    if (!InParallel(cards.Count(), CardsPerBatch, options.Threads, sift, progress))
        return std::nullopt;

    std::vector<Lead> leads;
    std::vector<Lead> swells;
    std::vector<Lead> onTallest;
    for (std::size_t i = 0; i < found.size(); ++i) {
        leads.insert(leads.end(), found[i].begin(), found[i].end());
        swells.insert(swells.end(), swelling[i].begin(), swelling[i].end());
        onTallest.insert(onTallest.end(), tallest[i].begin(), tallest[i].end());
    }
    KeepBest(swells, SwellingLeads);
    KeepBest(leads, count);
    KeepBest(onTallest, TallestLeads);
    const auto isLead = [&](const Lead& lead) {
        return std::ranges::find(leads, lead.Card, &Lead::Card) != leads.end();
    };
    std::erase_if(onTallest, isLead);
    leads.insert(leads.end(), swells.begin(), swells.end());
    leads.insert(leads.end(), onTallest.begin(), onTallest.end());
    return leads;
}

} // namespace kelo::Sm
