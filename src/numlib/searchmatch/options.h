#pragma once

// What steers a search.

#include <algorithm>
#include <functional>
#include <vector>

namespace kelo::Sm {

struct AngleRange {
    double From = 0; // degrees 2-theta
    double To = 0;
};

// The size of the phases that the user is after.
enum class Abundance { Major, Minor, Trace };

struct Options {
    double OffsetWindow = 0.12; // degrees: the largest 2-theta error of the pattern
    double MatchWindow = 0;     // degrees: how far a card's line may yet stand from a peak, if beyond the offset window
    double RatioRange = 0;      // the largest |d/d(0) - 1| of a solid solution
    int PositionMatching = 5;   // 0 lenient to 10 strict
    int IntensityMatching = 5;  // 0 (intensities hardly count) to 10 strict
    bool SevereOrientation = false;
    bool FilmData = false; // intensities are estimates and positions coarse
    bool SinglePhase = false;
    bool DemoteExcessLines = true;
    int MinMatchLines = 0; // 0: as many as make the match significant

    Abundance Sought = Abundance::Major;
    std::vector<AngleRange> Focus{}; // hits must explain a peak here; empty for the whole pattern
    bool IgnoreOutsideFocus = false;
    bool StrongestLineInFocus = false;

    bool ExcludeDuplicates = true;
    bool ExcludeIsotypes = false;
    int FomCutoff = 500; // tenths
    int MaxHits = 40;

    unsigned Threads = 0; // 0 for every core; the result does not depend on it

    bool InFocus(double twoTheta) const
    {
        return Focus.empty() || std::ranges::any_of(Focus, [=](AngleRange range) {
                   return range.From <= twoTheta && twoTheta <= range.To;
               });
    }
    bool Ignores(double twoTheta) const { return IgnoreOutsideFocus && !InFocus(twoTheta); }
};

// Told the fraction done, on the searching thread; answers false to stop the search.
using Progress = std::function<bool(double)>;

} // namespace kelo::Sm
