#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workfile.h"
#include "engine/services/workfile/workformat.h"
#include "engine/stress/stressfiles.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/tiltfits.h"
#include "numlib/maths/scalar.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/tiltseries.h"
#include "support/shareddata.h"

#include <QCryptographicHash>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace kelo {
namespace {

constexpr double D0 = TiltD0;

TEST(Stress, SlopeOfTheStrainsGivesTheStress)
{
    LoadTiltSeries({0, 15, 30, 45});
    for (const StressModel model : {StressModel::ThroughOrigin, StressModel::WithIntercept}) {
        StressSet.FitModel = model;
        const StressAnalysis analysis = AnalyseStress(0);
        EXPECT_EQ(analysis.D0.Scan, 1);
        EXPECT_NEAR(analysis.D0.D0, D0, 1e-5);
        ASSERT_EQ(analysis.Points.size(), 3U); // the psi 0 scan is d0
        // The positions are kept in single precision, which leaves the stress within a few hundredths of 323.077.
        const QString& text = analysis.Line.StressText;
        EXPECT_TRUE(text.startsWith("Compressive Stress = 323.")) << text.toStdString();
        EXPECT_NEAR(text.section(' ', 3, 3).toDouble(), 323.077, 0.03);
        EXPECT_TRUE(analysis.Line.StressText.endsWith(" MPa [E=210.0x10^3, v=0.3]"));
        EXPECT_TRUE(analysis.Line.BText.startsWith("B=-0.200% ("));
        EXPECT_EQ(analysis.Line.RText, "R=1.000");
    }
}

TEST(Stress, ExactStrainsGiveTheStressToTheLastDecimal)
{
    LoadTiltSeries({0});
    std::vector<StressPoint> points;
    for (const double psi : {15, 30, 45}) {
        const double x = Scalar::Square(std::sin(psi * Scalar::Radian));
        points.push_back({2, x, -0.002 * x, 1e-8, true});
    }
    const StressLine line = FitStressLine(points);
    EXPECT_EQ(line.StressText, "Compressive Stress = 323.08 (28.69) MPa [E=210.0x10^3, v=0.3]");
    EXPECT_EQ(line.BText, "B=-0.200% (0.018%)"); // sB = 1/sqrt(Sxx) of the absolute weights
    EXPECT_EQ(line.RText, "R=1.000");
}

/// The line of scattered, weighted points as the weighted sums give it, each model with its ESDs and R.
TEST(Stress, TheLineAndItsErrorsAreThoseOfTheWeightedSums)
{
    LoadTiltSeries({0});
    const std::vector<StressPoint> points{{2, 0.1, -0.0003, 4e-8, true},
                                          {3, 0.25, -0.0004, 1e-8, true},
                                          {4, 0.4, -0.0009, 2e-8, true},
                                          {5, 0.5, -0.0008, 1e-8, true},
                                          {6, 0.3, 0.0100, 1e-8, false}}; // left out
    double n = 0, sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, s = 0;
    for (const StressPoint& p : points) {
        if (!p.Used)
            continue;
        const double w = 1 / p.Variance;
        n += 1, sxx += w * p.X * p.X, sxy += w * p.X * p.Y, syy += w * p.Y * p.Y;
        sx += w * p.X, sy += w * p.Y, s += w;
    }
    const double d = s * sxx - sx * sx;
    const double r = (s * sxy - sx * sy) / std::sqrt(std::abs((s * syy - sy * sy) * d));
    struct Case {
        StressModel Model;
        double A, B, SA, SB;
    };
    for (const Case c : {Case{StressModel::WithIntercept, (sxx * sy - sx * sxy) / d, (s * sxy - sx * sy) / d,
                              std::sqrt(sxx / d), std::sqrt(s / d)},
                         Case{StressModel::ThroughOrigin, 0, sxy / sxx, 0, std::sqrt(1 / sxx)}}) {
        StressSet.FitModel = c.Model;
        const StressLine line = FitStressLine(points);
        ASSERT_TRUE(line.Fitted);
        EXPECT_EQ(line.Points, 4);
        EXPECT_NEAR(line.A, c.A, 1e-9) << int(c.Model);
        EXPECT_NEAR(line.B, c.B, 1e-9) << int(c.Model);
        EXPECT_NEAR(line.SB, c.SB, 1e-9) << int(c.Model);
        if (c.Model == StressModel::WithIntercept) {
            EXPECT_NEAR(line.SA, c.SA, 1e-9);
        }
        EXPECT_EQ(line.RText, "R=" + Format(std::abs(r), "0.000")) << int(c.Model);
        EXPECT_EQ(line.BText, "B=" + Format(c.B, "#0.000%") + " (" + Format(c.SB, "#0.000%") + ")");
    }
}

TEST(Stress, SaysWhereItsFiguresCannotBeRight)
{
    // A sound series; one whose 30° peak stands in the noise of its counts; the d0 scan's peak in noise; one whose
    // strains are a hundred times larger than a solid holds (E = 210 GPa: 0.2 sin²ψ gives 32 GPa); lines that meet
    // each of their tilts, through the origin and with an intercept, whose R of 1 tests nothing; and a tilt whose
    // peak lies off the line by more than its ESD of 0.001° allows, or by as little as a sound series does; tilts
    // whose peaks have no ESD, all of them, or the one off the line, whose weight of 1 leaves it out of the line; a d0
    // scan whose peak has none, which every strain's ESD then leaves out; tilts all at one psi, alone or with one off
    // the line; tilts left out of the line by a fit that left no peak, by the fit range or by the plot's limits; and a
    // d0 scan whose peak lies outside the fit range, which every strain is still measured from.
    struct Case {
        const char* Name;
        int NoisyScan;        // 0 for none
        double StrainPerSin2; // of the points fitted directly; 0 for the scans' own
        QStringList Doubts;   // the start of each
        int TopCounts = 9;    // of the noisy scan's peak, over a background of 1
        std::vector<float> Psis{0, 15, 30, 45};
        StressModel Model = StressModel::ThroughOrigin;
        float Shift = 0; // of the first 30° scan's peak, degrees
        std::vector<int> WithoutEsd{};
        float RangeTo = 90;   // of the fit, degrees
        float MaxPsi = 0;     // of the plot, degrees; 0 for automatic
        float MaxStrain = 0;  // of the plot, percent
        int WithoutPeak = 0;  // a scan whose fit left no peak; 0 for none
        float RangeFrom = 70; // of the fit, degrees
    };
    const std::vector<Case> cases{
        {"sound", 0, 0, {}},
        {"noisy tilt", 3, 0, {"[psi30.xy] Peak at "}},
        {"noisy d0", 1, 0, {"[psi0.xy] Peak at "}},
        {"clear of its noise", 3, 0, {}, 16}, // 15 counts above the background, 3 standard deviations are 12
        {"beyond strength", 0, -0.2, {"Compressive Stress = 32307.69 (8.09) MPa Exceeds a Tenth"}},
        {"one tilt", 0, 0, {"Stress Line Fitted to 1 Tilt(s) Alone"}, 9, {0, 45}},
        {"two tilts, intercept",
         0,
         0,
         {"Stress Line Fitted to 2 Tilt(s) Alone"},
         9,
         {0, 30, 45},
         StressModel::WithIntercept},
        {"two tilts, origin", 0, 0, {}, 9, {0, 30, 45}},
        {"off the line", 0, 0, {"Strains Lie 6.7 Times"}, 9, {0, 15, 30, 45}, StressModel::ThroughOrigin, 0.03F},
        {"off by its errors", 0, 0, {}, 9, {0, 15, 30, 45}, StressModel::WithIntercept, 0.002F},
        {"no ESDs",
         0,
         0,
         {"No Tilt's Peak Position Has an ESD"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0,
         {1, 2, 3, 4}},
        {"off the line without ESD",
         0,
         0,
         {"[psi30.xy]: No ESD of the Peak Position (?)"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0.03F,
         {3}},
        {"d0 without ESD",
         0,
         0,
         {"[psi0.xy] d0 Scan's Peak Position Has No ESD (?)"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0,
         {1}},
        {"tilts at one psi", 0, 0, {"All 3 Tilts of the Stress Line at One psi (30.0°)"}, 9, {0, 30, 30, 30}},
        {"one psi, with an intercept asked",
         0,
         0,
         {"All 2 Tilts of the Stress Line at One psi (30.0°)"},
         9,
         {0, 30, 30},
         StressModel::WithIntercept},
        {"one psi, one off",
         0,
         0,
         {"All 2 Tilts of the Stress Line at One psi (30.0°)", "Strains Lie "},
         9,
         {0, 30, 30},
         StressModel::ThroughOrigin,
         0.03F},
        {"beyond the plot's psi",
         0,
         0,
         {"[psi45.xy]: Beyond the Plot's Max ψ (35.0°) or Max % (0.0) - Left Out"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0,
         {},
         90,
         35},
        {"beyond the plot's strain",
         0,
         0,
         {"[psi45.xy]: Beyond the Plot's Max ψ (45.0°) or Max % (0.06) - Left Out"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0,
         {},
         90,
         0,
         0.06F},
        {"a tilt without its peak",
         0,
         0,
         {"[psi30.xy]: Used but No Peak 1 Fitted - Left Out of the Stress Line"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0,
         {},
         90,
         0,
         0,
         3},
        {"a tilt outside the fit range",
         0,
         0,
         {"[psi45.xy]: Peak Outside the Fit Range of 70.0-82.4° - Left Out of the Stress Line"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0,
         {},
         82.4F},
        {"the d0 scan's peak outside the fit range",
         0,
         0,
         {"[psi0.xy] d0 Scan's Peak Outside the Fit Range of 82.34-90.0°"},
         9,
         {0, 15, 30, 45},
         StressModel::ThroughOrigin,
         0,
         {},
         90,
         0,
         0,
         0,
         82.34F},
    };
    for (const Case& c : cases) {
        InitGlobals(); // the scans of the case before go
        LoadTiltSeries(c.Psis);
        StressSet.FitModel = c.Model;
        if (c.NoisyScan > 0) {
            FitProfileRec& peak = PatternRecs(c.NoisyScan).ScanFits.Profiles[0];
            peak.TopCounts = c.TopCounts; // 3 standard deviations of 9 counts are 9
            peak.BackCounts = 1;
        }
        for (int scan = 1; scan <= ScanCount(); ++scan) {
            if (PatternRecs(scan).Psi == 30) {
                PatternRecs(scan).ScanFits.Profiles[0].TwoTheta += c.Shift; // the first at 30° alone
                break;
            }
        }
        for (const int scan : c.WithoutEsd)
            PatternRecs(scan).ScanFits.Profiles[0].Esd[EsdTwoTheta] = 0;
        if (c.WithoutPeak > 0)
            PatternRecs(c.WithoutPeak).ScanFits.Profiles.clear();
        FitSetup.RangeFrom = c.RangeFrom;
        FitSetup.RangeTo = c.RangeTo;
        StressSet.PlotMaxPsi = c.MaxPsi;
        StressSet.PlotMaxStrain = c.MaxStrain;
        StressAnalysis analysis = AnalyseStress(0);
        if (c.StrainPerSin2 != 0)
            for (StressPoint& point : analysis.Points)
                point.Y = c.StrainPerSin2 * point.X;
        analysis.Line = FitStressLine(analysis.Points);
        const QStringList doubts = StressDoubts(analysis);
        ASSERT_EQ(doubts.size(), c.Doubts.size()) << c.Name << ": " << doubts.join('\n').toStdString();
        for (qsizetype i = 0; i < doubts.size(); ++i)
            EXPECT_TRUE(doubts[i].startsWith(c.Doubts[i])) << c.Name << ": " << doubts[i].toStdString();
    }
}

/// A series whose peak in use gives no line says why: no d0 where the scan at psi 0 lost it, no tilt that has it, no
/// tilt at all, no shift, or every tilt beyond the plot that the user set. With no line, the scans without the peak
/// give no strain; none is left out of a line.
TEST(Stress, SaysWhyItsScansGiveNoLine)
{
    struct Case {
        const char* Name;
        bool LoseD0;
        bool TiltsWithout;
        bool GivenD0;
        QStringList Reasons;            // the start of each
        bool Untilted = false;          // every scan's psi left at 0, as X-Y files give it
        bool Unshifted = false;         // every tilt's peak where d0's is
        float MaxPsi = 0;               // of the plot; 0 chooses it
        bool TiltsOutsideRange = false; // of the fit, which holds d0's peak
    };
    const std::vector<Case> cases{
        {"sound", false, false, false, {}},
        {"the d0 scan's peak lost",
         true,
         false,
         false,
         {"No Scan Used at psi 0 Has a Peak 1 Fitted to Give d0, and No d0 Is Given: No Strains, No Stress Line",
          "[psi0.xy]: Peak 1 Shrunk to Nothing in the Fit - No Strain to Give"}},
        {"a d0 given", true, false, true, {}},
        {"no tilt with the peak",
         false,
         true,
         false,
         {"[psi15.xy], [psi30.xy], [psi45.xy]: Used but No Peak 1 Fitted - No Strain to Give"}},
        {"no psi entered", false, false, false, {"Every Scan Used Lies at psi 0: No sin²psi"}, true},
        {"no psi entered, a d0 given", false, false, true, {"Every Scan Used Lies at psi 0: No sin²psi"}, true},
        {"no psi entered, the plot to 45",
         false,
         false,
         false,
         {"Every Scan Used Lies at psi 0: No sin²psi"},
         true,
         false,
         45},
        {"copies of one scan",
         false,
         false,
         false,
         {"Peak 1 Lies at d0 in Every Tilt, Each Strain Exactly 0"},
         false,
         true},
        {"copies of one scan, a d0 given", false, false, true, {}, false, true},
        {"every tilt beyond the plot's Max psi",
         false,
         false,
         false,
         {"[psi15.xy], [psi30.xy], [psi45.xy]: Beyond the Plot's Max ψ (10.0°)"},
         false,
         false,
         10},
        {"every tilt outside the fit range",
         false,
         false,
         false,
         {"[psi15.xy], [psi30.xy], [psi45.xy]: Peak Outside the Fit Range of 70.0-"},
         false,
         false,
         0,
         true},
        {"every tilt beyond the plot's Max psi and outside the fit range",
         false,
         false,
         false,
         {"[psi15.xy], [psi30.xy], [psi45.xy]: Beyond the Plot's Max ψ (10.0°)"},
         false,
         false,
         10,
         true},
    };
    for (const Case& c : cases) {
        InitGlobals();
        LoadTiltSeries({0, 15, 30, 45});
        if (c.LoseD0)
            LoseTiltPeak(1);
        if (c.TiltsWithout)
            for (int scan = 2; scan <= 4; ++scan)
                PatternRecs(scan).ScanFits.Profiles.clear();
        for (int scan = 2; scan <= 4; ++scan) {
            if (c.Untilted)
                PatternRecs(scan).Psi = 0;
            if (c.Unshifted)
                PatternRecs(scan).ScanFits.Profiles[0].TwoTheta = PatternRecs(1).ScanFits.Profiles[0].TwoTheta;
        }
        if (c.TiltsOutsideRange) // between d0's peak and the nearest tilt's
            FitSetup.RangeTo =
                (PatternRecs(1).ScanFits.Profiles[0].TwoTheta + PatternRecs(2).ScanFits.Profiles[0].TwoTheta) / 2;
        StressSet.PlotMaxPsi = c.MaxPsi;
        StressSet.FixedD0 = c.GivenD0;
        StressSet.D0 = c.GivenD0 ? float(TiltD0) : 0;
        const StressAnalysis analysis = AnalyseStress(0);
        EXPECT_EQ(analysis.Line.Fitted, c.Reasons.isEmpty()) << c.Name;
        const QStringList reasons = WhyNoStressLine(analysis);
        ASSERT_EQ(reasons.size(), c.Reasons.size()) << c.Name << ": " << reasons.join('\n').toStdString();
        for (qsizetype i = 0; i < reasons.size(); ++i)
            EXPECT_TRUE(reasons[i].startsWith(c.Reasons[i])) << c.Name << ": " << reasons[i].toStdString();
    }
}

/// The strains compare d-spacings of the wavelength in use: a tilt measured at another, as a scan of another anode that
/// was added without converting it, is named; one of the user's anode at the same wavelength is not, and a d0 that the
/// user gives makes every scan's wavelength count.
TEST(Stress, NamesTheTiltsMeasuredAtAnotherWavelength)
{
    constexpr int Cobalt = 3;
    struct Case {
        const char* Name;
        std::vector<int> Anodes; // of scans 2 to 4
        bool FixedD0;
        QString Doubt; // empty for none
    };
    const QString cobalt = "Measured at " + FormatNum(AnodeTable[Cobalt].KAlpha1, 5) +
                           " Å, Their Strains Taken as at " + FormatNum(AnodeTable[0].KAlpha1, 5) + " Å";
    const std::vector<Case> cases{
        {"one anode", {0, 0, 0}, false, {}},
        {"a tilt of cobalt", {0, Cobalt, 0}, false, "[psi30.xy]: " + cobalt},
        {"every tilt of cobalt", {Cobalt, Cobalt, Cobalt}, false, "[psi15.xy], [psi30.xy], [psi45.xy]: " + cobalt},
        {"the user's anode at copper's wavelength", {0, UserAnode, 0}, false, {}},
        {"a given d0", {0, Cobalt, 0}, true, "[psi30.xy]: " + cobalt},
    };
    for (const Case& c : cases) {
        InitGlobals();
        Prefs.WaveLine = AnodeLine::KAlpha1;
        LoadTiltSeries({0, 15, 30, 45});
        for (int scan = 2; scan <= 4; ++scan) {
            PatternRecs(scan).Anode = c.Anodes[scan - 2];
            if (c.Anodes[scan - 2] == UserAnode)
                PatternRecs(scan).UserWavelength = AnodeTable[0].KAlpha1;
        }
        StressSet.FixedD0 = c.FixedD0;
        StressSet.D0 = float(TiltD0);
        const QStringList doubts = StressDoubts(AnalyseStress(0));
        const auto found =
            std::ranges::find_if(doubts, [](const QString& doubt) { return doubt.contains("Measured at"); });
        if (c.Doubt.isEmpty()) {
            EXPECT_EQ(found, doubts.end()) << c.Name << ": " << doubts.join('\n').toStdString();
        } else {
            ASSERT_NE(found, doubts.end()) << c.Name << ": " << doubts.join('\n').toStdString();
            EXPECT_TRUE(found->startsWith(c.Doubt)) << c.Name << ": " << found->toStdString();
        }
    }
}

TEST(Stress, OnePointGoesThroughTheOriginAndUnusedScansStayOut)
{
    LoadTiltSeries({0, 45, 30});
    PatternRecs(3).StressUse = false;
    StressSet.FitModel = StressModel::WithIntercept;
    const StressAnalysis analysis = AnalyseStress(0);
    ASSERT_EQ(analysis.Points.size(), 2U);
    EXPECT_FALSE(analysis.Points[1].Used);
    EXPECT_EQ(analysis.Line.Points, 1);
    EXPECT_EQ(analysis.Line.AText, "A=0");
    EXPECT_NEAR(analysis.Line.B, -0.002, 1e-5);
    EXPECT_EQ(analysis.Line.RText, "R=1.000");
}

TEST(Stress, AProfileThatTheFitShrankToNothingIsNoPointAndIsSaid)
{
    LoadTiltSeries({0, 15, 30, 45});
    LoseTiltPeak(3); // the psi 30 scan
    EXPECT_TRUE(StressPeakVanished(3));
    EXPECT_EQ(StressPeakOf(3), nullptr);
    const StressAnalysis analysis = AnalyseStress(0);
    EXPECT_TRUE(std::ranges::none_of(analysis.Points, [](const StressPoint& point) { return point.Scan == 3; }));
    EXPECT_EQ(analysis.Line.Points, 2);
    EXPECT_NEAR(analysis.Line.B, -0.002, 1e-5); // the two measured tilts alone
    EXPECT_TRUE(StressDoubts(analysis).join('\n').contains(
        "[psi30.xy]: Peak 1 Shrunk to Nothing in the Fit - Left Out of the Stress Line"))
        << StressDoubts(analysis).join('\n').toStdString();
    EXPECT_FALSE(StressDoubts(analysis).join('\n').contains("No Peak 1 Fitted"));

    // A parabola's record has no width, and is always a peak.
    StressSet.ParabolicFit = true;
    EXPECT_FALSE(StressPeakVanished(3));
    StressSet.ParabolicFit = false;
}

TEST(Stress, AStrainsEsdIsThatOfTheDSpacingBesideIt)
{
    // A row of the list shows the d-spacing and the strain, each with its ESD: against a given d0 the one is the
    // other over d0, in per cent. Positions of an ESD of 0.2 degree give both ESDs figures enough.
    LoadTiltSeries({0, 45}, 0.04F);
    StressSet.FixedD0 = true;
    StressSet.D0 = float(D0);
    const D0Reference d0 = GetD0(0);
    ASSERT_EQ(d0.Scan, -1);
    const FitProfileRec* peak = StressPeakOf(2);
    ASSERT_NE(peak, nullptr);
    const QString dText = DEsdText(peak->TwoTheta, peak->Esd[EsdTwoTheta]);
    const QString strainText = StrainText(2, d0);
    const auto esdOf = [](const QString& text) { return text.section('(', 1).section(')', 0, 0).toDouble(); };
    ASSERT_GT(esdOf(dText), 0) << dText.toStdString();
    EXPECT_NEAR(esdOf(strainText), 100 * esdOf(dText) / d0.D0, 0.02 * esdOf(strainText))
        << dText.toStdString() << " " << strainText.toStdString();
}

TEST(Stress, WithoutD0NothingIsFittedAndAGivenD0MakesEveryScanAPoint)
{
    LoadTiltSeries({15, 30, 45});
    EXPECT_FALSE(AnalyseStress(0).D0.Valid());
    EXPECT_EQ(StrainText(2, AnalyseStress(0).D0), "---");
    EXPECT_EQ(AnalyseStress(0).Line.BText, "B=?");

    StressSet.FixedD0 = true;
    StressSet.D0 = float(D0);
    const StressAnalysis analysis = AnalyseStress(0);
    EXPECT_EQ(analysis.D0.Scan, -1);
    EXPECT_EQ(analysis.Points.size(), 3U);
    EXPECT_TRUE(analysis.Line.StressText.startsWith("Compressive Stress = 323.0"));
}

TEST(Stress, EachPhiGroupHasItsOwnD0)
{
    LoadTiltSeries({0, 45});
    Pattern other = TiltScan(0);
    other.Phi = 90;
    other.ScanFits.Profiles[0].TwoTheta += 0.1F; // another d0
    AddOverlaidScan(other);
    Pattern tilted = TiltScan(45);
    tilted.Phi = 90;
    tilted.ScanFits.Profiles[0].TwoTheta += 0.1F;
    AddOverlaidScan(tilted);

    EXPECT_EQ(PhiGroups(), (std::vector<int>{0, 90}));
    EXPECT_EQ(GetD0(90).Scan, 3);
    // Shifted alike, the second direction has nearly the same strain.
    EXPECT_NEAR(AnalyseStress(90).Line.B, -0.002, 2e-5);
}

TEST(Stress, AutomaticStrainRangeKeepsATenthOnTheOtherSide)
{
    LoadTiltSeries({0, 30, 45});
    PatternRecs(2).ScanFits.Profiles[0].TwoTheta = SinToTwoTheta(HalfLambda() / (D0 * 0.998));
    PatternRecs(3).ScanFits.Profiles[0].TwoTheta = SinToTwoTheta(HalfLambda() / (D0 * 0.999));
    const StressRanges ranges = GetStressRanges(0, GetD0(0));
    EXPECT_NEAR(ranges.YMin, -0.0024, 1e-6);
    EXPECT_NEAR(ranges.YMax, 0.00024, 1e-6);
    EXPECT_EQ(ranges.PsiMax, 45);
    StressSet.PlotMaxStrain = 0.5F;
    EXPECT_NEAR(GetStressRanges(0, GetD0(0)).YMin, -0.005, 1e-7);
    EXPECT_NEAR(GetStressRanges(0, GetD0(0)).YMax, 0.0005, 1e-7);
}

TEST(Stress, LargeTiltsAreShiftedByHalfTheStartOnce)
{
    LoadTiltSeries({95, 30});
    FixPsiAngles();
    EXPECT_FLOAT_EQ(PatternRecs(1).Psi, 60);
    EXPECT_FLOAT_EQ(PatternRecs(2).Psi, -5);
    FixPsiAngles();
    EXPECT_FLOAT_EQ(PatternRecs(1).Psi, 60);
}

TEST(TiltFits, ParabolaFindsThePeakTopOfEveryScan)
{
    LoadTiltSeries({0, 30});
    StressSet.ParabolicFit = true;
    StressSet.FitPoints = 21;
    const std::array<float, 2> tops{StressPeakOf(1)->TwoTheta, StressPeakOf(2)->TwoTheta};
    FitTiltScans();
    for (int scan = 1; scan <= 2; ++scan) {
        const FitProfileRec* peak = StressPeakOf(scan);
        ASSERT_NE(peak, nullptr);
        EXPECT_NEAR(peak->TwoTheta, tops[scan - 1], 0.005);
        EXPECT_GT(peak->Esd[EsdTwoTheta], 0);
        EXPECT_EQ(peak->TopCounts, Scalar::Nearest(0.9 * std::ranges::max(PatternRecs(scan).Counts)));
    }
    EXPECT_TRUE(StressSet.StressFitted);
    EXPECT_FLOAT_EQ(FitSetup.RangeTo, CurrentScan.EndAngle);
    EXPECT_NEAR(StressSet.D0, TwoThetaToD(tops[0]), 1e-4); // the last d0 measured
}

TEST(TiltFits, TheParabolasEsdIsTheScatterOfItsVertexUnderCountingNoise)
{
    // Over 41 points a peak of 10 points' width is far from a parabola, and its counts scatter about one by hundreds
    // of times their noise; that scatter, the same shape in every scan, moves no vertex. Counts drawn anew with their
    // noise move the vertex as far as its ESD says: it had been given 3 times as far (20 times on a doublet), and a
    // stress's ESD with it. Over 9 points the top is nearly a parabola.
    for (const int fitPoints : {41, 9}) {
        LoadTiltSeries({0});
        StressSet.ParabolicFit = true;
        StressSet.FitPoints = fitPoints;
        const CountArray clean = CurrentScan.Counts;
        std::mt19937 draw(88);
        std::vector<double> tops;
        double variances = 0;
        constexpr int Trials = 100;
        for (int trial = 0; trial < Trials; ++trial) {
            for (std::size_t i = 0; i < clean.size(); ++i)
                CurrentScan.Counts[i] = std::poisson_distribution<int>(clean[i])(draw);
            ParabolaFit(1);
            const FitProfileRec* peak = StressPeakOf(1);
            ASSERT_NE(peak, nullptr);
            tops.push_back(peak->TwoTheta);
            variances += peak->Esd[EsdTwoTheta];
        }
        double mean = 0;
        for (const double top : tops)
            mean += top / Trials;
        double scatter = 0;
        for (const double top : tops)
            scatter += Scalar::Square(top - mean) / (Trials - 1);
        const double esd = std::sqrt(variances / Trials);
        EXPECT_NEAR(esd / std::sqrt(scatter), 1, 0.3)
            << fitPoints << " points: ESD " << esd << " against a scatter of " << std::sqrt(scatter);
    }
}

TEST(TiltFits, AParabolaWithoutATopGivesNoPlaceOfThePeak)
{
    // The 30° scan holds no peak: its counts fall from the start, where the parabola through its strongest points
    // opens upwards, with a valley for its vertex. The scan keeps the centroid of those points, without an ESD.
    LoadTiltSeries({0, 30});
    Pattern& falling = PatternRecs(2);
    for (int i = 0; i < falling.NumPoints(); ++i)
        falling.Counts[i] = ToInt(100 + 1000 * std::exp(-falling.AngleAt(i) + falling.StartAngle));
    falling.UpdateExtent();
    StressSet.ParabolicFit = true;
    StressSet.FitPoints = 21;
    FitTiltScans();
    const FitProfileRec* peak = StressPeakOf(2);
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->Esd[EsdTwoTheta], 0);
    EXPECT_GE(peak->TwoTheta, falling.StartAngle);
    EXPECT_LE(peak->TwoTheta, falling.AngleAt(20));
    EXPECT_TRUE(StrainText(2, GetD0(0)).endsWith("(?)"));
    EXPECT_GT(StressPeakOf(1)->Esd[EsdTwoTheta], 0) << "the peak of the 0° scan has its top";
    // The stress names the scan whose place is no peak's, and only that one.
    const QStringList doubts = StressDoubts(AnalyseStress(0)).filter("Meets No Top");
    ASSERT_EQ(doubts.size(), 1) << StressDoubts(AnalyseStress(0)).join('\n').toStdString();
    EXPECT_TRUE(doubts[0].startsWith("[psi30.xy]: Parabola Through the Strongest Points Meets No Top Among Them"));
}

TEST(TiltFits, AParabolaWhosePointsRunPastTheEndOfTheScanIsNamed)
{
    // Scans that end 0.08° past the top of the 45° tilt's peak, closer than the half of the parabola's 11 points: the
    // vertex of the points left on one side is drawn off the top, where the ESD of the counts' noise says nothing of
    // it. The scans measured past their peaks say nothing.
    for (const float end : {90.0F, 82.5F}) {
        InitGlobals();
        LoadTiltSeries({0, 15, 30, 45});
        for (int scan = 1; scan <= 4; ++scan) {
            Pattern& pattern = PatternRecs(scan);
            pattern.Counts.resize(Scalar::Nearest((end - pattern.StartAngle) / pattern.StepSize) + 1);
            pattern.UpdateExtent();
        }
        StressSet.ParabolicFit = true;
        StressSet.FitPoints = 11;
        FitTiltScans();
        const QStringList doubts = StressDoubts(AnalyseStress(0)).filter("Run Past the End of the Scan");
        ASSERT_EQ(doubts.size(), end < 90 ? 1 : 0) << StressDoubts(AnalyseStress(0)).join('\n').toStdString();
        if (end < 90) {
            EXPECT_TRUE(doubts[0].startsWith("[psi45.xy]: The 11 Points of the Parabola Run Past the End of the Scan"))
                << doubts[0].toStdString();
        }
    }
}

TEST(TiltFits, AParabolaWiderThanANarrowScanAboutItsPeakIsNotNamed)
{
    // Scans of 31 points about each tilt's peak, narrower than the parabola's 41: both ends cut its window alike and
    // leave its vertex on the top, so that nothing is said of it, and the strains are the peaks' own.
    InitGlobals();
    LoadTiltSeries({0, 15, 30, 45});
    for (int scan = 1; scan <= 4; ++scan) {
        Pattern& pattern = PatternRecs(scan);
        const int top = int(std::ranges::max_element(pattern.Counts) - pattern.Counts.begin());
        pattern.Counts = CountArray(pattern.Counts.begin() + top - 15, pattern.Counts.begin() + top + 16);
        pattern.StartAngle += float(top - 15) * pattern.StepSize;
        pattern.UpdateExtent();
    }
    StressSet.ParabolicFit = true;
    StressSet.FitPoints = 41;
    FitTiltScans();
    const StressAnalysis analysis = AnalyseStress(0);
    EXPECT_TRUE(StressDoubts(analysis).filter("Run Past the End of the Scan").isEmpty())
        << StressDoubts(analysis).join('\n').toStdString();
    EXPECT_NEAR(analysis.Line.B, -0.002, 0.0002);
}

TEST(TiltFits, NameEachScanWhoseProfileMissesItsCounts)
{
    // The 30° scan holds a second line beside its peak, which the one profile of the others leaves out; a sound
    // series says nothing. The doubt stays with the scan's fit, for the window and the reports, until it is fitted
    // parabolically.
    for (const bool second : {false, true}) {
        InitGlobals();
        LoadTiltSeries({0, 15, 30, 45});
        Pattern& scan = PatternRecs(3);
        const float peak = scan.ScanFits.Profiles[0].TwoTheta;
        if (second)
            scan.Counts = GaussianScan({{peak, 1000}, {peak + 0.6, 700}}, 70, 90).Counts;
        scan.UpdateExtent();
        StressSet.ParabolicFit = false;
        FitTiltScans();
        const QString doubts = StressDoubts(AnalyseStress(0)).join('\n');
        EXPECT_EQ(doubts.contains("[psi30.xy] Profiles of 70.0-90.0° Miss "), second) << doubts.toStdString();
        EXPECT_FALSE(doubts.contains("psi15.xy")) << doubts.toStdString();
        StressSet.FitPoints = 21;
        SetParabolicFit(true, true, 1);
        EXPECT_FALSE(StressDoubts(AnalyseStress(0)).join('\n').contains("Profiles of")) << "no profile left";
    }
}

TEST(TiltFits, EscEndsTheProfileFitOfAllScans)
{
    LoadTiltSeries({0, 15, 30, 45});
    StressSet.ParabolicFit = false;
    const float peak = TiltScan(45).ScanFits.Profiles[0].TwoTheta;
    PatternRecs(4).ScanFits.Profiles[0].TwoTheta = 85; // a fit of the scan would take it to its peak
    User().EscapeAfterPolls = 0;
    EXPECT_FALSE(FitTiltScans());
    EXPECT_FLOAT_EQ(PatternRecs(4).ScanFits.Profiles[0].TwoTheta, 85) << "no scan after the stopped one is fitted";

    User().EscapeAfterPolls.reset();
    EXPECT_TRUE(FitTiltScans());
    EXPECT_NEAR(PatternRecs(4).ScanFits.Profiles[0].TwoTheta, peak, 0.1) << "without ESC it is fitted at its peak";
}

TEST(TiltFits, OneScanWithoutAFitOfItsOwnStartsFromTheProfilesOfThePattern)
{
    // The pattern's two profiles, the stress peak the second, start the fit of a scan that has none of its own, nor
    // the places of the fit that was cleared from it: a start of its own would be one profile, and the scan would have
    // no second one to give the stress its place; one from the cleared places would fit nothing.
    LoadTiltSeries({0, 15, 30});
    const float second = TiltScan(0).ScanFits.Profiles[0].TwoTheta;
    const float first = second - 3;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        Pattern& pattern = PatternRecs(scan);
        const float top = TiltScan(pattern.Psi).ScanFits.Profiles[0].TwoTheta;
        pattern.Counts = GaussianScan({{first, 800}, {top, 1000}}, 70, 90).Counts;
        pattern.UpdateExtent();
        pattern.ScanFits.Profiles.clear();
    }
    PatternRecs(2).ScanFits.Profiles = {FitProfileRec{}, FitProfileRec{}}; // as the list clears a scan's fit
    const FitProfileRec peak = TiltScan(0).ScanFits.Profiles[0];
    FitProfileRec low = peak;
    low.TwoTheta = first;
    FitProfile.Assign(std::vector<FitProfileRec>{low, peak});
    StressSet.ParabolicFit = false;
    StressSet.PeakIndex = 2;
    for (const int scan : {2, 3}) {
        SCOPED_TRACE(scan);
        ASSERT_TRUE(FitTiltScan(scan));
        const List<FitProfileRec>& fits = PatternRecs(scan).ScanFits.Profiles;
        ASSERT_EQ(fits.Count(), 2);
        EXPECT_NEAR(fits[0].TwoTheta, first, 0.1);
        EXPECT_NEAR(fits[1].TwoTheta, TiltScan(PatternRecs(scan).Psi).ScanFits.Profiles[0].TwoTheta, 0.1);
    }
    EXPECT_EQ(FitProfile.Count(), 2) << "the pattern keeps its profiles";
}

TEST(TiltFits, TheCurrentPatternKeepsItsTiltFitWhetherItsProfilesAreShownOrNot)
{
    // The view that hides the tilt scans' profiles shows less; the current pattern's refit is still its tilt fit.
    for (const bool hidden : {false, true}) {
        InitGlobals();
        LoadTiltSeries({0, 15, 30, 45});
        StressSet.TiltScanView = hidden;
        PublishFits();
        EXPECT_EQ(GetD0(0).Scan, 1) << hidden;
        EXPECT_TRUE(AnalyseStress(0).Line.StressText.startsWith("Compressive Stress = 323.")) << hidden;
    }
    // A profile fit of every scan replaces parabolas, and the analysis then reads profiles.
    StressSet.ParabolicFit = true;
    ASSERT_TRUE(FitAllScans());
    EXPECT_FALSE(StressSet.ParabolicFit);
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        ASSERT_NE(StressPeakOf(scan), nullptr) << scan;
        EXPECT_GT(StressPeakOf(scan)->Fwhm, 0.1F) << scan;
    }
}

/// A tilt scan as measured with copper K-alpha: the peak of TiltScan and its K-alpha-2 line.
Pattern DoubletTiltScan(float psi, bool withKa2)
{
    const double d = TiltD0 * (1 - 0.002 * Scalar::Square(std::sin(psi * Scalar::Radian)));
    const AnodeRec& copper = AnodeTable[0];
    std::vector<Gaussian> lines{{SinToTwoTheta(copper.KAlpha1 / (2 * d)), 1000}};
    if (withKa2)
        lines.push_back({SinToTwoTheta(copper.KAlpha2 / (2 * d)), 1000 / copper.Ratio});
    Pattern scan = GaussianScan(lines, 70, 90);
    scan.Psi = psi;
    return scan;
}

TEST(TiltFits, EveryScanIsFittedWithTheKAlpha2ThatItHolds)
{
    // K-alpha-2 stripped from the current pattern alone leaves the overlaid tilts with theirs.
    const std::array<float, 4> psis{0, 20, 35, 45};
    InstallPattern(DoubletTiltScan(psis[0], false));
    for (std::size_t k = 1; k < psis.size(); ++k)
        AddOverlaidScan(DoubletTiltScan(psis[k], true));
    Ka2Present = false;
    FitSetup.RangeFrom = 70;
    FitSetup.RangeTo = 90;
    FitSetup.BackTerms = 2;
    const std::vector<FitProfileRec> start{{.ShapeKind = ProfileShape::PseudoVoigt,
                                            .TwoTheta = AngleOfTop(),
                                            .TopCounts = 1100,
                                            .BackCounts = 100,
                                            .Fwhm = 0.2F,
                                            .Mixing = 0.5F,
                                            .Refine = {true, true, true, false, true, false}}};
    FitProfile.Assign(start);
    StressSet.ParabolicFit = false;
    StressSet.YoungsModulus = 210;
    StressSet.PoissonsRatio = 0.3F;
    StressSet.StressUnit = StressUnitKind::MPa;
    FitTiltScans();
    EXPECT_FALSE(Ka2Present) << "the current pattern keeps its state";
    const StressAnalysis analysis = AnalyseStress(0);
    ASSERT_EQ(analysis.Points.size(), 3U);
    const QString& text = analysis.Line.StressText;
    ASSERT_TRUE(text.startsWith("Compressive Stress = ")) << text.toStdString();
    EXPECT_NEAR(text.section(' ', 3, 3).toDouble(), 323.08, 10) << text.toStdString();
}

/// Tilt scans cut from a measured pattern of LaB6 about its strongest line, each moved by a shift that grows with its
/// tilt, and fitted by parabolas through the line's top.
void LoadMeasuredTiltSeries()
{
    const PatternFile file = ReadPatternFile(SharedData("patterns/standards/lab6_nist660_lab.xy"));
    ASSERT_TRUE(file);
    const Pattern& measured = file.Scans.front().Scan;
    DropOverlaidScans();
    const int first = measured.PointAt(29.5);
    const int last = measured.PointAt(31.5);
    const std::vector<int> counts(measured.Counts.begin() + first, measured.Counts.begin() + last + 1);
    bool current = true;
    for (const float psi : {0.0F, 30.0F, 45.0F}) {
        Pattern scan = measured;
        scan.Counts = CountArray(counts);
        scan.Weights = {};
        scan.StartAngle = measured.AngleAt(first) - 0.05F * float(Scalar::Square(std::sin(psi * Scalar::Radian)));
        scan.DwellTime = 2;
        scan.UpdateExtent();
        scan.FileName = QString("psi%1.xy").arg(psi);
        scan.Psi = psi;
        current ? InstallPattern(scan) : AddOverlaidScan(scan);
        current = false;
    }
    EraseOops();
    LPState = false;
    StressSet.ParabolicFit = true;
    StressSet.FitPoints = 9;
    StressSet.YoungsModulus = 210;
    StressSet.PoissonsRatio = 0.3F;
    StressSet.StressUnit = StressUnitKind::MPa;
    FitTiltScans();
}

/// The largest distance of the scan's stored parabola from the counts of its window, over its top count.
double MissOfParabola(int scan)
{
    const Pattern& pattern = PatternRecs(scan);
    const FitProfileRec& record = *StressPeakOf(scan);
    const int first = Scalar::Nearest(record.Fwhm);
    double worst = 0;
    for (int k = 0; k < StressSet.FitPoints && first - 1 + k < pattern.NumPoints(); ++k) {
        const double curve = record.Exponent + k * (record.Mixing + k * double(record.Skewness));
        worst = std::max(worst, std::abs(curve - pattern.Counts[first - 1 + k]));
    }
    return worst / record.TopCounts;
}

TEST(TiltFits, TheParabolasFollowTheCountsOrGoWithThem)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QScopedValueRollback deadTime(Prefs.DeadTime, 20.0F);
    const struct {
        const char* Name;
        std::function<void()> Operation;
        bool Kept;
    } operations[] = {
        {"variable to fixed slit", [] { SlitConvert(SlitConversion::VariableToFixed); }, true},
        {"LP correction", [] { LPCorrection(); }, true},
        {"rescaled", [] { ASSERT_TRUE(RescaleMaxCounts(2 * CurrentScan.MaxCount)); }, true},
        {"binned to twice the step",
         [] {
             User().Answers = {Answer::No, Answer::No, Answer::No}; // summed
             ResampleScans(2 * CurrentScan.StepSize);
         },
         false},
        {"interpolated to half the step", [] { ResampleScans(CurrentScan.StepSize / 2); }, false},
        {"dead time", [] { ASSERT_TRUE(DeadTimeCorrect()); }, false},
    };
    for (const auto& [name, operation, kept] : operations) {
        SCOPED_TRACE(name);
        LoadMeasuredTiltSeries();
        ASSERT_TRUE(AnalyseStress(0).Line.Fitted);
        std::array<double, 3> misses{};
        std::array<float, 3> places{};
        for (int scan = 1; scan <= 3; ++scan) {
            ASSERT_NE(StressPeakOf(scan), nullptr);
            misses[scan - 1] = MissOfParabola(scan);
            places[scan - 1] = StressPeakOf(scan)->TwoTheta;
        }
        operation();
        for (int scan = 1; scan <= 3; ++scan) {
            SCOPED_TRACE(scan);
            if (!kept) {
                EXPECT_EQ(StressPeakOf(scan), nullptr);
                continue;
            }
            ASSERT_NE(StressPeakOf(scan), nullptr);
            EXPECT_LT(MissOfParabola(scan), 1.5 * misses[scan - 1] + 0.01);
            EXPECT_FLOAT_EQ(StressPeakOf(scan)->TwoTheta, places[scan - 1]);
        }
        // No stress stands on a parabola that has gone.
        EXPECT_EQ(AnalyseStress(0).Line.Fitted, kept);
    }
    // An undo of the rescaling gives the parabola of the current pattern back as it was fitted.
    LoadMeasuredTiltSeries();
    const double miss = MissOfParabola(1);
    ASSERT_TRUE(RescaleMaxCounts(3 * CurrentScan.MaxCount));
    FlipOkOops();
    EXPECT_LT(MissOfParabola(1), 1.5 * miss + 0.01);
}

TEST(TiltFits, LpaCorrectionKeepsTheLargestCountAndChangesAllOrNothing)
{
    LoadTiltSeries({0, 30});
    const CountArray before = PatternRecs(2).Counts;
    const auto stale = [] { return StressDoubts(AnalyseStress(0)).join('\n').contains("Counts Changed by the LP"); };
    EXPECT_FALSE(stale());
    ToggleLPACorrection();
    EXPECT_TRUE(StressSet.LPACorrected);
    // The fits are those of the counts before, until the scans are fitted again.
    EXPECT_TRUE(StressDoubts(AnalyseStress(0))
                    .contains("[psi0.xy], [psi30.xy] Counts Changed by the LP & Absorption "
                              "Correction After the Fit - Its Peak Is That of the Counts "
                              "Before: Fit the Scans Again!"))
        << StressDoubts(AnalyseStress(0)).join('\n').toStdString();
    StressSet.ParabolicFit = true;
    FitTiltScans();
    EXPECT_FALSE(stale());
    EXPECT_EQ(std::ranges::max(PatternRecs(2).Counts), std::ranges::max(before));
    EXPECT_NE(PatternRecs(2).Counts, before);
    ToggleLPACorrection();
    EXPECT_FALSE(StressSet.LPACorrected);
    for (int i = 0; i < before.Count(); i += 50)
        EXPECT_NEAR(PatternRecs(2).Counts[i], before[i], 2);

    Pattern empty = TiltScan(45);
    std::ranges::fill(empty.Counts, 0);
    AddOverlaidScan(empty);
    const CountArray first = PatternRecs(1).Counts;
    EXPECT_THROW(ToggleLPACorrection(), Error);
    EXPECT_EQ(PatternRecs(1).Counts, first);
    EXPECT_FALSE(StressSet.LPACorrected);
    EXPECT_EQ(CorrectionTilt(30, 50), 0); // as large as the Bragg angle at the start
    EXPECT_EQ(CorrectionTilt(-20, 50), -20);
}

TEST(TiltFits, EachScanTakesTheLpaCorrectionOnceAndAScanUnlikeTheOthersIsNamed)
{
    // A tilt that joins the series after the correction keeps its counts as measured: the button had then taken the
    // correction off it, as off the others, and a pattern left corrected when the other scans were erased took the
    // correction twice when new tilts were corrected beside it; the stress compared peaks of counts unlike each other.
    LoadTiltSeries({0, 15, 30});
    StressSet.ParabolicFit = true;
    const CountArray measured = TiltScan(45).Counts;
    ToggleLPACorrection();
    const CountArray once = PatternRecs(1).Counts;
    AddOverlaidScan(TiltScan(45));
    FitTiltScans();
    const auto doubts = [] { return StressDoubts(AnalyseStress(0)).join('\n'); };
    const auto corrected = [] {
        std::vector<bool> flags;
        for (int scan = 1; scan <= ScanCount(); ++scan)
            flags.push_back(PatternRecs(scan).LPACorrected);
        return flags;
    };
    EXPECT_TRUE(doubts().contains("[psi45.xy]: Counts Not Corrected for LP & Absorption, as the Other Tilts' Are"))
        << doubts().toStdString();
    ToggleLPACorrection(); // off the three corrected; the fourth stays as measured
    EXPECT_EQ(PatternRecs(4).Counts, measured);
    EXPECT_EQ(corrected(), std::vector<bool>(4, false));
    ToggleLPACorrection(); // on all four, once
    EXPECT_EQ(corrected(), std::vector<bool>(4, true));
    EXPECT_EQ(PatternRecs(1).Counts, once);
    FitTiltScans();
    EXPECT_FALSE(doubts().contains("LP & Absorption")) << doubts().toStdString();

    // The pattern stays corrected when the other scans are erased, as the main window erases them with the state of
    // the correction, and the new tilts beside it are corrected alone.
    DropOverlaidScans();
    StressSet.LPACorrected = false;
    for (const float psi : {15.0F, 30.0F})
        AddOverlaidScan(TiltScan(psi));
    FitTiltScans();
    EXPECT_TRUE(doubts().contains("[psi0.xy]: Counts Corrected for LP & Absorption, the Other Tilts' Not"))
        << doubts().toStdString();
    ToggleLPACorrection();
    EXPECT_EQ(PatternRecs(1).Counts, once);
    EXPECT_EQ(corrected(), std::vector<bool>(3, true));

    // A work file read gives each scan the correction that it records for them.
    const QTemporaryDir folder;
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, folder.filePath("corrected.sav")));
    PatternRecs(2).LPACorrected = false;
    ASSERT_TRUE(ReadWorkFile(folder.filePath("corrected.sav")));
    EXPECT_EQ(corrected(), std::vector<bool>(3, true));
}

TEST(TiltFits, AfterTheLpaCorrectionAPatternWhoseProfilesLieInAFitWindowSaysItsFitIsOfTheCountsBefore)
{
    LoadTiltSeries({0, 30});
    StressSet.ParabolicFit = false;
    ASSERT_TRUE(FitTiltScans());
    ASSERT_GT(FitProfile[1].GroupNo, 0);
    ToggleLPACorrection();
    const auto stale = [] { return CurrentScan.ScanFits.Doubt.contains("Counts Changed by the LP"); };
    // Stored with the pattern again, as every change of the profiles stores them, and with the work read back.
    PublishFits();
    EXPECT_TRUE(stale()) << CurrentScan.ScanFits.Doubt;
    EXPECT_TRUE(ProfileFitDoubts().join('\n').contains("Counts Changed by the LP")) << "as the fit list says it";
    const QTemporaryDir folder;
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, folder.filePath("corrected.sav")));
    ASSERT_TRUE(ReadWorkFile(folder.filePath("corrected.sav")));
    PublishFits();
    EXPECT_TRUE(stale()) << CurrentScan.ScanFits.Doubt;
    EXPECT_TRUE(StressDoubts(AnalyseStress(0)).join('\n').contains("[psi0.xy] Counts Changed by the LP"))
        << StressDoubts(AnalyseStress(0)).join('\n').toStdString();

