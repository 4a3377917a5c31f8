#include "engine/wholefit/startmodel.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitStartModel, AsksOnlyWhenOverlaysThatCanBePhasesMeetTheControlFile)
{
    struct Case {
        ShownOverlays Overlays;
        bool File;
        StartModel Expected;
    };
    const Case cases[] = {
        {{0, false}, false, StartModel::Empty},
        {{0, false}, true, StartModel::ControlFile},
        {{2, true}, true, StartModel::Ask},
        {{2, true}, false, StartModel::Overlays},
        // Overlays that cannot become phases leave the file unasked, and are still tried without one.
        {{2, false}, true, StartModel::ControlFile},
        {{2, false}, false, StartModel::Overlays},
        // More than 16 count as none.
        {{16, true}, true, StartModel::Ask},
        {{17, true}, true, StartModel::ControlFile},
        {{17, true}, false, StartModel::Empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartModel(c.Overlays, c.File), c.Expected)
            << c.Overlays.Count << " overlays, takeable " << c.Overlays.Takeable << ", file " << c.File;
}

} // namespace
} // namespace kelo
