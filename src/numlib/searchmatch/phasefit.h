#pragma once

// Fits one card to the peaks and weighs the evidence for it.

#include "numlib/searchmatch/explanation.h"
#include "numlib/searchmatch/phasemodel.h"

#include <vector>

namespace kelo::Sm {

struct PhaseFit {
    Placement Place;
    double OffsetVariance = 0;
    double ZeroVariance = 0;
    PhaseModel::Shift Shift;   // what the user is told
    std::vector<Claim> Claims; // by rising peak

    // ln of how much likelier the pattern is with this phase than without, its fitted parameters paid for.
    double Evidence = -1e9;
    // ln of the odds that the lines' places and intensities alone give, before `Tempered`.
    double Agreement = 0;

    double Area = 0;           // of all its lines, as far as the peaks bear them out
    double NewArea = 0;        // of the peaks that only this phase explains
    double Height = 0;         // of its strongest line
    double StrongestAngle = 0; // of that line
    int MatchedLines = 0;      // peaks that it makes or clearly adds to
    int MissingLines = 0;      // lines that should show and do not
    bool MatchesFocus = false;
};

// Evidence beyond a point grows only with its square root: the errors of a card's lines are not independent.
double Tempered(double evidence);

// How far from their peaks the lines may lie at the start.
enum class Capture { Near, Far };

// Refines offset, cell, scale and texture from `start`, beside the phases that `others` already holds.
PhaseFit MatchHit(const Reflections& card, const Placement& start, Capture capture, const Evidence& evidence,
                  const Explanation& others, const Options& options);

// 1 for two fits that explain the same peaks in the same proportions, 0 for two that share none.
double Similarity(const PhaseFit& a, const PhaseFit& b, const Evidence& evidence);

} // namespace kelo::Sm