    // Its window fitted again, the pattern's fit is of the counts as they are.
    SetZoomFitRange(FitSetup.FitGroups.at(FitProfile[1].GroupNo).RangeFrom,
                    FitSetup.FitGroups.at(FitProfile[1].GroupNo).RangeTo);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_FALSE(stale()) << CurrentScan.ScanFits.Doubt;
    EXPECT_FALSE(ProfileFitDoubts().join('\n').contains("Counts Changed by the LP"));
    EXPECT_TRUE(StressDoubts(AnalyseStress(0)).join('\n').contains("[psi30.xy] Counts Changed by the LP"));
    EXPECT_FALSE(StressDoubts(AnalyseStress(0)).join('\n').contains("[psi0.xy] Counts Changed"));
}

TEST(StressFiles, PresetHasItsSizeAndKeepsTheStateOfTheScans)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("set.sip");
    StressSet.Title = QString(90, 'x');
    StressSet.YoungsModulus = 210;
    StressSet.LPACorrected = true;
    StressSet.StressFitted = true;
    StressSet.TiltScanView = true;
    ASSERT_TRUE(WriteStressPreset(path));
    EXPECT_EQ(ReadBytes(path).size(), 1328);
    EXPECT_EQ(ReadBytes(path).left(2), "R5");

    StressSet = StressRec{};
    ASSERT_TRUE(ReadStressPreset(path));
    EXPECT_EQ(StressSet.Title, QString(80, 'x'));
    EXPECT_FLOAT_EQ(StressSet.YoungsModulus, 210);
    // The state of the loaded scans stays as it is.
    EXPECT_FALSE(StressSet.LPACorrected);
    EXPECT_FALSE(StressSet.StressFitted);
    EXPECT_FALSE(StressSet.TiltScanView);
    EXPECT_NE(ReadBytes(path).at(2), 0); // but the file has them as they were

    QByteArray damaged = ReadBytes(path);
    damaged[154] = 'X';
    const QString bad = folder.filePath("bad.sip");
    SaveBytes(bad, damaged);
    StressSet.YoungsModulus = 5;
    EXPECT_FALSE(ReadStressPreset(bad));
    EXPECT_FLOAT_EQ(StressSet.YoungsModulus, 5);
}

