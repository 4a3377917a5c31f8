// What a scan takes with it when another is swapped in for it as the current pattern, and brings back when it comes
// back: the profile fit and the background of its counts.
#pragma once

#include "engine/model/background.h"
#include "engine/model/pattern.h"
#include "numlib/fit/fitrecords.h"
#include "platform/list.h"

#include <array>

namespace kelo {

struct SwappedOutResults {
    NumberedList<FitProfileRec> Profiles;
    BackCoefficients BackCoef{};
    float RValue = 0;
    std::array<FitGroup, FitGroupCount> FitGroups{};
    NumberedList<BackgroundPoint> BackgroundPoints;
    std::array<float, 3> PolyCoef{};
    bool Ka2Present = true; // a stripped pattern stays stripped while it lies overlaid
    // Whether its counts are net of a removed background, and the curve that was removed, empty where none is held.
    Purge PurgeState = Purge::None;
    CountArray RemovedCurve;
};

} // namespace kelo
