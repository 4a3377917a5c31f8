// What the main plot draws of a fit over the pattern while the fitting window is open: a mark at each reflection of
// the phases, the model's background curve and its amorphous profiles. The curves are functions of the model; the
// marks come with every calculated pattern.
#pragma once

#include "engine/wholefit/wpfrun.h"

#include <vector>

namespace kelo {

/// The polynomial background of the model at a 2-theta of a pattern that runs from `first` to `last` degrees; not
/// below 0.
double PolynomialBackgroundAt(const WPFGlobalRec& global, double first, double last, double twoTheta);

/// The counts of amorphous profile `profile` (0..9) at a 2-theta; 0 for a profile without a kind.
double AmorphousProfileAt(const WPFGlobalRec& global, int profile, double twoTheta);

/// Whether the plot shows the background curve: the option is on and the background is the refined polynomial.
bool ShowsBackgroundCurve(const WPFGlobalRec& global, int displayFlags);
/// Whether it shows the amorphous profiles: the option is on and a profile has a kind.
bool ShowsAmorphousProfiles(const WPFGlobalRec& global, int displayFlags);

/// The fit that the main plot shows: the marks and curves of the last calculated pattern, over the points of the
/// pattern that it was calculated for.
struct ShownFit {
    std::vector<WPFPhaseTicks> Ticks;
    WPFGlobalRec Global;
    double Start = 0; // degrees 2-theta of the first point
    double Step = 0;
    int Points = 0;
    int Phases = 0; // of the model; the marks belong to another model's phases once that changes

    bool HasTicks() const;
};

/// Set with the calculated pattern that is shown over the current one.
inline ShownFit ShownWholeFit;

} // namespace kelo
