#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/globals.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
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

/// A phase's strongest line stands where the overlay is drawn, beside the pattern as the display zero shift puts it:
/// its size is that of the peak drawn under the line, and a line drawn away from every peak gives none.
TEST(PhaseSizes, APhaseTakesTheSizeOfThePeakUnderItsLineAsTheZeroShiftShowsIt)
{
    struct Case {
        float ZeroShift;
        float Line; // degrees, as drawn
        bool Sized;
    };
    int unshifted = 0; // the size of the first case, without a shift
    for (const Case& c : {Case{0, 40, true}, Case{0.5F, 40.5F, true}, Case{0.5F, 40, false}, Case{-0.4F, 40, false}}) {
        InitGlobals();
        InstallPattern(GaussianScan({{40, 5000, 0.3}, {44, 5000, 0.3}}, 30, 50));
        FwhmCurveIndex = 0;
        ConstantFWHM = 0.1F;
        PeakHeader.RangeFrom = PeakHeader.RangeTo = 0;
        CalibSet.ErrorWindow = 0.24F;
        PlotState.ZeroShift = c.ZeroShift;
        RefOverlay.Add({.Name = "Phase", .Lines = {{.D = TwoThetaToD(c.Line), .Intensity = 100}}, .ScaleBase = 100});
        const std::string name = std::to_string(c.ZeroShift) + " at " + std::to_string(c.Line);

        EXPECT_EQ(EstimateSizes(PhaseSource::Overlays) == SizeEstimate::PerPhase, c.Sized) << name;
        if (unshifted == 0)
            unshifted = RefOverlay[1].CrystalSize;
        EXPECT_NEAR(RefOverlay[1].CrystalSize, c.Sized ? unshifted : 0, 2) << name; // sized at the line's angle
    }
    // The Scherrer size of a width of 0.3 degree, less the instrument's 0.1, at 40 degrees, is 299 Angstrom; the
    // search measures the peak a little narrower, and so a little larger.
    EXPECT_NEAR(unshifted, 320, 30);
}

} // namespace
} // namespace kelo
