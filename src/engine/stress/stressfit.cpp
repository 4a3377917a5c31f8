#include "engine/stress/stressfit.h"

#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/scans.h"
#include "engine/stress/strings.h"
#include "engine/stress/tiltfits.h"
#include "numlib/fit/calcfit.h"
#include "numlib/maths/doubt.h"
#include "numlib/maths/scalar.h"
#include "numlib/maths/weightedfit.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr double RangeMargin = 1.2;    // of the automatic strain range
constexpr double OtherSide = 0.1;      // of the larger half, that the zero line has at least on its other side
constexpr double StressPerUnit = 1000; // E is entered in thousands
// The strength of a perfect crystal, the stress at which its planes slide or part, is about a tenth of its Young's
// modulus (Frenkel, Orowan); a measured stress beyond it is not one that the specimen holds.
constexpr double StrengthShare = 0.1;
constexpr double SignificantSigmas = 3;      // a peak's net height in standard deviations of its top's counts
constexpr double WavelengthTolerance = 1e-5; // relative, of two wavelengths taken as one

double SinSquared(double degrees)
{
    return Scalar::Square(std::sin(degrees * Scalar::Radian));
}

double TanThetaSquared(double twoTheta)
{
    return Scalar::Square(std::tan(Scalar::Theta(twoTheta)));
}

/// In double precision, which the strains need: they are differences of a few parts in ten thousand.
double DOf(double twoTheta)
{
    return HalfLambda() / std::sin(Scalar::Theta(twoTheta));
}

/// The wavelength that a scan was measured at: the current pattern's is the one in use, and an overlaid scan's that of
/// its own anode, where it names one.
float WavelengthOf(int scan)
{
    const Pattern& pattern = PatternRecs(scan);
    if (scan == 1 || pattern.Anode < 0 || pattern.Anode >= AnodeCount)
        return Lambda();
    const PatternAnodeInUse own(pattern);
    return Lambda();
}

bool InFitRange(float twoTheta)
{
    return twoTheta >= FitSetup.RangeFrom && twoTheta <= FitSetup.RangeTo;
}

bool Varies(std::span<const double> values)
{
    const auto [low, high] = std::ranges::minmax_element(values);
    return low != values.end() && *low != *high;
}

/// The points that the fit uses, each weighted by its inverse variance.
struct UsedPoints {
    std::vector<double> X;
    std::vector<double> Y;
    std::vector<double> W;

    explicit UsedPoints(std::span<const StressPoint> points)
    {
        for (const StressPoint& point : points) {
            if (point.Used) {
                X.push_back(point.X);
                Y.push_back(point.Y);
                W.push_back(1 / point.Variance);
            }
        }
    }
};

/// E/(1 + ν), in the stress unit. Only elastic constants of a material give a stress: others, as a settings file may
/// hold them, would give one of the wrong sign or of no size.
std::optional<double> StressPerStrain()
{
    if (StressSet.YoungsModulus <= 0 || StressSet.PoissonsRatio < 0 || StressSet.PoissonsRatio >= 1)
        return std::nullopt;
    return StressPerUnit * StressSet.YoungsModulus / (1 + StressSet.PoissonsRatio);
}

double WeightedR(const UsedPoints& used)
{
    if (used.X.size() <= 2 || !Varies(used.X) || !Varies(used.Y))
        return 1;
    return WeightedCorrelation(used.X, used.Y, used.W);
}

} // namespace

namespace {

const FitProfileRec* StressRecordOf(int scan)
{
    const auto& profiles = PatternRecs(scan).ScanFits.Profiles;
    const int slot = StressSet.PeakIndex - 1;
    return profiles.Has(slot) && profiles[slot].TwoTheta > 0 ? &profiles[slot] : nullptr;
}

} // namespace

const FitProfileRec* StressPeakOf(int scan)
{
    const FitProfileRec* record = StressRecordOf(scan);
    return record && !StressPeakVanished(scan) ? record : nullptr;
}

