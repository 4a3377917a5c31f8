#pragma once

// The least-squares refinement of profiles (Marquardt, J. Soc. Indust. Appl. Math. 11 (1963) 431).

#include "numlib/fit/fitdata.h"
#include "numlib/fit/fitmodel.h"

#include <functional>
#include <span>
#include <vector>

namespace kelo {

enum class FitStatus { Done, SolverFailed, Stopped };

struct FitOutcome {
    FitStatus Status = FitStatus::Done;
    int Iterations = 0;
    std::vector<int> Vanished{}; // the profiles, by their place in the span, that shrank to nothing
    bool Settled = false;        // further iterations would not have lowered the sum of squares to speak of
};

struct FitOptions {
    bool OneIteration = false;
    std::function<void()> Improved{};      // called when the records have received a better fit
    std::function<bool()> StopRequested{}; // asked before each iteration
    unsigned Threads = 0;                  // 0 for every core where the pattern is large; the result is the same
    int MostIterations = 30;
    // Ends the fit as soon as its last iterations together have lowered the sum of squares by less than a small share
    // of it: a fit of many overlapping profiles creeps on for hundreds of iterations by amounts that no count can
    // tell apart, and one that stops after a fixed number of them ends wherever that creeping has got to.
    bool EndWhenSettled = false;
    // The positions, by place in the span, that each profile stays near through the passes of one fit; empty: the
    // positions that the records hold.
    std::span<const float> Anchors{};
    // How far, in its width, a profile may move from its anchor: a weak line beside a strong one stays on its own
    // peak. Infinite: anywhere in the fit range, for lines whose places are only known roughly.
    double PositionReach = DefaultPositionReach;
};

/// Refines the flagged values of the profiles in the fit range, and the background terms. The records end with the
/// best fit found and its RValue, also when the solver fails part of the way; Esd gets the variances that follow
/// from counting statistics alone (none after a failure).
FitOutcome MRQFit(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data,
                  const FitOptions& options = {});

} // namespace kelo
