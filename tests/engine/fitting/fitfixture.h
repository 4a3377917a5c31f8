#pragma once

#include "engine/fitting/fitdriver.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"

#include <gmock/gmock.h>

namespace kelo {

/// Two lone doublets, and two that overlap.
inline const std::vector<KnownPeak> FourPeaks{{30, 9000}, {45, 6000}, {68.15, 12000}, {68.62, 5000}};

inline void LoadFourPeaks()
{
    InstallPattern(DoubletScan(20, 80, FourPeaks));
    Ka2Present = true;
}

/// Zooms to a range and puts profiles there.
inline void StartAt(float from, float to, std::initializer_list<float> positions)
{
    SetZoomFitRange(from, to);
    for (const float position : positions)
        AddFitProfileAt(position);
}

inline void FitOverlappingPair()
{
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.14F, 68.6F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
}

/// The overlapping pair with a spike of 300 counts on one point at 69.8 degrees, each of the three started with a
/// profile.
inline void StartPairBesideASpike()
{
    Pattern scan = DoubletScan(20, 80, FourPeaks);
    const int spike = scan.PointAt(69.8F);
    scan.Counts[spike] = scan.Counts[spike] + 300;
    InstallPattern(scan);
    Ka2Present = true;
    StartAt(66.5F, 70.5F, {68.15F, 68.62F, 69.8F});
}

inline std::vector<float> FittedPositions()
{
    std::vector<float> positions;
    for (const FitProfileRec& profile : FitProfile)
        positions.push_back(profile.TwoTheta);
    return positions;
}

inline auto AreAt(const std::vector<float>& positions)
{
    return testing::Pointwise(testing::FloatNear(0.005F), positions);
}

} // namespace kelo