bool StressPeakVanished(int scan)
{
    // A parabola's record holds its coefficients where a profile has its width, and always the top of the scan.
    const FitProfileRec* record = StressRecordOf(scan);
    return record && !StressSet.ParabolicFit && !Contributes(*record);
}

int MaxPeakIndex()
{
    return std::clamp(FitCount(), 1, ScanFitSlotCount);
}

bool HasStressFits()
{
    return ScanCount() > 0 && (StressSet.ParabolicFit ? StressPeakOf(1) != nullptr : FitCount() > 0);
}

bool IsUsedScan(int scan, int phiGroup)
{
    const Pattern& pattern = PatternRecs(scan);
    return pattern.StressUse && pattern.Phi == phiGroup;
}

std::vector<int> PhiGroups()
{
    std::vector<int> phis;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        if (std::ranges::find(phis, PatternRecs(scan).Phi) == phis.end())
            phis.push_back(PatternRecs(scan).Phi);
    }
    return phis;
}

bool FixPsiAngles()
{
    constexpr float Upright = 90;
    bool stored = false;
    for (int scan = 1; scan <= ScanCount(); ++scan)
        stored = stored || std::abs(PatternRecs(scan).Psi) > Upright;
    if (!stored)
        return false;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        Pattern& pattern = PatternRecs(scan);
        pattern.Psi += pattern.Psi >= 0 ? -pattern.StartAngle / 2 : pattern.StartAngle / 2;
    }
    return true;
}

void RepairStressSettings()
{
    constexpr int FewestPoints = 5;
    constexpr int MostPoints = 99;
    constexpr int PointsInstead = 21;
    if (StressSet.FitPoints < FewestPoints || StressSet.FitPoints > MostPoints)
        StressSet.FitPoints = PointsInstead;
    if (StressSet.PeakIndex < 1 || StressSet.PeakIndex > MaxPeakIndex())
        StressSet.PeakIndex = 1;
}

D0Reference GetD0(int phiGroup)
{
    if (StressSet.D0 > 0 && StressSet.FixedD0)
        return {-1, StressSet.D0, 0};
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        const FitProfileRec* peak = StressPeakOf(scan);
        if (IsUsedScan(scan, phiGroup) && PatternRecs(scan).Psi == 0 && peak)
            return {scan, DOf(peak->TwoTheta), peak->Esd[EsdTwoTheta] / TanThetaSquared(peak->TwoTheta)};
    }
    return {};
}

double StrainOf(double twoTheta, double d0)
{
    return DOf(twoTheta) / d0 - 1;
}

double StrainVariance(double twoTheta, double variance, const D0Reference& d0)
{
    const double strain = StrainOf(twoTheta, d0.D0);
    return Scalar::Square(1 + strain) * (variance / TanThetaSquared(twoTheta) + d0.T0) * Scalar::Square(Scalar::Radian);
}

QString StrainText(int scan, const D0Reference& d0)
{
    const FitProfileRec* peak = StressPeakOf(scan);
    if (!d0.Valid() || scan == d0.Scan || !peak)
        return "---";
    QString text = Format2Theta(float(100 * StrainOf(peak->TwoTheta, d0.D0)));
    if (FitSetup.HideEsd)
        return text;
    const float variance = peak->Esd[EsdTwoTheta];
    if (variance == 0)
        return text + "(?)";
    return text + "(" + Format2Theta(float(100 * std::sqrt(StrainVariance(peak->TwoTheta, variance, d0)))) + ")";
}

