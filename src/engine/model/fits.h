// The profile fit of the current pattern.
#pragma once

#include "numlib/fit/fitrecords.h"
#include "platform/list.h"

namespace kelo {

inline FitSetupRec FitSetup;
inline NumberedList<FitProfileRec> FitProfile;

/// Copies the fit to the current scan and brings all that shows it up to date, after FitProfile or the fit's results
/// in FitSetup were changed by a module below the one that fits; that module sets it.
inline void (*RepublishFits)() = nullptr;

inline int FitCount()
{
    return FitProfile.Count();
}

} // namespace kelo
