#pragma once

// The operations on a pattern's counts that move, reshape or take away what was measured, each as a user runs it,
// for tests of what follows the counts (the peaks, the fitted profiles) through them and their undo.

#include "engine/model/background.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/operations/absorption.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/undocopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace kelo {

using CountOperation = std::pair<const char*, std::function<void()>>;

/// Dead time, the K-alpha-2 strip with and without the background, Strip Peaks, smoothing, camera absorption and a
/// displacement, each accepted.
inline std::vector<CountOperation> CountOperations()
{
    return {
        {"dead time", [] { ASSERT_TRUE(DeadTimeCorrect()); }},
        {"K-alpha-2", [] { ASSERT_TRUE(StripKa2Only()); }},
        {"background and K-alpha-2", [] { RemoveBackground(); }},
        {"background", [] { BackSet.StripKa2 = false, RemoveBackground(); }},
        {"strip peaks", [] { StripPeaks(); }},
        {"smoothing", [] { ASSERT_TRUE(DataSmooth(true)); }},
        {"absorption",
         [] {
             ASSERT_TRUE(CameraAbsorption(CameraCorrection::CylinderAbsorption, 2));
             AcceptDerived();
         }},
        {"displacement",
         [] {
             ApplyDisplacement(0.1F);
             AcceptDerived();
         }},
    };
}

} // namespace kelo