StressRanges GetStressRanges(int phiGroup, const D0Reference& d0)
{
    StressRanges r;
    r.PsiMax = StressSet.PlotMaxPsi;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        if (!IsUsedScan(scan, phiGroup))
            continue;
        if (StressSet.PlotMaxPsi == 0)
            r.PsiMax = std::max(r.PsiMax, double(std::abs(PatternRecs(scan).Psi)));
        if (const FitProfileRec* peak = StressPeakOf(scan); peak && scan != d0.Scan && d0.Valid()) {
            const double strain = StrainOf(peak->TwoTheta, d0.D0);
            r.YMax = std::max(r.YMax, strain);
            r.YMin = std::min(r.YMin, strain);
        }
    }
    if (r.YMax == 0)
        r.YMax = -OtherSide * r.YMin;
    if (r.YMin == 0)
        r.YMin = -OtherSide * r.YMax;
    r.YMax *= RangeMargin;
    r.YMin *= RangeMargin;
    const bool upper = -r.YMin < r.YMax;
    if (StressSet.PlotMaxStrain > 0) {
        const double most = StressSet.PlotMaxStrain / 100.0;
        if (upper) {
            r.YMax = most;
            r.YMin = std::min(r.YMin, -OtherSide * most);
        } else {
            r.YMin = -most;
            r.YMax = std::max(r.YMax, OtherSide * most);
        }
    } else if (upper) {
        r.YMin = std::min(r.YMin, -OtherSide * r.YMax);
    } else {
        r.YMax = std::max(r.YMax, -OtherSide * r.YMin);
    }
    return r;
}

std::vector<StressPoint> StressPoints(int phiGroup, const D0Reference& d0, const StressRanges& ranges)
{
    std::vector<StressPoint> points;
    if (!d0.Valid() || !ranges.Usable())
        return points;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        const Pattern& pattern = PatternRecs(scan);
        if (pattern.Phi != phiGroup || std::abs(pattern.Psi) > ranges.PsiMax || scan == d0.Scan)
            continue;
        // A scan without the peak could only lie at a strain of -1, outside any range.
        const FitProfileRec* peak = StressPeakOf(scan);
        if (!peak || !InFitRange(peak->TwoTheta))
            continue;
        const float twoTheta = peak->TwoTheta;
        const double strain = StrainOf(twoTheta, d0.D0);
        if (strain > ranges.YMax || strain < ranges.YMin)
            continue;
        const float variance = peak->Esd[EsdTwoTheta];
        StressPoint point{scan, SinSquared(pattern.Psi), strain, 1, false};
        if (variance != 0)
            point.Variance = StrainVariance(twoTheta, variance, d0);
        point.Used = IsUsedScan(scan, phiGroup) && point.Variance > 0;
        points.push_back(point);
    }
    return points;
}

StressLine FitStressLine(std::span<const StressPoint> points)
{
    StressLine line;
    const UsedPoints used(points);
    const std::vector<double>& x = used.X;
    const std::vector<double>& y = used.Y;
    const std::vector<double>& w = used.W;
    line.Points = int(x.size());
    std::optional<PolynomialFit> fit;
    const bool withIntercept = StressSet.FitModel == StressModel::WithIntercept && line.Points > 1;
    if (withIntercept)
        fit = FitWeightedPolynomial(x, y, w, 1);
    const bool intercept = fit.has_value();
    if (!fit) {
        const std::array<std::optional<double>, 2> throughOrigin{0.0, std::nullopt};
        fit = FitWeightedPolynomial(x, y, w, 1, throughOrigin);
    }
    if (!fit)
        return line;
    line.Fitted = true;
    line.A = fit->Coefficients[0];
    line.B = fit->Coefficients[1];
    line.SA = std::sqrt(fit->Variance(0, 0));
    line.SB = std::sqrt(fit->Variance(1, 1));
    line.R = WeightedR(used);
    line.WeightedSumSq = fit->WeightedSumSq;
    line.Freedom = fit->Points - fit->FreeTerms;
    if (intercept)
        line.AText = "A=" + Format(line.A, "#0.000%") + " (" + Format(line.SA, "#0.000%") + ")";
    line.BText = "B=" + Format(line.B, "#0.000%") + " (" + Format(line.SB, "#0.000%") + ")";
    line.RText = "R=" + Format(std::abs(line.R), "0.000");
    if (const std::optional<double> perStrain = StressPerStrain()) {
        const double factor = *perStrain; // stress per unit strain
        line.StressValue = GetResText(line.B < 0 ? Str::CompressiveStress : Str::TensileStress) +
                           Format(std::abs(line.B) * factor, "#0.00") + " (" + Format(factor * line.SB, "#0.00") + ")";
        line.StressText = line.StressValue + " " + StressUnitName(StressSet.StressUnit) +
                          " [E=" + FormatNum(StressSet.YoungsModulus, 3) +
                          "x10^3, v=" + FormatNum(StressSet.PoissonsRatio, 3) + "]";
    }
    return line;
}