// A parabola of too few points is fitted to 21, which a preset of parabolic fits says; one of profile fits, which fit
// no parabola, says nothing of the points.
TEST(StressFiles, APresetOfAParabolaOutOfRangeSaysThePointsFitted)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("few.sip");
    for (const bool parabolic : {true, false}) {
        SCOPED_TRACE(parabolic);
        StressSet = {.ParabolicFit = parabolic, .FitPoints = 3};
        ASSERT_TRUE(WriteStressPreset(path));
        StressSet = {};
        const std::optional<QStringList> said = ReadStressPreset(path);
        ASSERT_TRUE(said);
        EXPECT_EQ(StressSet.FitPoints, 21);
        const QString points = "Preset [few.sip]: A Parabola of 3 Points Lies Outside 5 to 99 - the Parabola Is Fitted "
                               "to 21 Points";
        EXPECT_EQ(*said, parabolic ? QStringList{points} : QStringList());
        if (parabolic) {
            EXPECT_EQ(StatusLine().Text, points);
        }
    }
}

/// Every setting of a preset reads back as it was saved: saved again, the file is the same to the byte.
TEST(StressFiles, APresetReadsBackAsItWasSaved)
{
    LoadTiltSeries({0, 30});
    QTemporaryDir folder;
    const QString first = folder.filePath("first.sip");
    const QString again = folder.filePath("again.sip");
    StressSet = {.PeakIndex = 1,
                 .ParabolicFit = false,
                 .FitPoints = 23,
                 .FitModel = StressModel::WithIntercept,
                 .FixedD0 = true,
                 .D0 = 1.1702F,
                 .StressUnit = StressUnitKind::KgPerMm2,
                 .YoungsModulus = 21.4F,
                 .PoissonsRatio = 0.28F,
                 .ShowPsiLabels = true,
                 .ZoomPsiLabels = true,
                 .InvertY = true,
                 .PlotMaxPsi = 50,
                 .PlotMaxStrain = 0.25F,
                 .PosDecimals = 4,
                 .ListHeight = 2400,
                 .PlotColor = Colors::Black,
                 .Title = "Shot-peened steel, 211"};
    ASSERT_TRUE(WriteStressPreset(first));
    StressSet = StressRec{};
    ASSERT_TRUE(ReadStressPreset(first));
    EXPECT_EQ(StressSet.Title, "Shot-peened steel, 211");
    EXPECT_FLOAT_EQ(StressSet.D0, 1.1702F);
    ASSERT_TRUE(WriteStressPreset(again));
    EXPECT_EQ(ReadBytes(again), ReadBytes(first));
}

