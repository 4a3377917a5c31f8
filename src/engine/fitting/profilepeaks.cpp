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
#include <vector>

namespace kelo {

namespace {

constexpr int SamePeakSteps = 3;

/// The number of the peak that a profile at that angle stands for, among the first `listed`; else 0.
int PeakFor(float twoTheta, int listed)
{
    for (int number = 1; number <= listed; ++number) {
        const PeakRec& peak = PeakList[number];
        if (peak.Tag == 0 && std::abs(peak.TwoTheta - twoTheta) <= SamePeakSteps * CurrentScan.StepSize)
            return number;
    }
    return 0;
}

} // namespace

void AddProfilesToPeaks()
{
    const int listed = PeakList.Count();
    std::vector<bool> taken(listed + 1);
    for (const FitProfileRec& profile : FitProfile) {
        if (profile.NetHeight() <= 1)
            continue;
        const float twoTheta = FitSetup.Centroids ? SkewedPeakValue(SkewedValue::Position, profile) : profile.TwoTheta;
        int number = PeakFor(twoTheta, listed);
        if (number == 0) {
            PeakList.Add();
            number = PeakList.Count();
        } else {
            taken[number] = true;
        }
        PeakRec& peak = PeakList[number];
        peak.TwoTheta = twoTheta;
        peak.TwoThetaESD = profile.Esd[EsdTwoTheta];
        peak.FWHM = SkewedPeakValue(SkewedValue::Width, profile);
        peak.FWHMESD = profile.Esd[EsdFwhm];
        peak.Height = profile.TopCounts;
        peak.Area = profile.AreaCounts;
        peak.Background = profile.BackCounts;
    }
    // Peaks kept from another pattern are none of this one's: those that a profile fitted to it took over stay, with
    // their indices, as a series fitted at the peaks of its first pattern needs them; the others go.
    if (!PeakListKeptFrom.isEmpty()) {
        std::vector<PeakRec> own;
        for (int number = 1; number <= PeakList.Count(); ++number)
            if (number > listed || taken[number])
                own.push_back(PeakList[number]);
        PeakList.Assign(own);
        PeakListKeptFrom.clear();
    }
    SortPeak(PeakList.Items());
    Notify(Changed::Peaks);
    WriteLog(Str::AddProfilesToPeaks, FitSetup.Centroids ? " <" + GetResText(Str::CentroidsAsLocations) + ">" : "");
}

} // namespace kelo