StressAnalysis AnalyseStress(int phiGroup)
{
    StressAnalysis analysis{phiGroup, GetD0(phiGroup)};
    if (!analysis.D0.Valid())
        return analysis;
    analysis.Ranges = GetStressRanges(phiGroup, analysis.D0);
    analysis.Points = StressPoints(phiGroup, analysis.D0, analysis.Ranges);
    if (analysis.Ranges.Usable())
        analysis.Line = FitStressLine(analysis.Points);
    return analysis;
}

namespace {

/// A scan whose fit failed, or never ran, is missing from the line as if it were excluded. So is one whose profile
/// the fit shrank to nothing: its place is that of no line in the counts. Where no line was fitted, they give no
/// strain, and there is no line to leave them out of.
QStringList ScansWithoutPeak(int phiGroup, bool lineFitted)
{
    QStringList unfitted;
    QStringList vanished;
    for (int scan = 1; scan <= ScanCount(); ++scan)
        if (IsUsedScan(scan, phiGroup) && !StressPeakOf(scan))
            (StressPeakVanished(scan) ? vanished : unfitted) << "[" + PatternRecs(scan).FileName + "]";
    QStringList doubts;
    if (!unfitted.isEmpty())
        doubts << ResTextSub(lineFitted ? Str::TiltsWithoutPeak : Str::NoLineTiltsWithoutPeak, unfitted.join(", "),
                             QString::number(StressSet.PeakIndex));
    if (!vanished.isEmpty())
        doubts << ResTextSub(lineFitted ? Str::TiltPeaksVanished : Str::NoLineTiltPeaksVanished, vanished.join(", "),
                             QString::number(StressSet.PeakIndex));
    return doubts;
}

/// A used scan of the phi direction was measured tilted: without one, all points lie at sin²ψ = 0 and give no slope,
/// also where a largest ψ of the plot is given.
bool HasTiltedScan(int phiGroup)
{
    for (int scan = 1; scan <= ScanCount(); ++scan)
        if (IsUsedScan(scan, phiGroup) && PatternRecs(scan).Psi != 0)
            return true;
    return false;
}

/// A used scan besides the d0 scan has the peak in use: a strain to show, though it may be 0.
bool HasTiltWithPeak(const StressAnalysis& analysis)
{
    for (int scan = 1; scan <= ScanCount(); ++scan)
        if (scan != analysis.D0.Scan && IsUsedScan(scan, analysis.PhiGroup) && StressPeakOf(scan))
            return true;
    return false;
}

/// A tilt within the plot's ψ whose peak lies outside the fit range, which is that of the current pattern's last fit
/// and need not hold the tilts' peaks.
bool OutsideFitRange(int scan, const FitProfileRec& peak, const StressAnalysis& analysis)
{
    return std::abs(PatternRecs(scan).Psi) <= analysis.Ranges.PsiMax && !InFitRange(peak.TwoTheta);
}

QStringList TiltsOutsideFitRange(const StressAnalysis& analysis)
{
    QStringList outside;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        const FitProfileRec* peak = StressPeakOf(scan);
        if (peak && IsUsedScan(scan, analysis.PhiGroup) && scan != analysis.D0.Scan &&
            OutsideFitRange(scan, *peak, analysis))
            outside << "[" + PatternRecs(scan).FileName + "]";
    }
    if (outside.isEmpty())
        return {};
    return {ResTextSub(Str::TiltsOutsideFitRange, outside.join(", "), FormatNum(FitSetup.RangeFrom, 3),
                       FormatNum(FitSetup.RangeTo, 3))};
}

