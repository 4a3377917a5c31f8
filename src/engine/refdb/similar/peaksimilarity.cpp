/*
 * Judges how like a reference a candidate's peak list is, by one of two tests that the criteria
 * choose. The location test looks at the candidate alone, while the list test pairs peaks of both
 * lists and turns their differences into a figure of merit. Each rejection returns the result as
 * filled so far, with Similar still false. No state outlives a call, so comparisons can run on
 * several threads.
 */
#include "engine/refdb/similar/peaksimilarity.h"

#include <cmath>
#include <cstdlib>

namespace kelo {
namespace {

constexpr int RangeMargin = 200; // hundredths of a degree beyond the reference's ends

struct LevelRule {
    int Window;          // hundredths of a degree; a distance equal to it does not match
    float LeastFraction; // of the shorter list, matched
};

// Stricter levels narrow the window and raise the fraction: Close gives 40 and 0.6, Closest 20 and
// 0.8.
LevelRule RuleOf(FindLevel level)
{
    const int index = static_cast<int>(level);
    return {40 - 10 * index, 0.6F + 0.1F * float(index)};
}

PeakComparison CompareLocations(std::span<const PeakPair> candidate, float peakToNoise, const FindCriteria& criteria)
{
    PeakComparison result;
    if (!criteria.Targets.empty() && candidate.size() < criteria.Targets.size())
        return result;
    // A thumbnail without its P/N gives 0, which is no ratio that lies within a range, not even one from 0.
    if (criteria.PeakToNoise &&
        (peakToNoise <= 0 || peakToNoise < (*criteria.PeakToNoise)[0] || peakToNoise > (*criteria.PeakToNoise)[1]))
        return result;
    // Every target needs a peak, but one peak may serve several targets.
    for (const PeakTarget& target : criteria.Targets) {
        bool found = false;
        for (const PeakPair& peak : candidate)
            found = found || (std::abs(peak.Angle - target.Angle) < criteria.Tolerance && peak.Pct > target.Pct);
        if (!found)
            return result;
    }
    result.Similar = true;
    return result;
}

PeakComparison CompareLists(std::span<const PeakPair> reference, std::span<const PeakPair> candidate, FindLevel level)
{
    PeakComparison result;
    const int nA = static_cast<int>(reference.size());
    const int nB = static_cast<int>(candidate.size());
    // The added 1 keeps both divisions defined for empty lists. Lists of 1 and 11 peaks give 2/12,
    // below 0.2, and are rejected.
    const int shorter = std::min(nA, nB) + 1;
    const int longer = std::max(nA, nB) + 1;
    if (float(shorter) / float(longer) < 0.2F && longer > 6)
        return result;

    const LevelRule rule = RuleOf(level);
    std::vector<bool> matchedCandidate(candidate.size());
    std::vector<bool> unmatchedReference(reference.size());
    int n0 = 0;
    double positions = 0, intensities = 0, unmatched = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        int best = rule.Window;
        std::optional<std::size_t> partner;
        for (std::size_t j = start; j < candidate.size(); ++j) {
            const int d = candidate[j].Angle - reference[i].Angle;
            // Angles ascend, so all later candidates lie farther off. With a window of 30, offsets
            // -20, 10 and 50 take the second and stop at the third.
            if (d >= best)
                break;
            if (std::abs(d) < best) {
                best = std::abs(d);
                partner = j;
            }
        }
        if (partner) {
            intensities += std::abs(reference[i].Pct - candidate[*partner].Pct);
            ++n0;
            // Not one further: the next reference peak may share this partner, so n0 can exceed
            // the shorter list.
            start = *partner;
            positions += best;
            matchedCandidate[*partner] = true;
        } else {
            unmatched += reference[i].Pct;
            unmatchedReference[i] = true;
        }
    }

    // A candidate rejected here keeps counts of 0, as one listed for its keyword alone shows them.
    float fraction = float(n0) / float(shorter);
    // Whatever passes has n0 of at least 1, which the divisions by n0 below rely on. Four pairs
    // with a shorter list of 5 give 4/6, enough for Close but not for Closer.
    if (fraction < rule.LeastFraction)
        return result;
    result.Counted = true;
    result.N0 = n0;
    result.N1 = nA - n0;
    if (nA > 0) {
        const int lo = reference.front().Angle - RangeMargin;
        const int hi = reference.back().Angle + RangeMargin;
        for (std::size_t j = 0; j < candidate.size(); ++j)
            if (candidate[j].Angle > lo && candidate[j].Angle < hi && !matchedCandidate[j]) {
                ++result.N2;
                unmatched += candidate[j].Pct;
                result.UnmatchedCandidate.push_back(candidate[j]);
            }
    }
    for (std::size_t i = 0; i < reference.size(); ++i)
        if (unmatchedReference[i])
            result.UnmatchedReference.push_back(reference[i]);
    // The counts stay filled in here, although the candidate is rejected.
    if (level == FindLevel::Closest && intensities / n0 > 25)
        return result;

    fraction = std::min(fraction, 1.0F);
    // A fraction of 0.8, mean differences of 4 and 9 and an unmatched sum of 10 give 0.2 * 6 + 0.2
    // = 1.4.
    result.Fm = float((1 - fraction) * std::sqrt(positions / n0 * (intensities / n0)) + unmatched / 50);
    result.Similar = true;
    return result;
}

} // namespace

PeakComparison ComparePeakLists(std::span<const PeakPair> reference, std::span<const PeakPair> candidate,
                                float candidatePeakToNoise, const FindCriteria& criteria)
{
    if (criteria.ByLocation())
        return CompareLocations(candidate, candidatePeakToNoise, criteria);
    return CompareLists(reference, candidate, criteria.Level);
}

} // namespace kelo
