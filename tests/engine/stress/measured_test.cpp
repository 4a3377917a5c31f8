// Lattice constants, size and strain of a measured standard.

#include "engine/core/changes.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fitwindows.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/work/loadedscans.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "engine/stress/sizestrain.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/tiltfits.h"
#include "numlib/maths/scalar.h"
#include "numlib/maths/weightedfit.h"
#include "platform/convert.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr double LaB6 = 4.15692; // angstrom, of the certified cell

void Load(const QString& name)
{
    const PatternFile file = ReadPatternFile(SharedData("patterns/" + name));
    ASSERT_TRUE(file);
    InstallPattern(file.Scans.front().Scan);
}

/// An overlay of the first lines of LaB6, whose indices the lattice table takes.
void OverlayLaB6()
{
    OverlayRec overlay;
    overlay.Name = "LaB6";
    overlay.HasHKL = true;
    overlay.System = CardSystem::Cubic;
    for (const Miller hkl : {Miller{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}})
        overlay.Lines.push_back({.D = float(LaB6 / std::sqrt(hkl.H * hkl.H + hkl.K * hkl.K + hkl.L * hkl.L)),
                                 .Intensity = 100,
                                 .H = hkl.H,
                                 .K = hkl.K,
                                 .L = hkl.L});
    RefOverlay.Add(overlay);
    OverlayIndex = RefOverlay.Count();
}

/// The strong peaks, which are the standard's lines; the rest are K-beta lines and other traces.
void KeepStrongPeaks()
{
    std::vector<PeakRec> strong;
    for (const PeakRec& peak : PeakList)
        if (peak.NetHeight() > CurrentScan.MaxCount / 50)
            strong.push_back(peak);
    PeakList.Assign(strong);
}

/// The zero offset that a calibration against the standard's certified lines gives: the mean shift of the fitted
/// profiles from them. The pattern has a displacement too, so only the lines in use are taken.
float ZeroOffsetOfStandard()
{
    double sum = 0;
    int lines = 0;
    const std::vector<Standard> standards = ReadStandards(); // outlives the loop, as a temporary would not
    for (const float d : standards.at(1).Spacings) {
        const float angle = SinToTwoTheta(HalfLambda() / d);
        for (const FitProfileRec& profile : FitProfile) {
            if (std::abs(profile.TwoTheta - angle) < 0.3) {
                sum += angle - profile.TwoTheta;
                ++lines;
            }
        }
    }
    return lines > 0 ? float(sum / lines) : 0;
}

TEST(Measured, LatticeConstantOfLanthanumHexaboride)
{
    SKIP_WITHOUT_SHARED_DATA();
    Load("standards/lab6_nist660_lab.xy");
    PeakFind(false);
    KeepStrongPeaks();
    OverlayLaB6();
    LatticeSet.CellType = 0;
    LatticeSet.HideEsd = false;
    CollectLatticePeaks();
    ASSERT_TRUE(FitLatticePeaks()); // the six peaks are profile-fitted
    // The zero error spreads the constants of the peaks with the angle, from 4.1709 at (1 0 0) to 4.1615 at (2 1 1),
    // each known to 0.0002 or better: the mean's ESD does not hold them.
    RefineLattice();
    EXPECT_EQ(LatticeDoubts(LatticeAverages()).filter("Times Farther from Their Mean").size(), 1)
        << LatticeDoubts(LatticeAverages()).join('\n').toStdString();
    PlotState.ZeroShift = ZeroOffsetOfStandard();
    EXPECT_NEAR(PlotState.ZeroShift, 0.07, 0.02);
    CollectLatticePeaks();
    RefineLattice();
    const LatticeMeans means = LatticeAverages();
    EXPECT_EQ(means.Count[0], 6);
    EXPECT_NEAR(means.Value[0], LaB6, 0.0005);
    // No peak misses its line; the displacement of the specimen, which a zero offset leaves, still spreads them 2.4
    // times as far as their ESDs allow.
    EXPECT_TRUE(LatticeDoubts(means).filter("Peak at").isEmpty()) << LatticeDoubts(means).join('\n').toStdString();
    std::cout << "a = " << LatticeEsdText(means.Value[0], means.Variance[0]).toStdString() << " with a zero offset of "
              << PlotState.ZeroShift << "\n";
}

/// The LaB6 lines near 120.7 degrees as a tilt scan at `psi` would show them under a strain of `strain` sin²psi, from
/// `start` to `end` degrees: each count is the measured one at the angle of the unstrained d.
Pattern StrainedTilt(const Pattern& measured, float psi, double strain, float end = 123, float start = 118)
{
    Pattern scan;
    scan.FileName = QString("psi%1.xy").arg(psi);
    scan.Anode = measured.Anode;
    scan.Psi = psi;
    scan.StartAngle = start;
    scan.StepSize = 0.02F;
    const double stretch = 1 + strain * Scalar::Square(std::sin(psi * Scalar::Radian));
    for (int i = 0; i <= Scalar::Nearest((end - scan.StartAngle) / scan.StepSize); ++i) {
        const double d = HalfLambda() / std::sin(Scalar::Theta(scan.StartAngle + i * scan.StepSize)) / stretch;
        const double at = (SinToTwoTheta(HalfLambda() / d) - measured.StartAngle) / measured.StepSize;
        const int below = int(at);
        const double share = at - below;
        scan.Counts.push_back(ToInt((1 - share) * measured.Counts[below] + share * measured.Counts[below + 1]));
    }
    scan.UpdateExtent();
    return scan;
}