/// The file holds its title in one byte a character, of Windows-1252: a title with others reads back with marks for
/// them, and saving it says so; one of accented letters, dashes and the euro sign reads back whole, without a word.
TEST(StressFiles, SavingATitleWithCharactersThatTheFileCannotHoldSaysSo)
{
    LoadTiltSeries({0, 30});
    QTemporaryDir folder;
    const QString path = folder.filePath("weld.sip");
    struct Case {
        QString Title, ReadBack, Unheld; // Unheld empty for no word
    };
    for (const Case& c : {Case{"Geschweißter Stahl – Ø 20 mm, 5 €", "Geschweißter Stahl – Ø 20 mm, 5 €", {}},
                          Case{"Weld σ at ψ = 45°", "Weld ? at ? = 45°", "σψ"}}) {
        ShowIdle();
        const QString idle = StatusLine().Text;
        StressSet.Title = c.Title;
        ASSERT_TRUE(WriteStressPreset(path));
        const QString said = StatusLine().Text;
        if (c.Unheld.isEmpty())
            EXPECT_EQ(said, idle);
        else
            EXPECT_EQ(said, "Settings Saved to [weld.sip] with '?' for the Characters " + c.Unheld +
                                " of the Title, Which the File Cannot Hold");
        StressSet.Title.clear();
        ASSERT_TRUE(ReadStressPreset(path));
        EXPECT_EQ(StressSet.Title, c.ReadBack);
    }
}

