#include "engine/fitting/phasematch.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/processing/linelist.h"
#include "numlib/sorts.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int MostPhases = 16;

std::vector<LineRec> OverlayLines()
{
    std::vector<LineRec> lines;
    for (int overlay = 1; overlay <= std::min(OverlayCount(), MostPhases); ++overlay) {
        for (LineRec line : BuildLineList(RefOverlay[overlay])) {
            line.Tag = overlay;
            lines.push_back(line);
        }
    }
    SortLine(LineOrder::RisingTwoTheta, lines);
    return lines;
}

float Distance(const LineRec& line, const FitProfileRec& profile)
{
    return std::abs(line.TwoTheta - profile.TwoTheta - PlotState.ZeroShift);
}

/// Of two that are equally near, the later one.
LineRec* NearestLine(std::span<LineRec> lines, const FitProfileRec& profile)
{
    LineRec* nearest = nullptr;
    for (LineRec& line : lines) {
        if (line.Tag != 0 && Distance(line, profile) <= (nearest ? Distance(*nearest, profile) : CalibSet.ErrorWindow))
            nearest = &line;
    }
    return nearest;
}

/// A line that two neighbours want goes to the nearer for good, and loses its Tag. Returns whether that happened.
bool MatchPass(std::span<LineRec> lines, std::vector<bool>& settled)
{
    bool contested = false;
    LineRec* lastLine = nullptr;
    int lastProfile = 0;
    for (int number = 1; number <= FitCount(); ++number) {
        FitProfileRec& profile = FitProfile[number];
        LineRec* line = settled[number] ? nullptr : NearestLine(lines, profile);
        if (!line || (line == lastLine && Distance(*line, profile) >= Distance(*line, FitProfile[lastProfile])))
            continue;
        AssignLine(profile, *line);
        if (line == lastLine) {
            FitProfile[lastProfile].Phase = 0;
            FitProfile[lastProfile].RefIntensity = 0;
            line->Tag = 0;
            settled[number] = true;
            contested = true;
        }
        lastLine = line;
        lastProfile = number;
    }
    return contested;
}

} // namespace

void CollectOverlayLines()
{
    if (!HasFits()) {
        for (OverlayRec& overlay : RefOverlay)
            overlay.FitLines = overlay.LineCount();
        return;
    }
    std::vector<LineRec> lines = OverlayLines();
    if (lines.empty())
        return;

    for (FitProfileRec& profile : FitProfile)
        profile.Phase = 0;
    std::vector<bool> settled(FitCount() + 1);
    while (MatchPass(lines, settled)) {
    }
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay)
        RefOverlay[overlay].FitLines = int(std::ranges::count(FitProfile, overlay, &FitProfileRec::Phase));
    PublishFits();
}

void UnmatchFits(int overlay)
{
    if (!HasFits())
        return;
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
    profile.Phase = line.Tag;
    profile.RefIntensity = line.Intensity;
    profile.H = line.H;
    profile.K = line.K;
    profile.L = line.L;
}

} // namespace kelo
