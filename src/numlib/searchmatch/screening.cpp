#include "numlib/searchmatch/screening.h"

#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/parallel.h"
#include "numlib/searchmatch/tolerances.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

constexpr std::size_t CardsPerJob = 1024;
constexpr int LinesScored = 12;
constexpr int Anchors = 3;             // one of a card's strongest lines must be an open peak
constexpr int Levels = 48;             // of ln area, below e times the greatest peak
constexpr double StrainStep = 0.0018;  // in ln d
constexpr double RoughScatter = 0.001; // in ln d: the cell is not refined yet
constexpr double RoughMisfit = 0.55;
constexpr double OpenPeak = 0.3; // the openness from which a peak wants an explanation
constexpr double GiveUp = -4;

// A card is tried with one of its strongest lines on each open peak within reach, which fixes its scale and, for each
// strain, its offset. The evidence of its other lines is then looked up in a table by angle and area.
class Sieve {
public:
    Sieve(const Evidence& evidence, const Explanation& explanation, const Options& options)
        : m_tolerances(options), m_offset(explanation.Offset().value_or(m_tolerances.Offset)),
          m_start(evidence.Ceiling.Start), m_end(evidence.Ceiling.End()),
          m_binsPerDegree(1 / std::max(evidence.Widths.LowAngleWidth / 5, 0.01 * evidence.Wavelength)),
          m_bins(static_cast<int>((m_end - m_start) * m_binsPerDegree) + 1),
          m_topLevel(std::log(std::ranges::max(evidence.Peaks, {}, &Peak::Area).Area()) + 1)
    {
        m_offsetReach = explanation.Offset() ? std::min(0.03 + 3 * m_offset.Scale, 2 * m_tolerances.MostOffset)
                                             : m_tolerances.MostOffset;
        TabulateAngles(evidence.Wavelength);
        TabulateStrains();
        TabulateEvidence(evidence, explanation, options);
        ListAnchors(evidence, explanation, options);
    }

    bool HasOpenPeaks() const { return !m_anchors.empty(); }

    std::optional<Lead> Best(std::size_t card, const KeyLines& keys) const
    {
        Lead best{card, {}, 0};
        for (int line = 0, tried = 0; line < keys.Count && tried < Anchors; ++line) {
            const float cardAngle = m_spots[keys.Code[line]].Angle;
            if (cardAngle <= m_start || cardAngle >= m_end || m_ignored[Bin(cardAngle)])
                continue;
            ++tried;
            for (const Strain& strain : m_strains)
                TryAnchors(keys, line, strain, best);
        }
        return best.Score > 0 ? std::optional(best) : std::nullopt;
    }

private:
    struct Spot {
        float Angle;
        float Cosine;
    };
    struct Strain {
        int Shift; // codes
        float Cost;
    };
    struct Anchor {
        float Angle;
        int Level;
        double Area;
    };

    int Bin(double angle) const
    {
        return std::clamp(static_cast<int>((angle - m_start) * m_binsPerDegree), 0, m_bins - 1);
    }
    double BinAngle(int bin) const { return m_start + (bin + 0.5) / m_binsPerDegree; }
    double LogArea(int level) const { return m_topLevel - level * KeyLines::LevelStep; }

    void TabulateAngles(double wavelength)
    {
        m_spots.reserve(KeyLines::CodeCount);
        for (int code = 0; code < KeyLines::CodeCount; ++code) {
            const double angle = BraggAngle(KeyLines::SmallestD * std::exp(code * KeyLines::CodeStep), wavelength);
            m_spots.push_back({static_cast<float>(angle), static_cast<float>(std::cos(angle * ThetaPerDegree))});
        }
    }

    void TabulateStrains()
    {
        const int steps = static_cast<int>(m_tolerances.MostStrain / StrainStep + 0.5);
        const Prior prior{0, std::max(m_tolerances.Strain.Scale, StrainStep)};
        for (int step = -steps; step <= steps; ++step) {
            m_strains.push_back({static_cast<int>(std::lround(step * StrainStep / KeyLines::CodeStep)),
                                 static_cast<float>(prior.LogDensity(0) - prior.LogDensity(step * StrainStep))});
        }
    }

    void TabulateEvidence(const Evidence& evidence, const Explanation& explanation, const Options& options)
    {
        const double areaVariance = Square(RoughMisfit) + Square(m_tolerances.Misfit);
        std::vector<float> hidden(2 * Levels); // by the levels that a line lies below the ceiling, from -Levels
        for (int i = 0; i < 2 * Levels; ++i)
            hidden[i] = static_cast<float>(Student::Tail((Levels - i) * KeyLines::LevelStep, areaVariance));

        m_table.resize(static_cast<std::size_t>(m_bins) * Levels);
        for (int bin = 0; bin < m_bins; ++bin) {
            const double angle = BinAngle(bin);
            const double width = evidence.Widths.At(angle);
            const double height =
                std::max(evidence.Ceiling.Nearest(angle - width / 3), evidence.Ceiling.Nearest(angle + width / 3));
            const int ceiling = static_cast<int>(
                std::clamp((m_topLevel - std::log(height * width)) / KeyLines::LevelStep, 0.0, 1.0 * Levels));
            std::copy_n(&hidden[Levels - ceiling], Levels, &m_table[bin * Levels]);
        }
        for (std::size_t i = 0; i < evidence.Peaks.size(); ++i)
            AddPeak(evidence.Peaks[i], explanation[i], areaVariance);
        for (float& ratio : m_table)
            ratio = std::log(ratio);
        for (int bin = 0; bin < m_bins; ++bin)
            m_ignored.push_back(options.Ignores(BinAngle(bin)));
    }