/// Elastic constants that no material has give no stress, of whichever sign, but a word of why, and a preset keeps
/// them.
TEST(StressFiles, ElasticConstantsOfNoMaterialGiveNoStressAndAPresetKeepsThem)
{
    LoadTiltSeries({0, 15, 30, 45});
    QTemporaryDir folder;
    const QString path = folder.filePath("set.sip");
    struct Case {
        float E, Nu;
        bool Stress;
    };
    for (const Case c : {Case{210, 0.3F, true}, Case{210, 0, true}, Case{-210, 0.3F, false}, Case{210, -1, false},
                         Case{210, 1, false}, Case{0, 0.3F, false}}) {
        StressSet.YoungsModulus = c.E;
        StressSet.PoissonsRatio = c.Nu;
        const StressAnalysis analysis = AnalyseStress(0);
        EXPECT_EQ(!analysis.Line.StressText.isEmpty(), c.Stress) << c.E << " " << c.Nu;
        if (c.Stress) {
            EXPECT_FALSE(analysis.Line.StressText.contains(" -")) << analysis.Line.StressText.toStdString();
        }
        EXPECT_FALSE(StressDoubts(analysis).join(' ').contains("inf")) << c.E << " " << c.Nu;
        // The line without a stress says why.
        EXPECT_EQ(StressDoubts(analysis)
                      .filter("No Stress from E=" + FormatNum(c.E, 3) + "x10^3 and v=" + FormatNum(c.Nu, 3) + ": ")
                      .size(),
                  c.Stress ? 0 : 1)
            << StressDoubts(analysis).join('\n').toStdString();

        // A preset saved with such constants, as the settings held them, reads back as it was, and gives no stress.
        ASSERT_TRUE(WriteStressPreset(path));
        StressSet.YoungsModulus = 30;
        StressSet.PoissonsRatio = 0.3F;
        EXPECT_TRUE(ReadStressPreset(path)) << c.E << " " << c.Nu;
        EXPECT_FLOAT_EQ(StressSet.YoungsModulus, c.E);
        EXPECT_FLOAT_EQ(StressSet.PoissonsRatio, c.Nu);
        EXPECT_EQ(!AnalyseStress(0).Line.StressText.isEmpty(), c.Stress) << c.E << " " << c.Nu;
    }
}

