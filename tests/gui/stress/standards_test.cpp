// A measured standard through the lattice and size-strain windows, with the weak peaks of other wavelengths and traces
// fitted beside its lines, as fitting the pattern piece by piece in the zoom pane leaves them.

#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/latticeset.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "platform/numbertext.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

constexpr double LaB6 = 4.15692; // angstrom, the certified cell

/// A measurement of the standard: its file, with every n-th point kept and its angles moved by a zero error.
struct Measurement {
    QString File;
    int Every = 1;
    float ZeroError = 0; // degrees
    float ZeroShift = 0; // degrees, the shift that a calibration against the certified lines gives
};

const std::array Measurements{
    Measurement{"lab6_nist660_lab.xy", 1, 0, 0.0695F}, Measurement{"lab6_nist660_lab.xy", 2, 0, 0.0695F},
    Measurement{"lab6_nist660_lab.xy", 1, 0.12F, -0.0505F}, Measurement{"lab6_srm660b_lab.xy", 1, 0, 0}};

/// Calibrates the pattern's angles in the calibration window against the program's own lines of LaB6, by a parabola,
/// and takes the corrected pattern.
void CalibrateAgainstLaB6()
{
    ZoomFull(); // the window's range of lines is the view's
    ShowWindow(WindowId::xTheta);
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
    Pick("cSRM", "LaB6 (SRM 660c)");
    Click("PolyOpt(2)");
    Click("cBuild");
    ASSERT_TRUE(IsPending(DerivedKind::Calibration));
    AcceptDerived();
    DiscardWindows();
}

/// The pattern, copied into the test's own folder, searched and fitted in windows of 12 degrees, every peak in them;
/// when asked, calibrated first.
void FitPieceByPiece(const Measurement& measurement, bool calibrated = false)
{
    const QString path = WriteScratch("standard.xy", BytesOf(SharedData("patterns/standards/" + measurement.File)));
    const PatternFile file = ReadPatternFile(path);
    ASSERT_TRUE(file);
    Pattern scan = file.Scans.front().Scan;
    std::vector<int> kept;
    for (int i = 0; i < scan.NumPoints(); i += measurement.Every)
        kept.push_back(scan.Counts[i]);
    scan.Counts = CountArray(kept);
    scan.StepSize *= float(measurement.Every);
    scan.StartAngle += measurement.ZeroError;
    scan.UpdateExtent();
    EraseFits(); // as loading a pattern does
    InstallPattern(scan);
    PeakFind(false);
    if (calibrated) {
        CalibrateAgainstLaB6();
        PeakFind(false);
    }
    FitAllProfiles(false);
    for (float from = CurrentScan.StartAngle; from < CurrentScan.EndAngle; from += 12) {
        SetZoomFitRange(from, std::min(from + 12, CurrentScan.EndAngle));
        FitProfiles();
    }
}

/// The reference lines of LaB6 to 2 angstrom and below, all of equal strength.
void OverlayLaB6()
{
    OverlayRec overlay{.FileName = "LaB6", .Name = "LaB6", .HasHKL = true};
    overlay.System = CardSystem::Cubic;
    for (int h = 5; h >= 1; --h)
        for (int k = h; k >= 0; --k)
            for (int l = k; l >= 0; --l)
                overlay.Lines.push_back(
                    {.D = float(LaB6 / std::sqrt(h * h + k * k + l * l)), .Intensity = 100, .H = h, .K = k, .L = l});
    std::ranges::sort(overlay.Lines, std::greater{}, &LineRec::D);
    AddOverlay(overlay);
}

double NumberOf(const QString& text)
{
    return text.section(QChar(40), 0, 0).trimmed().toDouble();
}

