#pragma once

// Refining the profiles in view. The plot follows each iteration; ESC stops, and Shift allows one iteration only.

#include "engine/fitting/fitrange.h"
#include "numlib/fit/mrqfit.h"

#include <QString>

namespace kelo {

/// When a fit is done.
enum class FitEnd {
    /// After at most three passes of 30 iterations, as soon as it is as good as counting statistics allow.
    Statistics,
    /// Once a pass has settled, with enough iterations for that: however often it is repeated, and at whatever scale
    /// the counts are, it ends with the same profiles. Its number of passes does not follow the counting statistics,
    /// which change with the counting time, so that measuring the same powder for longer changes how far it gets.
    Settled,
};

/// Where the profiles of a fit may go.
enum class FitReach {
    /// Within a width of where the fit starts them, so that a weak line beside a strong one stays on its own peak.
    Near,
    /// Anywhere in the range, for lines whose places are only known roughly: a task macro names them as a reference
    /// gives them, and a pattern with a zero offset has them a few widths away.
    Range,
};

/// Makes profiles from the peaks in view if there are none. Done also means that there was nothing to fit;
/// Stopped, that an error was reported.
FitStatus FitProfiles(FitBackground background = FitBackground::ResumeGroup, FitEnd end = FitEnd::Statistics,
                      FitReach reach = FitReach::Near);

/// Gives profiles that have not been refined their areas, and a negative R value.
void ComputeFitAreas();

struct FitVariables {
    int Profiles = 0;
    int Variables = 0;

    /// "2 Profiles and 12 Variables to Refine".
    QString Text() const;
};

/// What a fit between two data angles would refine.
FitVariables CountFitVariables(float from, float to);

} // namespace kelo
