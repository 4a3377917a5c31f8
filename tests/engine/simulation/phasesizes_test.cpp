#include "engine/model/anodes.h"
#include "engine/model/globals.h"
#include "engine/model/instrument.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/simsettings.h"
#include "engine/simulation/phasesizes.h"
#include "numlib/maths/scalar.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

/// The common size comes from the widths of the peaks that the search finds on the pattern itself, at the middle of
/// the range searched: a pattern without a peak keeps the size it had, whatever width an earlier search left in the
/// header, and peaks of 0.5° between 60° and 90° give the Scherrer size of 0.5° at 75°, not at 15°.
TEST(PhaseSizes, TheCommonSizeIsThatOfThePatternsOwnPeaksAtTheMiddleOfTheRange)
{
    struct Case {
        const char* Name;
        std::vector<Gaussian> Peaks;
        SizeEstimate Estimate;
    };
    const std::vector<Case> cases{
        {"no peak", {}, SizeEstimate::None},
        {"two peaks", {{70, 2000, 0.5}, {80, 2000, 0.5}}, SizeEstimate::Common},
    };
    for (const Case& c : cases) {
        InitGlobals();
        InstallPattern(GaussianScan(c.Peaks, 60, 90));
        FwhmCurveIndex = 0;
        ConstantFWHM = 0.1F;
        PeakHeader.RangeFrom = PeakHeader.RangeTo = 0; // the whole scan
        PeakHeader.MeanFWHM = 0.4F;                    // of a search of another pattern
        SimSettings.CrystalSize = 0;
        EXPECT_EQ(EstimateSizes(PhaseSource::Overlays), c.Estimate) << c.Name;
        if (c.Estimate == SizeEstimate::None) {
            EXPECT_EQ(SimSettings.CrystalSize, 0) << c.Name;
            EXPECT_TRUE(User().LastStatus().startsWith("No Peaks Found [")) << User().LastStatus().toStdString();
            continue;
        }
        EXPECT_NEAR(PeakHeader.MeanFWHM, 0.5, 0.05) << c.Name;
        const double broadening = std::sqrt(Scalar::Square(PeakHeader.MeanFWHM) - 0.01) * Scalar::Radian;
        const double size = Prefs.ScherrerK * Lambda() / (broadening * std::cos(37.5 * Scalar::Radian));
        EXPECT_NEAR(SimSettings.CrystalSize, size, 1) << c.Name;
    }
}

} // namespace
} // namespace kelo
