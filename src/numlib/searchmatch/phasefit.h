#pragma once

// Fits one card to the peaks and weighs the evidence for it.

#include "numlib/searchmatch/explanation.h"
#include "numlib/searchmatch/reflections.h"

#include <vector>

namespace kelo::Sm {

// Where a card's lines lie on the pattern, and how strong they are.
struct Placement {
    double Offset = 0; // degrees 2-theta, at low angles
    double Strain = 0; // ln(d / d(0))
    double Area = 0;   // of the card's strongest line
};

struct PhaseFit {
    Placement Place;
    double OffsetVariance = 0;
    std::vector<Claim> Claims; // by rising peak

    // ln of how much likelier the pattern is with this phase than without, its fitted parameters paid for.
    double Evidence = -1e9;

    double NewArea = 0;   // of the peaks that only this phase explains
    double Area = 0;      // of all its lines, as far as the peaks bear them out
    double Height = 0;    // of its strongest line
    int MatchedLines = 0; // peaks that it makes or clearly adds to
    int MissingLines = 0; // lines that should show and do not
    bool MatchesFocus = false;
    double StrongestAngle = 0;

    // What the user is told: one offset for all angles, and a ratio only when solid solutions are sought.
    double Offset = 0;
    double Ratio = 1;
};

// Refines offset, cell, scale and texture from `start`, beside the phases that `others` already holds.
PhaseFit MatchHit(const Reflections& card, Placement start, const Evidence& evidence, const Explanation& others,
                  const Options& options);

// 1 for two fits that explain the same peaks in the same proportions, 0 for two that share none.
double Similarity(const PhaseFit& a, const PhaseFit& b, const Evidence& evidence);

} // namespace kelo::Sm
