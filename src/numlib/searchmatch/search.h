#pragma once

// Search/match: which cards explain a pattern. A pure function of pattern, cards and options.
//
//   evidence    the pattern becomes peaks, and a ceiling on what could hide between them
//   screening   every card's strongest lines are tried on the peaks that are still unexplained
//   phasefit    the best few are refined, and each gets the ln odds that it is present
//   mixture     the likeliest joins the mixture, and the search goes on in what is left
//   search      the verdicts become hits, with figures of merit and similarity groups

#include "numlib/searchmatch/card.h"
#include "numlib/searchmatch/evidence.h"
#include "numlib/searchmatch/options.h"

#include <optional>
#include <span>
#include <vector>

namespace kelo::Sm {

constexpr int BestFom = 1;
constexpr int WorstFom = 998;

struct Hit {
    std::size_t Card = 0; // in the card source
    int Fom = WorstFom;   // tenths; lower is better
    double Offset = 0;    // degrees 2-theta
    double Ratio = 1;     // d / d(0)
    double Scale = 0;     // the card's strongest line over the pattern's tallest peak
    int MatchedLines = 0;
    int Group = 0;         // from 1, shared by hits that explain the same peaks; 0 for a hit without likenesses
    bool Believed = false; // one of the phases that together explain the pattern best
};

struct Result {
    std::vector<Hit> Hits;         // the believed ones first
    std::vector<Peak> Unexplained; // by the believed phases
    std::size_t Peaks = 0;         // that the pattern shows
    // Where no hit is listed though peaks are there, the likeliest card and the share of the peaks' area that it
    // explains; none where no card has a line on any of them.
    std::optional<Hit> Nearest{};
    double NearestShare = 0;
    // The nearest card explains as much of the peaks as a phase that is taken must: the peaks are too few or too faint
    // to bear it out, rather than no card's.
    bool NearestExplainsAll = false;
};

// Nothing when `progress` stops the search.
std::optional<Result> FullSM(const Pattern& pattern, const CardSource& cards, const Options& options,
                             const Progress& progress = {});

// The same for a peak list that covers `range`.
std::optional<Result> LineSM(std::span<const Peak> peaks, AngleRange range, double wavelength, const CardSource& cards,
                             const Options& options, const Progress& progress = {});

// The figure of merit in tenths: 10.0 for odds of 3,000 to 1 on the phase, 50.0 for 50 to 1 against it.
int CalcFom(double logOdds);

// Believed phases first, then by figure of merit.
void SortHits(std::span<Hit> hits);

} // namespace kelo::Sm