/// The plot's limits choose the points of the line: a tilt beyond a limit that the user set is left out with it, its
/// peak within the fit range or not.
QStringList TiltsBeyondPlot(const StressAnalysis& analysis)
{
    QStringList beyond;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        const FitProfileRec* peak = StressPeakOf(scan);
        if (peak && IsUsedScan(scan, analysis.PhiGroup) && scan != analysis.D0.Scan &&
            !OutsideFitRange(scan, *peak, analysis) &&
            std::ranges::none_of(analysis.Points, [scan](const StressPoint& point) { return point.Scan == scan; }))
            beyond << "[" + PatternRecs(scan).FileName + "]";
    }
    if (beyond.isEmpty())
        return {};
    return {ResTextSub(Str::TiltsBeyondPlot, beyond.join(", "), FormatNum(analysis.Ranges.PsiMax, 1),
                       FormatNum(StressSet.PlotMaxStrain, 3))};
}

} // namespace

QStringList WhyNoStressLine(const StressAnalysis& analysis)
{
    if (analysis.Line.Fitted || !HasStressFits())
        return {};
    QStringList reasons;
    if (!analysis.D0.Valid())
        reasons << ResTextSub(Str::NoD0Scan, QString::number(StressSet.PeakIndex));
    else if (!HasTiltedScan(analysis.PhiGroup))
        reasons << GetResText(Str::NoTiltedScan); // ψ not entered: every scan is taken as measured untilted
    else if (analysis.Ranges.YMax == analysis.Ranges.YMin && HasTiltWithPeak(analysis))
        reasons << ResTextSub(Str::NoStrainInTilts, QString::number(StressSet.PeakIndex));
    else // the tilts that have the peak are all left out of the line, as they would be of one that was drawn
        reasons << TiltsOutsideFitRange(analysis) << TiltsBeyondPlot(analysis);
    return reasons << ScansWithoutPeak(analysis.PhiGroup, false);
}