TEST(Measured, EveryTiltScanStartsItsFitAsTheFirstDid)
{
    // The tilts of a fit of all scans start from the profiles of the pattern, here none, and not from the fit of the
    // scan before: the psi = 0 scan, which gives d0, had been fitted from a start of its own, to a top 0.08 degree
    // away from that of the same counts fitted from its result, and the strains of every other tilt lay 0.04 % off.
    SKIP_WITHOUT_SHARED_DATA();
    Load("standards/lab6_nist660_lab.xy");
    const Pattern measured = CurrentScan;
    constexpr double Strain = 0.001;
    InstallPattern(StrainedTilt(measured, 0, Strain));
    for (const float psi : {15, 30, 45})
        AddOverlaidScan(StrainedTilt(measured, psi, Strain));
    FitProfile.Clear();
    FitSetup.RangeFrom = 118;
    FitSetup.RangeTo = 123;
    FitTiltScans();
    const StressAnalysis analysis = AnalyseStress(0);
    ASSERT_EQ(analysis.Points.size(), 3U);
    for (const StressPoint& point : analysis.Points)
        EXPECT_NEAR(point.Y, Strain * point.X, 3 * std::sqrt(point.Variance)) << "at sin²psi " << point.X;
}

TEST(Measured, ATiltWhoseParabolaRunsPastTheEndOfItsScanIsNamed)
{
    // The 332 line strained by -0.5 % sin²psi, 807.7 MPa at E = 210 GPa and v = 0.3, moves 0.75 degree at psi = 60.
    // Scans to 123 degrees hold the parabolas' 41 points about every top; scans to 121.8 degrees cut the 60 degree
    // tilt's, whose vertex, drawn off the top, gave 778.87 (3.95) MPa without a word. Scans of 120.3-121.9 degrees,
    // narrow as they are, still hold them.
    SKIP_WITHOUT_SHARED_DATA();
    Load("standards/lab6_nist660_lab.xy");
    const Pattern measured = CurrentScan;
    constexpr double Strain = -0.005;
    struct Range {
        float Start, End;
        const char* Cut; // the tilt named, or none
    };
    for (const auto& [start, end, named] :
         {Range{118, 123, nullptr}, {118, 121.8F, "[psi60.xy]:"}, {120.3F, 121.9F, nullptr}}) {
        DropOverlaidScans();
        InstallPattern(StrainedTilt(measured, 0, Strain, end, start));
        for (const float psi : {15, 30, 45, 60})
            AddOverlaidScan(StrainedTilt(measured, psi, Strain, end, start));
        StressSet.ParabolicFit = true;
        StressSet.FitPoints = 41;
        StressSet.YoungsModulus = 210;
        StressSet.PoissonsRatio = 0.3F;
        StressSet.StressUnit = StressUnitKind::MPa;
        FitTiltScans();
        const StressAnalysis analysis = AnalyseStress(0);
        const QStringList cut = StressDoubts(analysis).filter("Run Past the End of the Scan");
        ASSERT_EQ(cut.size(), named ? 1 : 0) << StressDoubts(analysis).join('\n').toStdString();
        if (named) {
            EXPECT_TRUE(cut[0].startsWith(named)) << cut[0].toStdString();
        } else {
            EXPECT_NEAR(analysis.Line.B, Strain, 3 * analysis.Line.SB);
        }
        std::cout << start << "-" << end << " degrees: " << analysis.Line.StressText.toStdString() << "\n";
    }
}

