/*
 * Checks the text for the width of a peak, measured between its flanks at the height of the mouse,
 * and the cases that give no text.
 */
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/peakwidth.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(PeakWidth, IsMeasuredFromTheCountsAtTheHeightOfTheMouse)
{
    // A triangle at 30 degrees: 1000 counts high, and 2 degrees wide at its foot.
    CurrentScan.StartAngle = 20;
    CurrentScan.StepSize = 0.1F;
    for (int point = 0; point <= 200; ++point)
        WorkCounts.push_back(std::max(0, 1000 - 100 * std::abs(point - 100)));
    CurrentScan.UpdateExtent();
    ZoomBoxSize = {12000, 120000};
    PlotState.View() = {25, 35, 0, 1250};
    const auto at = [](double angle, double counts) {
        return PeakWidthText({AnglePoint(angle), IntensityToY(counts)});
    };

    // At 450 counts each flank is 0.55 degrees from the top, so the width is 1.1; at 250 it is
    // 1.5.
    EXPECT_TRUE(at(30, 450).startsWith("FW=1.100 @45.0% ~XS(Å)=") && !at(30, 450).endsWith('?')) << at(30, 450);
    EXPECT_EQ(at(30, 250), "FW=1.500 @25.0% ~XS(Å)=?");
    EXPECT_EQ(at(30, 1100), "");

    // The left flank, at 29.45 degrees, now lies outside the view.
    PlotState.ViewFrom = 29.6F;
    EXPECT_EQ(at(30, 450), "");
    PlotState.View() = {15, 40, 0, 1250};
    EXPECT_EQ(at(30, 450), "");
}

} // namespace
} // namespace kelo