    void AddPeak(const Peak& peak, const Explanation::PeakState& state, double areaVariance)
    {
        std::array<float, Levels> byArea{};
        const double open = std::max(peak.Area() - state.Claimed.Area, peak.Area() / 3);
        for (int level = 0; level < Levels; ++level) {
            byArea[level] = static_cast<float>(Student::Density(std::log(open) - LogArea(level), areaVariance) *
                                               state.Openness / state.Chance);
        }
        const double variance =
            Square(0.2 * peak.Width) + Square(1 / m_binsPerDegree) +
            (Square(RoughScatter) + Square(m_tolerances.Scatter)) * Square(Dispersion(peak.TwoTheta));
        const double reach = 5 * std::sqrt(variance);
        for (int bin = Bin(peak.TwoTheta - reach); bin <= Bin(peak.TwoTheta + reach); ++bin) {
            const auto byAngle = static_cast<float>(Student::Density(BinAngle(bin) - peak.TwoTheta, variance));
            for (int level = 0; level < Levels; ++level)
                m_table[bin * Levels + level] += byAngle * byArea[level];
        }
    }

    void ListAnchors(const Evidence& evidence, const Explanation& explanation, const Options& options)
    {
        for (std::size_t i = 0; i < evidence.Peaks.size(); ++i) {
            const Peak& peak = evidence.Peaks[i];
            if (explanation[i].Openness < OpenPeak || options.Ignores(peak.TwoTheta))
                continue;
            const double area = std::max(peak.Area() - explanation[i].Claimed.Area, peak.Area() / 3);
            const int level = static_cast<int>((m_topLevel - std::log(area)) / KeyLines::LevelStep + 0.5);
            m_anchors.push_back({static_cast<float>(peak.TwoTheta), level, area});
        }
        for (int bin = 0; bin < m_bins; ++bin) {
            const auto first = std::ranges::lower_bound(m_anchors, BinAngle(bin - 1), {}, &Anchor::Angle);
            m_firstAnchor.push_back(static_cast<int>(first - m_anchors.begin()));
        }
    }

    const Spot& SpotOf(int code) const { return m_spots[std::clamp(code, 0, KeyLines::CodeCount - 1)]; }

    void TryAnchors(const KeyLines& keys, int line, Strain strain, Lead& best) const
    {
        const Spot spot = SpotOf(keys.Code[line] + strain.Shift);
        const double expected = spot.Angle + m_offset.Mean * spot.Cosine;
        const double reach = m_offsetReach + StrainStep / 2 * spot.Angle;
        for (std::size_t i = m_firstAnchor[Bin(expected - reach)]; i < m_anchors.size(); ++i) {
            const Anchor& anchor = m_anchors[i];
            if (anchor.Angle > expected + reach)
                break;
            const float offset = (anchor.Angle - spot.Angle) / spot.Cosine;
            const float score = Score(keys, strain, offset, anchor.Level - keys.Weakness[line]);
            if (score <= best.Score)
                continue;
            const double surprise = (offset - m_offset.Mean) / (m_offset.Scale + reach / 4);
            const float net = score - static_cast<float>(std::log1p(Square(surprise)));
            if (net > best.Score) {
                best.Score = net;
                best.Place = {offset, strain.Shift * KeyLines::CodeStep,
                              anchor.Area * std::exp(keys.Weakness[line] * KeyLines::LevelStep)};
            }
        }
    }

    float Score(const KeyLines& keys, Strain strain, float offset, int topLevel) const
    {
        const auto start = static_cast<float>(m_start);
        const auto binsPerDegree = static_cast<float>(m_binsPerDegree);
        float score = -strain.Cost;
        for (int line = 0, scored = 0; line < keys.Count && scored < LinesScored && score > GiveUp; ++line) {
            const Spot spot = SpotOf(keys.Code[line] + strain.Shift);
            const float place = (spot.Angle + offset * spot.Cosine - start) * binsPerDegree;
            const int bin = static_cast<int>(place);
            if (place < 0 || bin >= m_bins || m_ignored[bin])
                continue;
            score += m_table[bin * Levels + std::clamp(topLevel + keys.Weakness[line], 0, Levels - 1)];
            ++scored;
        }
        return score;
    }

    Tolerances m_tolerances;
    Prior m_offset;
    double m_offsetReach = 0;
    double m_start;
    double m_end;
    double m_binsPerDegree;
    int m_bins;
    double m_topLevel;
    std::vector<Spot> m_spots; // by code
    std::vector<Strain> m_strains;
    std::vector<float> m_table;  // ln of the likelihood ratio of a line, by bin and level
    std::vector<char> m_ignored; // by bin
    std::vector<Anchor> m_anchors;
    std::vector<int> m_firstAnchor; // by bin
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
                                        const std::function<bool()>& proceed)
{
    const Sieve sieve(evidence, explanation, options);
    const std::size_t jobs = sieve.HasOpenPeaks() ? (cards.Count() + CardsPerJob - 1) / CardsPerJob : 0;
    std::vector<std::vector<Lead>> found(jobs);
    const auto sift = [&](std::size_t job) {
        const std::size_t end = std::min((job + 1) * CardsPerJob, cards.Count());
        for (std::size_t card = job * CardsPerJob; card < end; ++card) {
            const KeyLines* keys = cards.Keys(card);
            if (const auto lead = keys ? sieve.Best(card, *keys) : std::nullopt)
                found[job].push_back(*lead);
        }
    };
    if (!ForEachInParallel(jobs, options.Threads, sift, proceed))
        return std::nullopt;

    std::vector<Lead> leads;
    for (const std::vector<Lead>& part : found)
        leads.insert(leads.end(), part.begin(), part.end());
    KeepBest(leads, count);
    return leads;
}

} // namespace kelo::Sm