TEST(Measured, SizeAndStrainOfLanthanumHexaboride)
{
    SKIP_WITHOUT_SHARED_DATA();
    Load("standards/lab6_nist660_lab.xy");
    PeakFind(false);
    KeepStrongPeaks();
    SetupFitPeaks();
    ASSERT_GT(FitCount(), 10);

    // Without an instrument's width, the widths themselves are the broadening.
    FwhmCurveIndex = 0;
    ConstantFWHM = 0;
    CalibSet.OutlierFactor = 6;
    const SizeStrainFit whole = FitSizeStrain();
    std::cout << whole.SizeText.toStdString() << ", " << whole.StrainText.toStdString() << ", "
              << whole.CorrelationText.toStdString() << "\n";
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> w;
    for (const SizePoint& point : whole.Points) {
        const FitProfileRec& profile = FitProfile[point.Profile];
        const double theta = Scalar::Theta(profile.TwoTheta + PlotState.ZeroShift);
        EXPECT_NEAR(point.Y, SkewedPeakValue(SkewedValue::Width, profile) * Scalar::Radian * std::cos(theta), 1e-9);
        if (point.Used && point.Variance > 0) {
            x.push_back(point.X);
            y.push_back(point.Y);
            w.push_back(1 / point.Variance);
        }
    }
    const auto line = FitWeightedPolynomial(x, y, w, 1);
    ASSERT_TRUE(line);
    EXPECT_NEAR(whole.Size(), Prefs.ScherrerK * Lambda() / line->Coefficients[0], 1e-3);
    EXPECT_NEAR(whole.Slope, line->Coefficients[1], 1e-9);

    // With its own width curve as the instrument's, no strain is left. The curve, a parabola in 2-theta fitted with
    // the rejection of widths beyond two standard deviations of it, leaves out the lines at 21, 30, 63 and 108
    // degrees; at 21 and 30 degrees it lies 0.010 and 0.005 degree below their widths, which quadrature would make
    // broadenings of 0.045 and 0.030 degree with small ESDs at the lowest sin(theta). Those lines are no points.
    BuildFWHMCurve(WidthSource::Profiles);
    InstrumentProfiles.push_back(InstrumentProfiles[0]);
    FwhmCurveIndex = InstrumentProfiles.Count() - 1;
    CalibSet.OutlierFactor = 2;
    int leftOut = 0;
    for (const ReflRec& point : Refl.Items())
        leftOut += point.State != ReflState::Used;
    EXPECT_EQ(leftOut, 4);
    for (const float exponent : {2.0F, 1.0F}) { // in quadrature, and for widths that add as Lorentzian ones do
        FitSetup.FwhmExponent = exponent;
        const SizeStrainFit own = FitSizeStrain();
        std::cout << "x = " << exponent << ": " << own.SizeText.toStdString() << ", " << own.StrainText.toStdString()
                  << "\n";
        for (const SizePoint& point : own.Points) {
            const float twoTheta = FitProfile[point.Profile].TwoTheta;
            const bool leftOutByCurve = std::ranges::any_of(Refl.Items(), [&](const ReflRec& line) {
                return line.State != ReflState::Used && line.TwoThetaCalc == WidthCurveX(twoTheta, Prefs.FwhmTanAxis);
            });
            EXPECT_FALSE(leftOutByCurve && point.Used) << "at " << twoTheta;
        }
        EXPECT_LE(std::abs(own.Slope), own.SlopeEsd);
        EXPECT_FALSE(own.Warning.contains("below 0")) << own.Warning.toStdString();
    }
    FitSetup.FwhmExponent = 2;
}

/// The first six lines of corundum from a fresh search, indexed as typed in the lattice window; then refined by a fit
/// of their profiles, which shrinks the weak (0 0 6) at 41.6 degrees to nothing.
LatticeMeans RefineCorundum()
{
    Load("iucr/corundum.xy");
    FitProfile.Clear();
    PeakFind(false);
    std::vector<PeakRec> first;
    for (const PeakRec& peak : PeakList)
        if (peak.TwoTheta < 47)
            first.push_back(peak);
    PeakList.Assign(first);
    LatticeSet = LatticeRec{};
    LatticeSet.CellType = 1;
    CollectLatticePeaks();
    const std::array<Miller, 6> typed{Miller{0, 1, 2}, {1, 0, 4}, {1, 1, 0}, {0, 0, 6}, {1, 1, 3}, {2, 0, 2}};
    for (int i = 0; i < LatticeRows; ++i)
        std::tie(LatticeSet.Rows[i].H, LatticeSet.Rows[i].K, LatticeSet.Rows[i].L) =
            std::tuple(float(typed[i].H), float(typed[i].K), float(typed[i].L));
    // The window takes the rows anew at every change of the profiles, as it shows them.
    const Subscription window(Changed::Fits | Changed::Peaks, [] { CollectLatticePeaks(); });
    EXPECT_TRUE(FitLatticePeaks());
    RefineLattice();
    return LatticeAverages();
}

TEST(Measured, ALatticeRowKeepsItsIndicesWhenItsProfileShrinksToNothing)
{
    SKIP_WITHOUT_SHARED_DATA();
    const LatticeMeans means = RefineCorundum();
    const auto row006 = std::ranges::find_if(
        LatticeSet.Rows, [](const LatticeRowRec& row) { return row.H == 0 && row.K == 0 && row.L == 6; });
    ASSERT_NE(row006, LatticeSet.Rows.end()) << "the typed indices are kept";
    EXPECT_NEAR(row006->TwoTheta, 41.623, 0.01); // the peak's place, not that of the profile that left it
    EXPECT_EQ(row006->TwoThetaVar, 0);           // which the fit did not give
    EXPECT_EQ(means.Count[0], 5);                // all but (0 0 6)
    EXPECT_EQ(means.Count[2], 5);                // all but (1 1 0)
    const QString doubts = LatticeDoubts(means).join('\n');
    EXPECT_TRUE(doubts.contains("Profile(s) at 40.46") && doubts.contains("Shrunk to Nothing")) << doubts.toStdString();
    FitProfile.Clear();
}
} // namespace
} // namespace kelo