/// The scans' peaks fitted by profiles stay profiles, and parabolas parabolas, whatever kind of fit a preset names:
/// read as the other kind, a parabola's window start was listed as a FWHM, and the report named a fit that none made.
TEST(StressFiles, APresetLeavesTheFitsOfTheScansOfTheirKind)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("set.sip");
    struct Case {
        bool Fitted;         // the scans hold fits
        bool ScansParabolic; // of that kind, or chosen so
        bool PresetParabolic;
        bool Taken;
    };
    for (const Case c : {Case{true, false, true, false}, Case{true, true, false, true}, Case{false, false, true, true},
                         Case{false, true, false, false}}) {
        InitGlobals();
        LoadTiltSeries({0, 15, 30});
        StressSet.FitPoints = 21;
        if (!c.Fitted) {
            for (int scan = 1; scan <= ScanCount(); ++scan)
                PatternRecs(scan).ScanFits.Profiles.clear();
            FitProfile.Clear();
        }
        if (c.ScansParabolic)
            c.Fitted ? SetParabolicFit(true, true, 1) : void(StressSet.ParabolicFit = true);
        const bool before = StressSet.ParabolicFit;
        StressSet.ParabolicFit = c.PresetParabolic;
        ASSERT_TRUE(WriteStressPreset(path));
        StressSet.ParabolicFit = before;
        ASSERT_TRUE(ReadStressPreset(path));
        EXPECT_EQ(StressSet.ParabolicFit, c.Taken) << c.Fitted << c.ScansParabolic << c.PresetParabolic;
    }
}

