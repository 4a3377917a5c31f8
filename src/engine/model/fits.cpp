/*
 * Registers the fitted profiles as work data and the fit setup as a setting, and adds the plot's
 * zero shift to a profile's angle.
 */
#include "engine/model/fits.h"

#include "engine/model/globals.h"
#include "engine/model/plotstate.h"

namespace kelo {

const WorkData resetFits{FitProfile};
const SettingsData resetFitSetup{FitSetup};

float ZeroShiftedAngle(const FitProfileRec& profile)
{
    return profile.TwoTheta + PlotState.ZeroShift;
}

} // namespace kelo
