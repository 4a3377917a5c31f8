/*
 * Checks the calculations and texts behind angles, spacings, sizes, overlay lines, phase names and
 * painted peaks. The format functions read the global Prefs, so changing a unit there changes the
 * text for the same value. Overlay angles come from the line's spacing, scaled by the overlay's
 * ratios and then shifted. MeasurePaint subtracts a straight base line from the counts in a range
 * and writes its results into the PaintRec.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "support/printing.h"

#include <gtest/gtest.h>

namespace kelo {

TEST(Angles, OnlyAnglesBetween0And180HaveASpacing)
{
    // Bragg's law: 1.54056 / (2 sin 15°) = 2.9761, with half of the 30 degrees as the angle.
    EXPECT_NEAR(TwoThetaToD(30), 2.9761, 1e-4);
    for (const float angle : {0.0F, -5.0F, 180.0F})
        EXPECT_EQ(DSpacingText(angle), "?");
    // The cotangent has no finite value at 0, so its term is left out and the zero shift alone
    // remains.
    EXPECT_FLOAT_EQ(Corrected2Theta(0, {.Zero = 0.1, .CotTwoTheta = 0.5}), 0.1F);
    // The cosine is taken of half the angle: 120 + 0.2 cos 60° + 0.01 * 120 = 120 + 0.1 + 1.2 =
    // 121.3.
    EXPECT_FLOAT_EQ(Corrected2Theta(120, {.CosTheta = 0.2, .TwoTheta = 0.01}), 121.3F);
}

TEST(Formats, FollowTheDecimalsAndUnitsOfThePreferences)
{
    EXPECT_EQ(Format2Theta(25.5), "25.500");
    EXPECT_EQ(FormatDSpacing(3.34372F), "3.3437");
    EXPECT_EQ(FormatSize(0), ">1000");
    EXPECT_EQ(SizeUnitCaption(true), "XS(Å)");

    Prefs.DSpacingUnit = Prefs.SizeUnit = LengthUnit::Nanometre;
    Prefs.DecimalPlaces.TwoTheta = 5;
    EXPECT_EQ(Format2Theta(25.5), "25.500");
    EXPECT_EQ(FormatDSpacing(3.34372F), "0.33437");
    // 255 Å are 25.5 nm, and the fraction is cut off, not rounded up. 7 Å are 0.7 nm and read as
    // <1, while 0 stands for a size above the upper limit.
    EXPECT_EQ(FormatSize(255), "25");
    EXPECT_EQ(FormatSize(7), "<1");
    EXPECT_EQ(FormatSize(0), ">100");
}

TEST(Formats, MillerIndicesRunTogetherWhileTheyHaveOneDigit)
{
    EXPECT_EQ(MillerText({0, 0, 0}), "");
    EXPECT_EQ(MillerText({1, -1, 0}), "(1-10)");
    // One index of two digits is enough to put commas between all three.
    EXPECT_EQ(MillerText({10, 0, 0}), "(10,0,0)");
}

TEST(OverlayLines, StandAtTheirCorrectedAngles)
{
    OverlayRec overlay;
    const LineRec quartz{.D = 3.3437F};
    EXPECT_NEAR(OverlayLineTwoTheta(overlay, quartz), 26.637, 0.0006);

    overlay.System = CardSystem::Hexagonal;
    overlay.AxialRatio2 = 1.21F;
    overlay.AxialRatioChange = 1.0201F;
    // AxialRatioChange multiplies the square of the c axis, so a 00l spacing grows by sqrt(1.0201)
    // = 1.01.
    EXPECT_NEAR(CellShapeFactor(overlay, {0, 0, 3}), 1.01, 1e-6);
    // In units of 1/c², the line has 4/3 * 1.21 + 1 = 2.61333 before the change and 4/3 * 1.21 +
    // 1/1.0201 = 2.59363 after it; sqrt(2.61333 / 2.59363) = 1.00379.
    EXPECT_NEAR(CellShapeFactor(overlay, {1, 0, 1}), 1.00379, 1e-5);
    // Without indices the quotient would be 0/0, so the factor is 1.
    EXPECT_EQ(CellShapeFactor(overlay, {0, 0, 0}), 1);

    overlay.Shift2T = 0.1F;
    overlay.DRatio = 1.01F;
    // The spacing becomes 3.3437 * 1.01 = 3.37714, which lies at 26.369, and the shift of 0.1 is
    // added to that angle.
    EXPECT_NEAR(OverlayLineTwoTheta(overlay, quartz), 26.469, 0.001);
}

TEST(OverlayLines, AMineralIsKnownByItsNameAndOtherPhasesByTheirFormula)
{
    OverlayRec overlay{.IsCard = true, .Name = "Quartz (low) - syn", .Formula = "SiO2", .MineralGroup = 1};
    EXPECT_EQ(OverlayName(overlay), "Quartz");
    overlay.MineralGroup = 0;
    EXPECT_EQ(OverlayName(overlay), "SiO2");
    RefDbOptions.StickLabelChars = 2;
    EXPECT_EQ(OverlayName(overlay, NameForm::StickLabel), "Qu");
}

TEST(OverlayLines, ACaptionJoinsNameAndFormulaAndLeavesOutAPartThatIsNotThere)
{
    const auto caption = [](const char* name, const char* formula, int group) {
        return RefOverlayCaption({.IsCard = true, .Name = name, .Formula = formula, .MineralGroup = group}, false);
    };
    // A mineral group other than 0 puts the name first, and 0 puts the formula first. A formula of
    // ? counts as absent and takes the dash with it.
    EXPECT_EQ(caption("Quartz (low) - syn", "SiO2", 1), "Quartz - SiO2");
    EXPECT_EQ(caption("Quartz (low) - syn", "?", 1), "Quartz");
    EXPECT_EQ(caption("(Cr.938V.062)N", "(Cr.938 V.062) N", 1), "(Cr.938 V.062) N") << "a name all in brackets";
    EXPECT_EQ(caption("Silicon oxide", "SiO2", 0), "SiO2 - Silicon oxide");
    EXPECT_EQ(caption("", "SiO2", 0), "SiO2");
    EXPECT_EQ(caption("Silicon oxide", "?", 0), "Silicon oxide");
}

TEST(OverlayLines, ABracketAfterAHyphenOfTheNameIsPartOfTheMineralShown)
{
    // Cut at the bracket, the rare-earth and anion species of a mineral would all read "Monazite-" or "Apatite-".
    const std::pair<const char*, const char*> names[] = {
        {"Monazite-(Ce)", "Monazite-(Ce)"},
        {"Apatite-(CaF) (low)", "Apatite-(CaF)"},
        {"Bastnasite-(La) - syn", "Bastnasite-(La)"},
        {"Beta - fergusonite-(Ce)", "Beta"},
        {"Quartz (low) - syn", "Quartz"},
        {"Oddity-()", "Oddity-"},
        {"(Cr.938V.062)N", ""},
    };
    for (const auto& [name, shown] : names) {
        EXPECT_EQ(ShownPhaseName(name), shown) << name;
        // Where nothing of the name is left to show, the formula X takes its place.
        EXPECT_EQ(OverlayName({.IsCard = true, .Name = name, .Formula = "X", .MineralGroup = 1}), *shown ? shown : "X")
            << name;
    }
    EXPECT_EQ(
        RefOverlayCaption({.IsCard = true, .Name = "Monazite-(La)", .Formula = "La P O4", .MineralGroup = 1}, false),
        "Monazite-(La) - La P O4");
    // Names are still matched and indexed by the short name that the index files hold.
    EXPECT_EQ(ShortPhaseName("Monazite-(Ce)"), "Monazite-");
}

TEST(PeakMeasures, APaintIsMeasuredAboveItsSlopingBaseLine)
{
    Pattern scan;
    scan.StartAngle = 10;
    scan.StepSize = 0.5;
    scan.Counts = {999, 10, 40, 90, 60, 50, 999};
    PaintRec paint{.LeftAngle = 10.5, .RightAngle = 12.5, .LeftCounts = 10, .RightCounts = 50};

    // The range covers 10, 40, 90, 60, 50 over a base line of 10, 20, 30, 40, 50. The net counts
    // 0, 20, 60, 20, 0 give the area 100, the height 60 and a centroid in the middle; the 999s lie
    // outside.
    ASSERT_TRUE(MeasurePaint(paint, scan));
    EXPECT_EQ(paint.PaintArea, 100);
    EXPECT_EQ(paint.PaintHeight, 60);
    EXPECT_FLOAT_EQ(paint.CentroidAngle, 11.5);
    EXPECT_FLOAT_EQ(paint.PaintFwhm, 0.85F * 0.5F * 100 / 60);

    paint.LeftCounts = paint.RightCounts = 100;
    EXPECT_FALSE(MeasurePaint(paint, scan));

    // One point above a baseline that the rest lie under: no peak, not a negative area and width.
    paint.LeftCounts = paint.RightCounts = 80;
    // The net counts are -70, -40, 10, -20 and -30, which sum to -150.
    EXPECT_FALSE(MeasurePaint(paint, scan));
}

TEST(PeakMeasures, CountsThatScatterAboutTheBaseLineGiveNoCentroidOutsideTheRange)
{
    // Net counts of 0, -50 x 4, 0 x 4, +60 and +200: a net area of 60, whose moment would put the centroid at 28.4.
    Pattern scan;
    scan.StartAngle = 25;
    scan.StepSize = 0.1F;
    scan.Counts = {1000, 950, 950, 950, 950, 1000, 1000, 1000, 1000, 1060, 1200};
    PaintRec paint{.LeftAngle = 25, .RightAngle = 26, .LeftCounts = 1000, .RightCounts = 1000};
    EXPECT_FALSE(MeasurePaint(paint, scan));
    EXPECT_EQ(paint.PaintArea, 0);

    // The same range with a peak in it is measured, its centroid within.
    scan.Counts = {1000, 1000, 1050, 1300, 1600, 1300, 1050, 1000, 1000, 1000, 1000};
    ASSERT_TRUE(MeasurePaint(paint, scan));
    // The peak is symmetrical about the fifth point, at 25 + 4 * 0.1.
    EXPECT_NEAR(paint.CentroidAngle, 25.4, 1e-4);
}

} // namespace kelo
