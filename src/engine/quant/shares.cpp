// The shares of the phases that the charts and the report show: weight and volume fractions normalised without the
// internal standard, what the phases leave of 100 % as "Others + Amorphous", and where the slices' labels sit.

#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/rir.h"

#include <cmath>
#include <vector>

namespace kelo {

void ResetSliceLabels()
{
    for (int p = 0; p <= QuantPhaseCount(); ++p) {
        PhaseCalRec& cal = QuantSetup.PhaseCal.at(std::size_t(p));
        cal.LabelAngle = 0;
        cal.LabelRadius = PhaseCalRec{}.LabelRadius;
    }
}

std::vector<NormalisedShare> NormalisedShares()
{
    const int n = QuantPhaseCount();
    std::vector<NormalisedShare> shares(n);
    // A phase marked as standard that was weighed with the others has a share as they do.
    int standard = 0;
    for (int p = n; p >= 1; --p)
        standard = HasKnownStandardWeight(RefOverlay[p]) ? p : standard;

    // Volumes, without the standard; a phase without a density leaves them out.
    int counted = 0;
    double volume = 0;
    double volumeVariance = 0;
    bool densities = true;
    for (int p = 1; p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        if (phase.WtPct == 0 || p == standard)
            continue;
        if (std::round(phase.Density) == 0) {
            counted = 0;
            densities = false;
            break;
        }
        ++counted;
        volume += phase.WtPct / phase.Density;
        volumeVariance += phase.WtVar / (phase.Density * phase.Density);
    }
    if (counted > 1)
        volumeVariance /= volume * volume;

    double total = 0;
    double others = 0;
    for (int p = 1; p <= n; ++p) {
        total += RefOverlay[p].WtPct;
        others += p == standard ? 0 : RefOverlay[p].WtVar;
    }
    const double standardWeight = standard > 0 ? RefOverlay[standard].WtPct : 0;
    const double divisor = total > 1 ? total - standardWeight : 1 - standardWeight;
    const double weightVariance = divisor != 0 ? others / (divisor * divisor) : 0;

    for (int p = 1; p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        NormalisedShare& share = shares[p - 1];
        if (phase.WtPct <= 0 || p == standard)
            continue;
        const double relative = phase.WtVar / (phase.WtPct * phase.WtPct);
        share.VolumeUnknown = !densities;
        // One phase is the whole of the volume, whatever it weighs.
        if (counted == 1)
            share.Volume = 1;
        if (counted > 1) {
            share.Volume = phase.WtPct / phase.Density / volume;
            share.VolumeSd = share.Volume * std::sqrt(relative + volumeVariance);
        }
        if (divisor != 0) {
            share.Weight = phase.WtPct / divisor;
            share.WeightSd =
                standard > 0 ? share.Weight * std::sqrt(relative + weightVariance) : std::sqrt(phase.WtVar);
        }
    }
    return shares;
}

RestShare OthersAndAmorphous()
{
    constexpr double Whole = 0.998;
    const std::vector<NormalisedShare> shares = NormalisedShares();
    double weight = 0;
    double normalised = 0;
    double normalisedVariance = 0;
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const OverlayRec& phase = RefOverlay[p];
        weight += phase.WtPct;
        normalised += shares[p - 1].Weight;
        normalisedVariance += shares[p - 1].WeightSd * shares[p - 1].WeightSd;
    }
    if (weight <= 0 || weight >= Whole)
        return {};
    return {.Weight = 1 - weight,
            .WeightSd = std::sqrt(WeightSumVariance()),
            .Normalised = 1 - normalised,
            .NormalisedSd = std::sqrt(normalisedVariance)};
}

} // namespace kelo
