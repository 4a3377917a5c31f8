#include "engine/quant/phaseprofiles.h"

#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/quant/intensities.h"
#include "engine/quant/march.h"
#include "engine/quant/rir.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/view/viewrange.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelo {
namespace {

/// Whether the line that a profile brings is one of the phase's: a line of the phase within the error window with its
/// indices, and, without indices, its intensity too. An intensity typed for an indexed line stays the phase's.
bool BringsLineOf(const FitProfileRec& profile, int phase)
{
    const float shown = profile.TwoTheta + PlotState.ZeroShift;
    return std::ranges::any_of(LinesOfOverlays(std::array{phase}), [&](const LineRec& line) {
        return std::abs(line.TwoTheta - shown) < CalibSet.ErrorWindow && line.H == profile.H && line.K == profile.K &&
               line.L == profile.L && (HasIndices(profile) || line.Intensity == profile.RefIntensity);
    });
}

} // namespace

bool HasFittedArea(int phase)
{
    return std::ranges::any_of(FitProfile, [phase](const FitProfileRec& f) {
        return f.Phase == phase && f.AreaCounts != 0 && FitMeasured(f);
    });
}

bool HasIndices(const FitProfileRec& profile)
{
    return profile.H != 0 || profile.K != 0 || profile.L != 0;
}

void AssignQuantProfile(int fit, int phase)
{
    FitProfileRec& profile = FitProfile[fit];
    const int old = profile.Phase;
    profile.Phase = phase;
    const bool bringsLine = profile.RefIntensity != 0 || HasIndices(profile);
    if (phase == 0 || phase == old || (old == 0 && (!bringsLine || BringsLineOf(profile, phase))))
        return;
    profile.RefIntensity = 0;
    profile.H = profile.K = profile.L = 0;
    AssignFitLine(fit, phase);
}

void CountPhaseLines()
{
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        RefOverlay[p].FitLines = int(PhaseProfiles(p).size());
}

SharedWindowShapes::SharedWindowShapes() : m_chosen(FitSetup.LockFlags)
{
    FitSetup.LockFlags[LockFwhm] = true;
    FitSetup.LockFlags[LockShape] = true;
    FitSetup.LockFlags[LockSkewness] = true;
}

SharedWindowShapes::~SharedWindowShapes()
{
    FitSetup.LockFlags = m_chosen;
}

void RefineQuantProfiles()
{
    // Profiles free to take a width, shape and skewness each would share out the counts of crowded lines otherwise
    // than the assay did: the weights would move with every refit, and an analysis read back, whose profiles start
    // from the pattern's counts, would land on others still.
    const SharedWindowShapes shared;
    // Each window once, as the profiles had them: a refit gives its profiles a new group, which the loop must not
    // come to again.
    std::array<bool, FitGroupCount> windows{};
    for (const FitProfileRec& profile : FitProfile)
        windows.at(std::size_t(profile.GroupNo)) = true;
    for (int group = 0; group < FitGroupCount; ++group) {
        if (!windows.at(std::size_t(group)) ||
            std::ranges::none_of(FitProfile, [group](const FitProfileRec& p) { return p.GroupNo == group; }))
            continue;
        // A window is refitted over the range it was fitted over, however narrow: the whole pattern would take every
        // profile into one fit and undo the fits of all the other windows. Only profiles without a range of their own
        // are fitted over the whole pattern.
        const FitGroup& window = FitSetup.FitGroups.at(group);
        float from = std::max(CurrentScan.StartAngle, window.RangeFrom);
        float to = std::min(CurrentScan.EndAngle, window.RangeTo);
        if (group == 0 || from >= to) {
            from = CurrentScan.StartAngle;
            to = CurrentScan.EndAngle;
        }
        SetZoomFitRange(from, to);
        if (FitProfiles(FitBackground::ResumeGroup, FitEnd::Settled) == FitStatus::Stopped)
            break;
    }
    ZoomFull();
}

bool MissingFits()
{
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        if (!HasFittedArea(p))
            return true;
    }
    return false;
}

bool RefitCanMeasure(int phase)
{
    return !HasFittedArea(phase) &&
           std::ranges::any_of(FitProfile, [phase](const FitProfileRec& f) { return f.Phase == phase; });
}

bool RefitCanMeasure()
{
    // A phase with no profile gets none from a refit, which would only fit the other phases' profiles again, with other
    // choices than those they were fitted with, and move their weights.
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        if (RefitCanMeasure(p))
            return true;
    return false;
}

} // namespace kelo
