#pragma once

// Residual stress by the sin²ψ method. One peak is fitted in every tilt scan; its strain (d - d0)/d0 against sin²ψ
// is a straight line, whose slope times E/(1 + ν) is the stress.

#include "engine/model/stress.h"
#include "numlib/fit/fitrecords.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace kelo {

/// The record of the peak in use (StressSet.PeakIndex) of a scan; null when it has no fitted position, or when the
/// profile fit shrank it to nothing.
const FitProfileRec* StressPeakOf(int scan);

/// The profile fit of the scan kept a position for the peak in use but left it no height above the background: a
/// line that is not in the counts, whose place is no strain.
bool StressPeakVanished(int scan);

/// The number of fitted profiles, held within 1 to 16: the largest peak index that can be chosen.
int MaxPeakIndex();

/// Whether there is anything to compute a stress from.
bool HasStressFits();

/// Used for the fit and of that phi.
bool IsUsedScan(int scan, int phiGroup);

/// The distinct phi angles of the scans, in the order of the scans.
std::vector<int> PhiGroups();

/// Tilts stored as 90° and more are taken as measured from the surface at half the start angle. Returns whether any
/// was.
bool FixPsiAngles();

/// Settings that the scans cannot serve are set back: parabola points outside 5 to 99 become 21, and a peak beyond
/// the fitted profiles becomes the first.
void RepairStressSettings();

struct D0Reference {
    int Scan = 0;  // the scan of psi 0 that gives d0; -1 for the given d0, 0 for none
    double D0 = 0; // angstrom
    double T0 = 0; // its share of each strain's variance, before the square of the radian
    bool Valid() const { return Scan != 0; }
};

D0Reference GetD0(int phiGroup);

/// (d - d0)/d0, a fraction.
double StrainOf(double twoTheta, double d0);
double StrainVariance(double twoTheta, double variance, const D0Reference& d0);
/// "0.125(0.004)"; "---" for the d0 scan and while there is no d0.
QString StrainText(int scan, const D0Reference& d0);

/// What the plot shows: strains are fractions.
struct StressRanges {
    double PsiMax = 0; // degrees
    double YMin = 0;
    double YMax = 0;
    bool Usable() const { return PsiMax != 0 && YMax != YMin; }
};

StressRanges GetStressRanges(int phiGroup, const D0Reference& d0);

/// One tilt scan in the plot.
struct StressPoint {
    int Scan = 0;
    double X = 0;        // sin²ψ
    double Y = 0;        // strain
    double Variance = 1; // of the strain; 1 when the position has none
    bool Used = false;   // enters the fit
};

std::vector<StressPoint> StressPoints(int phiGroup, const D0Reference& d0, const StressRanges& ranges);

struct StressLine {
    bool Fitted = false;
    int Points = 0;
    double A = 0; // intercept and slope, fractions
    double B = 0;
    double SA = 0;
    double SB = 0;
    double R = 1;
    /// Of the residuals, each over its point's variance, and the points beyond the line's terms: the test of whether
    /// the strains lie on the line within their errors. No freedom leaves nothing to test.
    double WeightedSumSq = 0;
    int Freedom = 0;
    QString AText = "A=0"; // as the status bar and the reports show them
    QString BText = "B=?";
    QString RText;
    QString StressText;  // with the unit and the constants
    QString StressValue; // without them
};

StressLine FitStressLine(std::span<const StressPoint> points);

/// All that the plot of one phi direction shows.
struct StressAnalysis {
    int PhiGroup = 0;
    D0Reference D0;
    StressRanges Ranges;
    std::vector<StressPoint> Points;
    StressLine Line;
    bool Drawn() const { return D0.Valid() && Ranges.Usable(); }
};

StressAnalysis AnalyseStress(int phiGroup);

/// What the figures of an analysis say against themselves: a peak of a scan that takes part that stands less than 3
/// standard deviations of its counts above its background, profiles of such a scan that miss its counts beyond
/// counting noise or that were fitted to its counts before a correction, peaks outside the fit range, which are left
/// out, strains without an ESD, which weigh next to
/// nothing beside measured ones or leave the stress's ESD unmeasured, a line that meets each of its points so that
/// nothing tests it, strains that scatter about the line far beyond their ESDs, and a stress beyond a tenth of Young's
/// modulus by more than 3 ESDs. Without a line, why there is none. Empty for a sound analysis.
QStringList StressDoubts(const StressAnalysis& analysis);

/// Why a phi direction whose scans have fits has no line: no scan at psi 0 gives d0 for the peak in use, where no d0 is
/// given, and the scans used that have no such peak. Empty where the line is fitted or nothing is.
QStringList WhyNoStressLine(const StressAnalysis& analysis);

/// Whether the line of some phi direction is fitted, so that there is a stress to report.
bool HasStressLine();

QString StressUnitName(StressUnitKind unit);

/// The title of the analysis; the default one when it has none.
QString StressTitleText();

/// The one-line result: for the page and pictures, or with the phi and the line's terms for files and the clipboard.
enum class ResultLine { Short, Full };
QString StressResultText(const StressAnalysis& analysis, ResultLine kind, bool severalPhis);

} // namespace kelo