QStringList StressDoubts(const StressAnalysis& analysis)
{
    if (!analysis.Line.Fitted)
        return WhyNoStressLine(analysis);
    QStringList doubts;
    std::vector<int> scans;
    for (const StressPoint& point : analysis.Points)
        if (point.Used)
            scans.push_back(point.Scan);
    if (analysis.D0.Scan > 0)
        scans.push_back(analysis.D0.Scan);
    std::ranges::sort(scans);
    // The doubts of the scans' fits, each with the scans that it holds for.
    std::vector<std::pair<QString, QStringList>> fitDoubts;
    for (const int scan : scans) {
        const FitProfileRec* peak = StressPeakOf(scan);
        if (!peak)
            continue;
        const Pattern& pattern = PatternRecs(scan);
        const double top = std::max(peak->TopCounts, 0);
        const double net = top - peak->BackCounts;
        if (SignificantSigmas * std::sqrt(top) >= net)
            doubts << ResTextSub(Str::TiltPeakIsNoise, pattern.FileName, FormatNum(peak->TwoTheta, 3),
                                 QString::number(qint64(net)));
        // The place of the peak is then that of a profile that does not follow the scan, or of counts since changed.
        if (const QString& doubt = pattern.ScanFits.Doubt; !doubt.isEmpty()) {
            const auto same = std::ranges::find(fitDoubts, doubt, &std::pair<QString, QStringList>::first);
            (same != fitDoubts.end() ? same->second : fitDoubts.emplace_back(doubt, QStringList()).second)
                << "[" + pattern.FileName + "]";
        }
    }
    for (const auto& [doubt, files] : fitDoubts)
        doubts << files.join(", ") + " " + doubt;
    // The correction moves the peaks of a scan: strains compare scans whose counts took it alike.
    QStringList uncorrected;
    QStringList corrected;
    for (const int scan : scans)
        if (PatternRecs(scan).LPACorrected != StressSet.LPACorrected)
            (StressSet.LPACorrected ? uncorrected : corrected) << "[" + PatternRecs(scan).FileName + "]";
    if (!uncorrected.isEmpty())
        doubts << ResTextSub(Str::TiltsNotLpaCorrected, uncorrected.join(", "));
    if (!corrected.isEmpty())
        doubts << ResTextSub(Str::TiltsLpaCorrected, corrected.join(", "));
    doubts << ScansWithoutPeak(analysis.PhiGroup, true);
    doubts << TiltsOutsideFitRange(analysis);
    // Every strain is measured from d0, whose peak the range holds no more than those of the tilts.
    if (const FitProfileRec* d0 = analysis.D0.Scan > 0 ? StressPeakOf(analysis.D0.Scan) : nullptr;
        d0 && !InFitRange(d0->TwoTheta))
        doubts << ResTextSub(Str::D0OutsideFitRange, PatternRecs(analysis.D0.Scan).FileName,
                             FormatNum(FitSetup.RangeFrom, 3), FormatNum(FitSetup.RangeTo, 3));
    doubts << TiltsBeyondPlot(analysis);
    // The strains compare the d-spacings of the wavelength in use, which cancels out of them only where every scan
    // and d0 were measured at it; a given d0 is a spacing of its own.
    const float reference = analysis.D0.Scan > 0 ? WavelengthOf(analysis.D0.Scan) : Lambda();
    std::vector<std::pair<float, QStringList>> otherWavelengths;
    for (const StressPoint& point : analysis.Points) {
        const float wavelength = WavelengthOf(point.Scan);
        if (!point.Used || std::abs(wavelength - reference) <= WavelengthTolerance * reference)
            continue;
        const auto same = std::ranges::find(otherWavelengths, wavelength, &std::pair<float, QStringList>::first);
        (same != otherWavelengths.end() ? same->second
                                        : otherWavelengths.emplace_back(wavelength, QStringList()).second)
            << "[" + PatternRecs(point.Scan).FileName + "]";
    }
    for (const auto& [wavelength, files] : otherWavelengths)
        doubts << ResTextSub(Str::TiltsOfAnotherWavelength, files.join(", "), FormatNum(wavelength, 5),
                             FormatNum(reference, 5));
    // A parabola through the strongest points of a scan that meets no top among them keeps their centroid.
    // One that has a top, but whose points the end of the scan cuts short, is drawn off the peak's top.
    QStringList withoutTop;
    QStringList cut;
    for (const int scan : scans) {
        const FitProfileRec* peak = StressSet.ParabolicFit ? StressPeakOf(scan) : nullptr;
        if (peak && !ParabolaHasTop(*peak))
            withoutTop << "[" + PatternRecs(scan).FileName + "]";
        else if (peak && ParabolaCutByScanEnd(scan))
            cut << "[" + PatternRecs(scan).FileName + "]";
    }
    if (!withoutTop.isEmpty())
        doubts << ResTextSub(Str::ParabolasWithoutTop, withoutTop.join(", "));
    if (!cut.isEmpty())
        doubts << ResTextSub(Str::ParabolasCutByScanEnd, cut.join(", "), QString::number(StressSet.FitPoints));
    // A strain without an ESD takes the weight 1, beside weights of a million and more for measured ones.
    QStringList withoutEsd;
    for (const StressPoint& point : analysis.Points)
        if (point.Used && StressPeakOf(point.Scan)->Esd[EsdTwoTheta] == 0)
            withoutEsd << "[" + PatternRecs(point.Scan).FileName + "]";
    const bool noneMeasured = withoutEsd.size() == analysis.Line.Points;
    if (!withoutEsd.isEmpty())
        doubts << (noneMeasured ? GetResText(Str::NoTiltEsd) : ResTextSub(Str::TiltsWithoutEsd, withoutEsd.join(", ")));
    // Every strain shares the error of d0, which a d0 scan without one leaves out of all of them.
    if (const FitProfileRec* d0 = analysis.D0.Scan > 0 ? StressPeakOf(analysis.D0.Scan) : nullptr;
        d0 && d0->Esd[EsdTwoTheta] == 0 && !noneMeasured)
        doubts << ResTextSub(Str::D0WithoutEsd, PatternRecs(analysis.D0.Scan).FileName);
    const StressLine& line = analysis.Line;
    // Repeated at one psi, the tilts test their scatter, but not that the strains lie on a line.
    std::vector<double> tilts;
    float psi = 0;
    for (const StressPoint& point : analysis.Points) {
        if (point.Used) {
            tilts.push_back(point.X);
            psi = std::abs(PatternRecs(point.Scan).Psi);
        }
    }
    if (line.Freedom <= 0)
        doubts << ResTextNum(Str::LineMeetsEveryTilt, line.Points);
    else if (!Varies(tilts))
        doubts << ResTextSub(Str::TiltsAtOnePsi, QString::number(line.Points), FormatNum(psi, 3));
    if (line.Freedom > 0 && line.WeightedSumSq > ScatterBound(line.Freedom))
        doubts << ResTextSub(Str::TiltsScatter, FormatNum(std::sqrt(line.WeightedSumSq / line.Freedom), 1));
    // Constants that no material has, as a settings file may hold them, leave the line without a stress.
    if (!StressPerStrain())
        doubts << ResTextSub(Str::NoElasticConstants, FormatNum(StressSet.YoungsModulus, 3),
                             FormatNum(StressSet.PoissonsRatio, 3));
    if (const std::optional<double> perStrain = StressPerStrain()) {
        const double factor = *perStrain; // stress per unit strain
        const double strength = StrengthShare * StressPerUnit * StressSet.YoungsModulus;
        if (IsBeyond(std::abs(analysis.Line.B) * factor, analysis.Line.SB * factor, 0, strength))
            doubts << ResTextSub(Str::StressBeyondStrength,
                                 analysis.Line.StressValue.trimmed() + ' ' + StressUnitName(StressSet.StressUnit));
    }
    return doubts;
}

