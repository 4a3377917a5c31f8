#pragma once

// Finds the set of phases that explains a pattern best, and judges every other candidate against it.

#include "numlib/searchmatch/card.h"
#include "numlib/searchmatch/evidence.h"
#include "numlib/searchmatch/phasefit.h"

#include <optional>
#include <vector>

namespace kelo::Sm {

struct Verdict {
    std::size_t Index = 0; // in the card source
    std::uint64_t Compound = 0;
    double FomFactor = 1;
    PhaseFit Fit;
    double LogOdds = 0;    // that the phase is present, beside the believed ones or in place of its likeness among them
    bool Believed = false; // a member of the mixture
    double Handicap = 0;   // how far its LogOdds stay below those of the believed phase that it could replace
    std::optional<std::size_t> Rival; // the card of that phase
};

// Nothing when stopped.
std::optional<std::vector<Verdict>> AnalyseMixture(const Evidence& evidence, const CardSource& cards,
                                                   const Options& options, const Progress& progress);

} // namespace kelo::Sm
