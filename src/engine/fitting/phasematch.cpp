/*
 * Keeps the link between fitted profiles and the reference lines of the overlays. A profile's
 * Phase is the number of its overlay, counted from 1, or 0 when it is unassigned; LineChoices
 * finds the lines near an assigned profile, and AssignLine stores one of them in it.
 */
#include "engine/fitting/phasematch.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/processing/calibration/linelist.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo {

namespace {

constexpr int MostPhases = 16;

// Overlays are numbered from 1, and those after the first MostPhases offer no lines.
std::vector<LineRec> OverlayLines()
{
    std::vector<int> overlays(std::min(OverlayCount(), MostPhases));
    std::iota(overlays.begin(), overlays.end(), 1);
    return LinesOfOverlays(overlays);
}

float Distance(const LineRec& line, const FitProfileRec& profile)
{
    // With a zero shift of 0.04, a line at 26.70 is 0.06 from a profile at 26.60.
    return std::abs(line.TwoTheta - profile.TwoTheta - PlotState.ZeroShift);
}

} // namespace

void UnmatchFits(int overlay)
{
    if (!HasFits())
        return;
    // Removing overlay 2 turns the phases 1, 2, 3 into 1, 0, 2.
    for (FitProfileRec& profile : FitProfile) {
        if (overlay == 0 || profile.Phase == overlay)
            profile.Phase = 0;
        else if (profile.Phase > overlay)
            --profile.Phase;
    }
    PublishFits();
}

bool AnyProfileAssigned()
{
    return std::ranges::any_of(FitProfile, [](const FitProfileRec& profile) { return profile.Phase != 0; });
}

std::vector<LineRec> LineChoices(const FitProfileRec& profile)
{
    if (profile.Phase == 0)
        return {};
    std::vector<LineRec> lines = OverlayLines();
    std::erase_if(lines, [&](const LineRec& line) { return Distance(line, profile) > CalibSet.ErrorWindow; });
    return lines;
}

QString LineChoiceText(const LineRec& line, float distance)
{
    const OverlayRec& overlay = RefOverlay[line.Tag];
    return OverlayName(overlay) + MillerText(line.Hkl()) + "=" + Format2Theta(distance) + "(" +
           OverlayIntensityText(overlay, line) + "%)";
}

void AssignLine(FitProfileRec& profile, const LineRec& line)
{
    // Tag holds the overlay's number, which UnmatchFits later compares.
    profile.Phase = line.Tag;
    profile.RefIntensity = line.Intensity;
    profile.H = line.H;
    profile.K = line.K;
    profile.L = line.L;
}

} // namespace kelo
