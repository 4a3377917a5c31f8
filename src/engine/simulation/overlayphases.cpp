/*
 * Converts the scales of the shown reference overlays to weight fractions and back, a weight going
 * as scale times line width over RIR. Both directions fetch the shown overlays as pointers and
 * write their results straight into them, after checks that leave everything as it was if a value
 * is lacking. The queries at the end tell whether a stored weight still belongs to its scale.
 */
#include "engine/simulation/overlayphases.h"

#include "engine/processing/calibration/linelist.h"

#include <algorithm>
#include <iterator>

namespace kelo {
namespace {

/// What a scale is multiplied with to give the area of the phase's full-scale line.
float FullScaleWidth(const OverlayRec& overlay, float step)
{
    return LineFWHM(BuildLineList(overlay, 0, 0.1F)[0].TwoTheta, overlay.CrystalSize, step);
}

bool AllHave(const std::vector<OverlayRec*>& phases, float OverlayRec::*value)
{
    return phases.size() > 1 &&
           std::ranges::all_of(phases, [value](const OverlayRec* phase) { return phase->*value > 0; });
}

void NormaliseWeights(const std::vector<OverlayRec*>& phases)
{
    float sum = 0;
    for (const OverlayRec* phase : phases)
        sum += phase->WtPct;
    for (OverlayRec* phase : phases)
        phase->WtPct /= sum;
}

} // namespace

SimPhase PhaseOfOverlay(const OverlayRec& overlay, float from, float to)
{
    return {BuildLineList(overlay, from, to), overlay.ScaleBase, overlay.CrystalSize, overlay.IScale};
}

std::vector<OverlayRec*> ShownOverlays()
{
    std::vector<OverlayRec*> shown;
    for (OverlayRec& overlay : RefOverlay) {
        if (overlay.IsShown())
            shown.push_back(&overlay);
    }
    return shown;
}

void WeightsFromScales(float step)
{
    const auto phases = ShownOverlays();
    if (!AllHave(phases, &OverlayRec::RIR))
        return;
    // The weights are the scales', which have no ESDs: a variance of an earlier calculation from measured lines is
    // not theirs, and nothing that erases those lines takes these weights with it.
    for (OverlayRec* phase : phases) {
        // Of equal widths, scales 1 and 0.5 with RIRs 2 and 1 both give 0.5, so each phase ends at
        // half the weight.
        phase->WtPct = phase->IScale * FullScaleWidth(*phase, step) / phase->RIR;
        phase->WtVar = 0;
        phase->WtComputed = false;
    }
    NormaliseWeights(phases);
}

void ScalesFromWeights(float step)
{
    const auto phases = ShownOverlays();
    if (!AllHave(phases, &OverlayRec::RIR) || !AllHave(phases, &OverlayRec::WtPct))
        return;
    // Weights need not add up to 1 beforehand: 30 and 10 are stored back as 0.75 and 0.25.
    NormaliseWeights(phases);
    float largest = 0;
    for (OverlayRec* phase : phases) {
        // The inverse of WeightsFromScales, so both must use the same width and step. The common
        // factor is lost, which is why the largest scale is then set to 1.
        phase->IScale = phase->RIR * phase->WtPct / FullScaleWidth(*phase, step);
        largest = std::max(largest, phase->IScale);
    }
    for (OverlayRec* phase : phases)
        phase->IScale /= largest;
}

std::vector<const OverlayRec*> PhasesLeftUnweighed()
{
    const auto phases = ShownOverlays();
    std::vector<const OverlayRec*> without;
    // The negated test matches the one in AllHave, so an RIR of zero, below zero or NaN counts as
    // lacking here too.
    if (phases.size() > 1)
        std::ranges::copy_if(phases, std::back_inserter(without),
                             [](const OverlayRec* phase) { return !(phase->RIR > 0); });
    return without;
}

bool WeightIsOfScale(const OverlayRec& overlay)
{
    return overlay.WtComputed || PhasesLeftUnweighed().empty();
}

bool HasWeightOfScale(const OverlayRec& overlay)
{
    // Hidden overlays count here, whereas PhasesLeftUnweighed looks at the shown ones.
    return OverlayCount() > 1 && overlay.WtPct > 0 && WeightIsOfScale(overlay);
}

} // namespace kelo
