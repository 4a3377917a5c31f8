// The profile fit of the current pattern.
#pragma once

#include "numlib/fit/fitrecords.h"
#include "platform/list.h"

namespace kelo {

inline FitSetupRec FitSetup;
inline NumberedList<FitProfileRec> FitProfile;

inline int FitCount()
{
    return FitProfile.Count();
}

/// The profile's angle with the zero shift, as the pattern shows it.
float ZeroShiftedAngle(const FitProfileRec& profile);

} // namespace kelo
