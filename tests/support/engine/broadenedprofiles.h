#pragma once

// Fitted profiles whose widths are known answers of the size-strain analysis.

#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/prefs.h"
#include "support/engine/gaussianscan.h"

#include <utility>

namespace kelo {

/// Profiles of 500 Å crystallites with a strain of 0.1 %, broadened by an instrument of 0.1°; `variance` is that of
/// each width.
inline void LoadBroadenedProfiles(float variance = 1e-6F)
{
    InstallPattern(GaussianScan({{30, 5000}}, 20, 90));
    FwhmCurveIndex = 0;
    ConstantFWHM = 0.1F;
    Prefs.ScherrerK = 0.9F;
    FitProfile.Clear();
    for (const auto& [twoTheta, fwhm] :
         {std::pair{30.0F, 0.2470F}, {45.0F, 0.2850F}, {60.0F, 0.3312F}, {80.0F, 0.4120F}}) {
        FitProfileRec profile{.TwoTheta = twoTheta, .TopCounts = 10100, .BackCounts = 100, .Fwhm = fwhm};
        profile.Esd[EsdFwhm] = variance;
        FitProfile.Add(profile);
    }
}

} // namespace kelo
