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
    CardStanding Standing;
    PhaseFit Fit;
    double LogOdds = 0;    // that the phase is present, beside the believed ones or in place of its rival
    bool Believed = false; // a member of the mixture

    std::optional<std::size_t> Rival{}; // the believed card that explains the same peaks
    double Handicap = 0;                // how far LogOdds stays below the rival's
};

struct Analysis {
    std::vector<Verdict> Verdicts;
    std::vector<Peak> Unexplained; // by the believed phases
};

// Nothing when stopped.
std::optional<Analysis> AnalyseMixture(const Evidence& evidence, const CardSource& cards, const Options& options,
                                       const Progress& progress);

} // namespace kelo::Sm
