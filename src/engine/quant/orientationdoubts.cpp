#include "engine/quant/orientationdoubts.h"

#include "engine/core/quantities/formats.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/intensities.h"
#include "engine/quant/march.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "engine/refdb/cardcell.h"
#include "platform/restext.h"

#include <array>
#include <cmath>

namespace kelo {
namespace {

/// The directions along which a phase's crystallites commonly lie, plates on a face or needles along an edge: those of
/// the lowest indices.
constexpr std::array<std::array<int, 3>, 6> LowDirections{
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}}};
/// March coefficients tried along each, within the range that the quantification corrects with.
constexpr std::array<float, 10> Coefficients{0.5F, 0.6F, 0.7F, 0.8F, 0.9F, 1.15F, 1.3F, 1.5F, 1.75F, 2.0F};
/// An orientation that the lines follow explains at least this share of what they miss of the card.
constexpr double ExplainedMiss = 0.5;
/// A weight that the correction moves beyond this many of its standard deviations is not known as well as it says.
constexpr double Sigmas = 3;

/// The best orientation of one phase, and the intensities of all phases under it.
struct Orientation {
    std::array<int, 3> Direction{};
    double Miss = 0;
    std::vector<std::optional<MeasuredIntensity>> Intensities;
};

/// Of the low directions and coefficients, the one under which the phase's lines miss its card least, compared at the
/// middle spacing of the peaks and then measured as the weights are; none that misses less than the phase as set, or
/// where its card gives no cell.
std::optional<Orientation> BestOrientation(int p, double miss)
{
    CellRec cell;
    if (!RefOverlay[p].IsCard || !OverlayToCell(p, cell))
        return {};
    std::vector<PhaseOrientation> marches(std::size_t(QuantPhaseCount()) + 1);
    for (int q = 1; q < int(marches.size()); ++q)
        marches[std::size_t(q)] = PhaseMarch(q);
    const auto missOf = [p](const std::vector<std::optional<MeasuredIntensity>>& measured) {
        return measured[std::size_t(p)] ? std::optional(measured[std::size_t(p)]->Miss) : std::nullopt;
    };
    const std::optional<double> asSet = missOf(PhaseIntensities(marches, PeakSpacings::Middle));
    if (!asSet)
        return {};
    double least = *asSet;
    std::optional<PhaseOrientation> best;
    std::array<int, 3> bestDirection{};
    for (const std::array<int, 3>& along : LowDirections) {
        for (const float r : Coefficients) {
            const PhaseOrientation tried = PhaseMarch(p, cell, {r, {along[0], along[1], along[2]}});
            if (!tried.Active)
                return {}; // a cell too small to find the reflections' angles in
            marches[std::size_t(p)] = tried;
            if (const std::optional<double> m = missOf(PhaseIntensities(marches, PeakSpacings::Middle));
                m && *m < least) {
                least = *m;
                best = tried;
                bestDirection = along;
            }
        }
    }
    if (!best)
        return {};
    marches[std::size_t(p)] = *best;
    std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities(marches);
    const std::optional<double> m = missOf(measured);
    if (!m || *m >= miss)
        return {};
    return Orientation{bestDirection, *m, std::move(measured)};
}

/// The weight of phase p when every weighed phase's weight moves with its intensity, on the basis that the calculation
/// had: the standard's own weight, or the same total.
double WeightUnder(int p, const std::vector<std::optional<MeasuredIntensity>>& before,
                   const std::vector<std::optional<MeasuredIntensity>>& after)
{
    const int standard = FindInternalStandard();
    std::vector<double> moved(before.size());
    double total = 0;
    double sum = 0;
    for (std::size_t q = 1; q < before.size(); ++q) {
        const OverlayRec& phase = RefOverlay[int(q)];
        if (!before[q] || !after[q] || before[q]->I <= 0 || phase.WtPct <= 0)
            continue;
        moved[q] = phase.WtPct * after[q]->I / before[q]->I;
        total += phase.WtPct;
        sum += moved[q];
    }
    if (standard > 0)
        return moved[std::size_t(standard)] > 0
                   ? moved[std::size_t(p)] * RefOverlay[standard].WtPct / moved[std::size_t(standard)]
                   : RefOverlay[p].WtPct;
    return sum > 0 ? moved[std::size_t(p)] * total / sum : RefOverlay[p].WtPct;
}

/// What the doubts follow from: each phase's weight, its RIR and the orientation set for it, the lines that the
/// profiles stand for, and what the profiles measure.
struct Basis {
    std::vector<std::tuple<bool, float, float, float, float, std::array<int, 3>, bool>> Phases;
    std::vector<ProfileAssignment> Lines;
    std::vector<std::tuple<float, int, int, int, float>> Profiles; // 2-theta, area, top, base, width
    QuantMeasure Measure = QuantMeasure::Area;

    bool operator==(const Basis&) const = default;
};

Basis CurrentBasis()
{
    Basis basis{.Lines = ProfileAssignments(), .Measure = QuantSetup.PeakMeasure};
    for (const FitProfileRec& profile : FitProfile)
        basis.Profiles.emplace_back(profile.TwoTheta, profile.AreaCounts, profile.TopCounts, profile.BackCounts,
                                    profile.Fwhm);
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const OverlayRec& phase = RefOverlay[p];
        basis.Phases.emplace_back(phase.WtComputed, phase.WtPct, phase.WtVar, phase.RIR, phase.MarchCoef,
                                  phase.MarchHKL, phase.IntStd);
    }
    return basis;
}

QStringList WorkOutOrientationDoubts()
{
    QStringList doubts;
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    for (int p = 1; p < int(measured.size()); ++p) {
        const OverlayRec& phase = RefOverlay[p];
        // A phase that the user gave an orientation is corrected as asked.
        if (!measured[std::size_t(p)] || !phase.WtComputed || phase.WtPct <= 0 || phase.MarchCoef != 1)
            continue;
        const double miss = measured[std::size_t(p)]->Miss;
        const std::optional<Orientation> best = BestOrientation(p, miss);
        if (!best || best->Miss > ExplainedMiss * miss)
            continue;
        const double weight = WeightUnder(p, measured, best->Intensities);
        const double sd = std::sqrt(std::max(double(phase.WtVar), 0.0));
        if (std::abs(weight - phase.WtPct) <= Sigmas * sd)
            continue;
        const auto& [h, k, l] = best->Direction;
        doubts << ResTextSub(Str::LinesFollowOrientation, phase.Name.trimmed(),
                             QString("%1 %2 %3").arg(h).arg(k).arg(l), FormatPercent(float(weight)));
    }
    return doubts;
}

/// Of the last weights doubted: each search tries sixty orientations of each phase, and the windows ask at every
/// refresh.
std::optional<std::pair<Basis, QStringList>> Last;

} // namespace

QStringList OrientationDoubts()
{
    if (Basis now = CurrentBasis(); !Last || Last->first != now)
        Last = std::pair{std::move(now), WorkOutOrientationDoubts()};
    return Last->second;
}

} // namespace kelo