void TheLatticeWindowTakesTheStandardsLines(const Measurement& measurement)
{
    FitPieceByPiece(measurement);
    ASSERT_GT(FitCount(), 12); // the weak peaks are fitted too: the second pattern has 8 lines of the standard
    OverlayLaB6();
    LatticeSet.CellType = 0;
    ShowWindow(WindowId::xLattice);
    // Six rows, each a line of the standard with that line's own indices, no two alike.
    std::set<QString> taken;
    for (int row = 0; row < 6; ++row) {
        const double twoTheta = NumberOf(TextOf(QString("txtFit(%1)").arg(row)));
        const auto nearest = std::ranges::min_element(RefOverlay[1].Lines, {}, [&](const LineRec& line) {
            return std::abs(SinToTwoTheta(HalfLambda() / line.D) - twoTheta);
        });
        EXPECT_NEAR(SinToTwoTheta(HalfLambda() / nearest->D), twoTheta, 0.15) << "row " << row;
        const QString hkl = TextOf(QString("txtHHH(%1)").arg(row)) + TextOf(QString("txtKKK(%1)").arg(row)) +
                            TextOf(QString("txtLLL(%1)").arg(row));
        EXPECT_EQ(hkl, QString("%1%2%3").arg(nearest->H).arg(nearest->K).arg(nearest->L)) << "row " << row;
        EXPECT_TRUE(taken.insert(hkl).second) << "row " << row;
    }
    // The pattern's zero error, some 0.07 degree, weighs most at the low angles of these lines.
    const double uncorrected = NumberOf(TextOf("txtABC(0)"));
    std::cout << "a = " << TextOf("txtABC(0)").toStdString() << " without a zero correction\n";
    EXPECT_NEAR(uncorrected, LaB6, 0.01);
    // The rows are the standard's: no peak misses its line. The zero error spreads their constants with the angle far
    // beyond their ESDs, and the doubts say so.
    EXPECT_FALSE(TextOf("Doubts").contains("Peak at")) << TextOf("Doubts").toStdString();
    EXPECT_EQ(Find<QWidget>("Doubts").isVisible() && TextOf("Doubts").contains("Times Farther from Their Mean"),
              measurement.ZeroShift != 0)
        << TextOf("Doubts").toStdString();

    // With the zero shift that a calibration against the certified lines gives, the rows' peaks fitted again.
    if (measurement.ZeroShift != 0) {
        PlotState.ZeroShift = measurement.ZeroShift;
        Click("PFitOK");
        std::cout << "a = " << TextOf("txtABC(0)").toStdString() << " with the zero shift\n";
        EXPECT_NEAR(NumberOf(TextOf("txtABC(0)")), LaB6, 0.001);
    }
    DiscardWindows();
    PlotState.ZeroShift = 0;
    RefOverlay.Clear();
}

TEST(Standards, TheLatticeWindowTakesTheStandardsLinesAndNotTheWeakPeaksBesideThem)
{
    SKIP_WITHOUT_SHARED_DATA();
    for (const Measurement& measurement : Measurements) {
        SCOPED_TRACE(
            measurement.File.toStdString() +
            QString(" every %1, zero error %2").arg(measurement.Every).arg(measurement.ZeroError).toStdString());
        TheLatticeWindowTakesTheStandardsLines(measurement);
    }
}

TEST(Standards, TheLatticeWindowGivesTheCertifiedCellOfAPatternCalibratedAgainstTheStandard)
{
    SKIP_WITHOUT_SHARED_DATA();
    // The displacement of the first specimen puts its lines 0.07 degree high at 21 degrees and 0.03 at 120; the first
    // six lines, which the window takes, give a cell 0.008 angstrom too large until the angles are calibrated.
    for (const Measurement& measurement :
         {Measurement{"lab6_nist660_lab.xy"}, Measurement{"lab6_nist660_lab.xy", 1, 0.1F},
          Measurement{"lab6_nist660_lab.xy", 1, -0.1F}, Measurement{"lab6_nist660_lab.xy", 2},
          Measurement{"lab6_srm660b_lab.xy"}}) {
        SCOPED_TRACE(
            measurement.File.toStdString() +
            QString(" every %1, zero error %2").arg(measurement.Every).arg(measurement.ZeroError).toStdString());
        FitPieceByPiece(measurement, true);
        OverlayLaB6();
        LatticeSet.CellType = 0;
        ShowWindow(WindowId::xLattice);
        std::cout << "a = " << TextOf("txtABC(0)").toStdString() << " calibrated\n";
        EXPECT_NEAR(NumberOf(TextOf("txtABC(0)")), LaB6, 0.001);
        DiscardWindows();
        RefOverlay.Clear();
    }
}

TEST(Standards, TheSizeStrainWindowRejectsTheWeakPeaksAsThePhasesOwnProfilesDo)
{
    SKIP_WITHOUT_SHARED_DATA();
    FitPieceByPiece(Measurements[0]);
    OverlayLaB6();
    ShowWindow(WindowId::xSizeFit);
    const QString size = TextOf("HelloBar(1)");
    const QString strain = TextOf("HelloBar(2)");
    const QString spread = TextOf("HelloBar(3)");
    std::cout << size.toStdString() << strain.toStdString() << spread.toStdString() << "\n";
    EXPECT_EQ(TextOf("HelloBar(5)"), "All Unrejected Peaks  ");
    // The widths of the standard's lines lie within a few thousandths of a degree of the line.
    EXPECT_LT(NumberOf(spread.section('=', 1)), 0.0001);

    // Its profiles assigned to its lines, as the fitting window's button does, the fit takes them alone, and comes to
    // the same.
    CollectOverlayLines();
    PublishFits();
    EXPECT_EQ(TextOf("HelloBar(5)").left(4), "LaB6");
    EXPECT_EQ(TextOf("HelloBar(1)"), size);
    EXPECT_EQ(TextOf("HelloBar(2)"), strain);
    DiscardWindows();
}

} // namespace
} // namespace kelo