bool HasStressLine()
{
    const std::vector<int> groups = PhiGroups();
    return std::ranges::any_of(groups, [](int phi) { return AnalyseStress(phi).Line.Fitted; });
}

QString StressUnitName(StressUnitKind unit)
{
    switch (unit) {
    case StressUnitKind::MPa:
        return Str::UnitMPa;
    case StressUnitKind::KgPerMm2:
        return Str::UnitKgPerMm2;
    case StressUnitKind::Ksi:
        break;
    }
    return Str::UnitKsi;
}

QString StressTitleText()
{
    const QString title = StressSet.Title.trimmed();
    return title.isEmpty() ? GetResText(Str::StressTitle) : title;
}

QString StressResultText(const StressAnalysis& analysis, ResultLine kind, bool severalPhis)
{
    QString text = analysis.Line.StressText.trimmed();
    if (text.isEmpty())
        return text;
    const bool full = kind == ResultLine::Full;
    if (full && severalPhis)
        text = GetResText(Str::PhiIs) + QString::number(analysis.PhiGroup).rightJustified(3) + ": " + text;
    text = "* " + text + ", " + analysis.Line.RText;
    if (StressSet.ParabolicFit)
        text += ", " + GetResText(Str::ParabolicFit) + " = " + QString::number(StressSet.FitPoints);
    else
        text += ", " + GetResText(Str::ProfileFit) + " = " +
                GetResText(FitSetup.NewShape == ProfileShape::PearsonVII ? Str::PearsonVII : Str::PseudoVoigt);
    if (StressSet.D0 > 0 && StressSet.FixedD0)
        text += ", d0 = " + FormatNum(StressSet.D0, 5);
    if (full)
        text += ", " + analysis.Line.AText + ", " + analysis.Line.BText;
    return text;
}

} // namespace kelo
