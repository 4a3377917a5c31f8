#pragma once

// Refining the profiles in view. The plot follows each iteration; ESC stops, and Shift allows one iteration only.

#include "engine/fitting/fitrange.h"
#include "numlib/fit/mrqfit.h"

#include <QString>

namespace kelo {

/// Makes profiles from the peaks in view if there are none. Done also means that there was nothing to fit;
/// Stopped, that an error was reported.
FitStatus FitProfiles(FitBackground background = FitBackground::ResumeGroup);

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
