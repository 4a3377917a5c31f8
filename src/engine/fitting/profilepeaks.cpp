#include "engine/fitting/profilepeaks.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/strings.h"
#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "numlib/sorts.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int SamePeakSteps = 3;

/// The peak that a profile at that angle stands for, among the first `listed`; else a new one.
PeakRec& PeakFor(float twoTheta, int listed)
{
    for (PeakRec& peak : PeakList.Items().first(listed)) {
        if (peak.Tag == 0 && std::abs(peak.TwoTheta - twoTheta) <= SamePeakSteps * CurrentScan.StepSize)
            return peak;
    }
    return PeakList.Add();
}

} // namespace

void AddProfilesToPeaks()
{
    // The profiles fitted to this pattern take the place of peaks kept from another, which are none of its own.
    if (!PeakListKeptFrom.isEmpty())
        ClearPeakList();
    const int listed = PeakList.Count();
    for (const FitProfileRec& profile : FitProfile) {
        if (profile.NetHeight() <= 1)
            continue;
        const float twoTheta = FitSetup.Centroids ? SkewedPeakValue(SkewedValue::Position, profile) : profile.TwoTheta;
        PeakRec& peak = PeakFor(twoTheta, listed);
        peak.TwoTheta = twoTheta;
        peak.TwoThetaESD = profile.Esd[EsdTwoTheta];
        peak.FWHM = SkewedPeakValue(SkewedValue::Width, profile);
        peak.FWHMESD = profile.Esd[EsdFwhm];
        peak.Height = profile.TopCounts;
        peak.Area = profile.AreaCounts;
        peak.Background = profile.BackCounts;
    }
    SortPeak(PeakList.Items());
    Notify(Changed::Peaks);
    WriteLog(Str::AddProfilesToPeaks, FitSetup.Centroids ? " <" + GetResText(Str::CentroidsAsLocations) + ">" : "");
}

} // namespace kelo