/// A work file brings its scans' tilt fits back of their kind, whatever kind of fit the settings have chosen since:
/// parabolas read as profiles were listed with a parabola's terms as shape and skew, under a result line that named a
/// profile fit.
TEST(StressFiles, AWorkFileLeavesTheFitsOfTheScansOfTheirKind)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("tilts.sav");
    const auto resultLine = [] { return StressResultText(AnalyseStress(0), ResultLine::Full, false); };
    for (const bool parabolas : {true, false}) {
        InitGlobals();
        LoadTiltSeries({0, 15, 30, 45});
        StressSet.FitPoints = 21;
        if (parabolas)
            SetParabolicFit(true, true, 1);
        else
            ASSERT_TRUE(FitAllScans());
        ASSERT_TRUE(StressSet.StressFitted);
        const QString result = resultLine();
        ASSERT_TRUE(result.contains(parabolas ? "Parabolic Fit = 21" : "Profile Fit = ")) << result.toStdString();
        ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));

        StressSet.ParabolicFit = !parabolas; // the settings chose the other kind since
        ASSERT_TRUE(ReadWorkFile(path));
        EXPECT_EQ(StressSet.ParabolicFit, parabolas);
        EXPECT_EQ(resultLine(), result);

        // A file written before the kind was kept ends its fits' chunk without it, and without how each group's fit
        // ended, which came after it; it reads as it did.
        QByteArray old = EncodeWork();
        old.chop(32);
        const qsizetype at = old.indexOf("FITS") + 4;
        qint32 length = 0;
        std::memcpy(&length, old.constData() + at, 4);
        const qint32 later = 2 + qint32(FitGroupCount) * (4 + 8); // the kind; each group's halt, its angle and ESDs
        old.remove(at + 4 + length - later, later);
        length -= later;
        old.replace(at, 4, QByteArray(reinterpret_cast<const char*>(&length), 4));
        old += QCryptographicHash::hash(old, QCryptographicHash::Sha256);
        SaveBytes(path, old);
        StressSet.ParabolicFit = !parabolas;
        ASSERT_TRUE(ReadWorkFile(path));
        EXPECT_EQ(StressSet.ParabolicFit, !parabolas);
    }
}

TEST(StressFiles, APresetTakesTheSettingsThatTheScansCanServeAsTheWindowShowsThem)
{
    LoadTiltSeries({0, 30});
    QTemporaryDir folder;
    const QString path = folder.filePath("set.sip");
    struct Case {
        int PeakIndex;
        int FitPoints;
        int TakenIndex;
        int TakenPoints;
    };
    ASSERT_EQ(FitCount(), 1);
    for (const Case c : {Case{1, 41, 1, 41}, Case{3, 99, 1, 99}, Case{1, 101, 1, 21}, Case{1, 3, 1, 21}}) {
        StressSet.PeakIndex = c.PeakIndex;
        StressSet.FitPoints = c.FitPoints;
        ASSERT_TRUE(WriteStressPreset(path));
        StressSet = StressRec{};
        ASSERT_TRUE(ReadStressPreset(path));
        EXPECT_EQ(StressSet.PeakIndex, c.TakenIndex) << c.PeakIndex;
        EXPECT_EQ(StressSet.FitPoints, c.TakenPoints) << c.FitPoints;
    }
}

} // namespace
} // namespace kelo
