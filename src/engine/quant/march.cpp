/*
 * Compares the fitted peaks of a phase with its reference intensities, corrected for preferred
 * orientation, and searches the March coefficient that brings the two closest. PhaseMarch builds
 * the correction from the phase's overlay, RefIntensity applies it to one line, and
 * OrientationDeviation averages the differences from the observed percentages. The search works
 * through shared state: it writes each trial coefficient into RefOverlay, where PhaseMarch reads
 * it again.
 */
#include "engine/quant/march.h"

#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/refdb/cardcell.h"
#include "numlib/cell/metric.h"

#include <cmath>

namespace kelo {
namespace {

constexpr float SmallestCell = 5; // cubic angstrom

float LinePercent(int phase, const FitProfileRec& profile)
{
    // A RefIntensity of 250 on a ScaleBase of 1000 gives 25; a base of zero or less gives 0
    // instead of a division by it.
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
    // Returning here leaves Active false and Norm at 1, so RefIntensity hands back the plain
    // percentage.
    if (!march.Direction.Used() || !overlay.IsCard || !OverlayToCell(phase, march.Cell))
        return march;
    CalcVolume(march.Cell);
    march.Active = march.Cell.Volume >= SmallestCell;
    if (!march.Active)
        return march;
    // Takes in the phase's indexed profiles of whatever height, also those that PhaseProfiles
    // leaves out as too low.
    float largest = 0;
    for (const FitProfileRec& profile : FitProfile)
        if (profile.Phase == phase && HasIndices(profile))
            largest =
                std::max(largest, LinePercent(phase, profile) * MarchCorrection(march.Cell, march.Direction, {},
                                                                                {profile.H, profile.K, profile.L}));
    // If the largest corrected line comes to 160, Norm is 0.625 and brings it back to 100.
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

std::vector<const FitProfileRec*> PhaseProfiles(int phase)
{
    // The pointers lead into FitProfile itself, so they hold only while its entries stay in place.
    std::vector<const FitProfileRec*> profiles;
    // Phase 0 is no phase: profiles of none belong to it.
    for (const FitProfileRec& profile : FitProfile)
        if (phase > 0 && profile.Phase == phase && profile.NetHeight() > 1)
            profiles.push_back(&profile);
    return profiles;
}

/// 100 over the largest net height and over the largest area of the phase's profiles.
std::pair<double, double> PeakScales(int phase)
{
    // Starting from 1 keeps the divisions below defined when the phase has no profiles.
    double height = 1;
    double area = 1;
    for (const FitProfileRec* profile : PhaseProfiles(phase)) {
        height = std::max(height, double(profile->NetHeight()));
        area = std::max(area, double(profile->AreaCounts));
    }
    return {100 / height, 100 / area};
}

double ObservedPercent(const FitProfileRec& profile, std::pair<double, double> scales)
{
    return QuantSetup.PeakMeasure == QuantMeasure::Height ? scales.first * profile.NetHeight()
                                                          : scales.second * profile.AreaCounts;
}

std::optional<double> OrientationDeviation(int phase)
{
    const std::pair<double, double> scales = PeakScales(phase);
    const PhaseOrientation march = PhaseMarch(phase);
    double sum = 0;
    int count = 0;
    for (const FitProfileRec* profile : PhaseProfiles(phase)) {
        sum += std::abs(ObservedPercent(*profile, scales) - RefIntensity(march, phase, *profile));
        ++count;
    }
    if (count == 0)
        return {};
    return sum / count;
}

void SeekMarchCoefficient(int phase)
{
    constexpr float Step = 0.01F;
    constexpr float Lowest = 0.5F;
    constexpr float Highest = 2.0F;
    OverlayRec& overlay = RefOverlay[phase];
    const float original = overlay.MarchCoef;
    // Each call leaves its trial in the overlay, so the search must set the final coefficient
    // itself. Without profiles every deviation is 0 and neither direction is followed.
    const auto deviation = [&](float r) {
        overlay.MarchCoef = r;
        return OrientationDeviation(phase).value_or(0);
    };
    overlay.MarchCoef = 2; // any coefficient but 1, to see whether the correction can apply at all
    if (!PhaseMarch(phase).Active) {
        overlay.MarchCoef = original;
        return;
    }
    double best = deviation(1);
    float result = original;
    double up = deviation(1 + Step);
    double down = deviation(1 - Step);
    if (up < down && up < best) {
        // The step renews r before its deviation, so both belong together in the body. With
        // deviations of 8.0 at 1.00, 7.5 at 1.01 and 7.8 at 1.02, the loop stops with 1.01.
        for (float r = 1 + Step; r < Highest && up < best; r += Step, up = deviation(r)) {
            best = up;
            result = r;
        }
    } else if (down < up && down < best) {
        for (float r = 1 - Step; r > Lowest && down < best; r -= Step, down = deviation(r)) {
            best = down;
            result = r;
        }
    }
    // Rounding also removes the float error that repeated steps of 0.01 build up.
    overlay.MarchCoef = std::round(result * 100) / 100;
}

} // namespace kelo
