#include "engine/quant/march.h"

#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/refdb/cardcell.h"
#include "numlib/cell/metric.h"

namespace kelo {
namespace {

constexpr float SmallestCell = 5; // cubic angstrom

float LinePercent(int phase, const FitProfileRec& profile)
{
    const OverlayRec& overlay = RefOverlay[phase];
    return overlay.ScaleBase > 0 ? 100.0F * float(profile.RefIntensity) / float(overlay.ScaleBase) : 0;
}

bool HasIndices(const FitProfileRec& profile)
{
    return profile.H != 0 || profile.K != 0 || profile.L != 0;
}

} // namespace

PhaseOrientation PhaseMarch(int phase)
{
    PhaseOrientation march;
    const OverlayRec& overlay = RefOverlay[phase];
    march.Direction = {overlay.MarchCoef, {overlay.MarchHKL[0], overlay.MarchHKL[1], overlay.MarchHKL[2]}};
    if (!march.Direction.Used() || !overlay.IsCard || !OverlayToCell(phase, march.Cell))
        return march;
    CalcVolume(march.Cell);
    march.Active = march.Cell.Volume >= SmallestCell;
    if (!march.Active)
        return march;
    float largest = 0;
    for (const FitProfileRec& profile : FitProfile)
        if (profile.Phase == phase && HasIndices(profile))
            largest =
                std::max(largest, LinePercent(phase, profile) * MarchCorrection(march.Cell, march.Direction, {},
                                                                                {profile.H, profile.K, profile.L}));
    if (largest > 0)
        march.Norm = 100 / largest;
    return march;
}

float RefIntensity(const PhaseOrientation& march, int phase, const FitProfileRec& profile)
{
    const float percent = LinePercent(phase, profile);
    if (!march.Active || !HasIndices(profile))
        return percent;
    return percent * march.Norm * MarchCorrection(march.Cell, march.Direction, {}, {profile.H, profile.K, profile.L});
}

} // namespace kelo
