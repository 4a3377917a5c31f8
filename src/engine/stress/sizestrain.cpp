#include "engine/stress/sizestrain.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fittexts.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/stress/strings.h"
#include "numlib/maths/doubt.h"
#include "numlib/maths/scalar.h"
#include "numlib/maths/weightedfit.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {
namespace {

constexpr double SignificantSigmas = 3;
constexpr double StrainPerSlope = 0.25;
// A profile at least this share of the highest counts as a strong line: on LaB6, where the default instrument width
// leaves out all eight lines, the three profiles left are 4 % of the highest and less.
constexpr double StrongShare = 0.2;

double ProfileBreadth(const FitProfileRec& profile)
{
    if (FitSetup.SizeBasis == SizeBasis::IntegralBreadth && profile.NetHeight() > 1)
        return IntegralBreadth(profile);
    return SkewedPeakValue(SkewedValue::Width, profile);
}

struct Sums {
    std::vector<double> X;
    std::vector<double> Y;
    std::vector<double> W;
};

/// The least squares of the chosen model, with its fall-backs: a line through the origin, then a horizontal one.
void FitLine(SizeStrainFit& fit, const Sums& sums)
{
    fit.Intercept = fit.Slope = fit.InterceptEsd = fit.SlopeEsd = fit.FitEsd = 0;
    fit.Correlation = 1;
    fit.Fitted = int(sums.X.size());
    fit.Terms = 0;
    const auto [xLow, xHigh] = std::ranges::minmax(sums.X.empty() ? std::vector<double>{0} : sums.X);
    const auto [yLow, yHigh] = std::ranges::minmax(sums.Y.empty() ? std::vector<double>{0} : sums.Y);
    if (fit.Fitted > 2 && xLow != xHigh)
        fit.Correlation = yLow != yHigh ? WeightedCorrelation(sums.X, sums.Y, sums.W) : 0;

    const SizeStrainMode mode = FitSetup.SizeFitMode;
    if (mode == SizeStrainMode::SizeAndStrain && fit.Fitted > 1) {
        if (const auto line = FitWeightedPolynomial(sums.X, sums.Y, sums.W, 1)) {
            fit.Intercept = line->Coefficients[0];
            fit.Slope = line->Coefficients[1];
            fit.InterceptEsd = std::sqrt(line->Variance(0, 0));
            fit.SlopeEsd = std::sqrt(line->Variance(1, 1));
            fit.Terms = 2;
            return;
        }
    }
    if (mode == SizeStrainMode::StrainOnly) {
        const std::array<std::optional<double>, 2> throughOrigin{0.0, std::nullopt};
        if (const auto line = FitWeightedPolynomial(sums.X, sums.Y, sums.W, 1, throughOrigin)) {
            fit.Slope = line->Coefficients[1];
            fit.SlopeEsd = std::sqrt(line->Variance(1, 1));
            fit.Terms = 1;
            return;
        }
    }
    if (const auto level = FitWeightedPolynomial(sums.X, sums.Y, sums.W, 0)) {
        fit.Intercept = level->Coefficients[0];
        fit.InterceptEsd = std::sqrt(level->Variance(0, 0));
        fit.Terms = 1;
    }
}

/// One cycle: the used points far from the line, in unweighted residuals, are used no more.
bool RejectOutliers(SizeStrainFit& fit)
{
    int used = 0;
    double squares = 0;
    for (const SizePoint& point : fit.Points) {
        if (point.Used) {
            ++used;
            squares += Scalar::Square(fit.Intercept + fit.Slope * point.X - point.Y);
        }
    }
    if (used < 2)
        return false;
    fit.FitEsd = std::sqrt(squares / (used - 1));
    const double limit = CalibSet.OutlierFactor * fit.FitEsd;
    bool rejected = false;
    SizePoint* worst = nullptr;
    double worstResidual = 0;
    double finest = 0; // the least standard deviation of a point, a floor under the spread of the others
    for (SizePoint& point : fit.Points) {
        if (!point.Used)
            continue;
        if (point.Variance > 0)
            finest = finest == 0 ? std::sqrt(point.Variance) : std::min(finest, std::sqrt(point.Variance));
        const double residual = std::abs(fit.Intercept + fit.Slope * point.X - point.Y);
        if (residual > limit) {
            point.Used = false;
            rejected = true;
        }
        if (residual > worstResidual) {
            worstResidual = residual;
            worst = &point;
        }
    }
    // Several far points widen the spread by which they are judged, until none lies beyond it. The farthest is then
    // judged by the spread of the others, while enough remain to fit a line; on a line that the points follow to
    // their rounding, no spread is below the error of the best of them.
    if (!rejected && worst && used > 3) {
        const double others = std::sqrt(std::max(squares - Scalar::Square(worstResidual), 0.0) / (used - 2));
        if (worstResidual > CalibSet.OutlierFactor * std::max(others, finest)) {
            worst->Used = false;
            rejected = true;
        }
    }
    return rejected;
}

void SetRanges(SizeStrainFit& fit)
{
    fit.XMax = 0;
    fit.XMin = 4;
    fit.YMax = 0;
    fit.YMin = 1;
    for (const SizePoint& point : fit.Points) {
        fit.XMin = std::min(fit.XMin, point.X);
        fit.XMax = std::max(fit.XMax, point.X);
        fit.YMin = std::min(fit.YMin, point.Y);
        fit.YMax = std::max(fit.YMax, point.Y);
    }
    if (fit.XMax == 0)
        return;
    fit.YMax = std::max(fit.YMax, 0.001);
    if (FitSetup.ZeroXY)
        fit.XMin = fit.YMin = 0;
    fit.XMin *= 0.85;
    fit.XMax *= 1.06;
    fit.YMin *= 0.9;
    fit.YMax *= 1.06;
}

QString SizeValueText(const SizeStrainFit& fit)
{
    const bool nanometres = Prefs.SizeUnit != LengthUnit::Angstrom;
    const QString mask = nanometres ? DecimalMask(1) : "#0";
    const double size = fit.Size();
    // An error below the last digit shown is shown as one of it, in either unit: "(0)" or "(0.0)" would say that the
    // size is known exactly.
    const double least = nanometres ? 0.1 : 1;
    double error = fit.SizeEsd();
    if (size > 0 && error < least)
        error = least;
    return Format(size, mask) + (error != 0 ? " (" + Format(error, mask) + ")" : QString());
}

void SetTexts(SizeStrainFit& fit)
{
    fit.SizeText = SizeUnitCaption(true) + " = " + SizeValueText(fit);
    const double strain = StrainPerSlope * fit.Slope;
    // An error below the last decimal shown is shown as one of it, as the size's is.
    constexpr double LeastStrainError = 0.0001; // percent
    const double error = 100 * StrainPerSlope * fit.SlopeEsd;
    fit.StrainText = GetResText(Str::StrainPercent) + " = " + FormatNum(100 * strain, 3) +
                     (error != 0 ? AddParen(FormatNum(std::max(error, LeastStrainError), 4)) : QString());
    fit.EsdText = GetResText(Str::EsdOfFit) + FormatNum(fit.FitEsd, 5);
    fit.CorrelationText = GetResText(Str::CorrelationIs) + FormatNum(fit.Correlation, 3);
    fit.PhaseText =
        fit.FitPhase != 0 ? RefOverlayCaption(RefOverlay[fit.FitPhase], false) : GetResText(Str::AllUnrejectedPeaks);
}

double NetHeight(const SizePoint& point)
{
    return FitProfile[point.Profile].NetHeight();
}

/// Every strong line of the fit is left out, as no broader than the instrument or rejected.
QString StrongLinesWarning(const SizeStrainFit& fit)
{
    const auto strongest = std::ranges::max_element(fit.Points, {}, NetHeight);
    if (strongest == fit.Points.end())
        return {};
    const double strong = StrongShare * NetHeight(*strongest);
    if (std::ranges::any_of(fit.Points, [strong](const SizePoint& p) { return p.Used && NetHeight(p) >= strong; }))
        return {};
    const float twoTheta = ZeroShiftedAngle(FitProfile[strongest->Profile]);
    return ResTextSub(Str::StrongLinesLeftOut, Format(InstrumentFWHM(twoTheta, 0), "#0.000"));
}

/// Points of the fit at no line of the phase, or with the profiles of no phase, at no line of any overlay shown.
QString ForeignLinesWarning(const SizeStrainFit& fit)
{
    std::vector<int> phases;
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay)
        if (fit.FitPhase == 0 ? RefOverlay[overlay].IsShown() : overlay == fit.FitPhase)
            phases.push_back(overlay);
    if (phases.empty())
        return {};
    const std::vector<LineRec> lines = LinesOfOverlays(phases);
    const auto atLine = [&lines](const SizePoint& point) {
        const double twoTheta = ZeroShiftedAngle(FitProfile[point.Profile]);
        return std::ranges::any_of(lines, [twoTheta](const LineRec& line) {
            return std::abs(line.TwoTheta - twoTheta) <= CalibSet.ErrorWindow;
        });
    };
    const auto used = std::ranges::count_if(fit.Points, &SizePoint::Used);
    const auto foreign = std::ranges::count_if(fit.Points, [&](const SizePoint& p) { return p.Used && !atLine(p); });
    if (foreign == 0)
        return {};
    const QString phase = fit.FitPhase != 0 ? '[' + RefOverlayCaption(RefOverlay[fit.FitPhase], false) + ']'
                                            : GetResText(Str::TheOverlaysShown);
    return ResTextSub(Str::PointsAtNoLine, QString::number(foreign) + '/' + QString::number(used), phase);
}

/// A line whose intercept lies below 0 beyond its ESDs: a size below 0, which no crystal has. Such a line comes from an
/// instrument's width that is too large at low angles, or from profiles that are not of one phase. A slope below 0 is
/// not doubted: a constant instrument's width, where the instrument's falls with the angle, gives strains of -0.005 to
/// -0.18 % on a quarter of the open patterns' fits, whose sizes are sound.
QString NegativeSizeWarning(const SizeStrainFit& fit)
{
    if (!IsBeyond(fit.Intercept, fit.InterceptEsd, 0, std::numeric_limits<double>::infinity()))
        return {};
    return ResTextSub(Str::NegativeSize, FormatNum(fit.Intercept, 6) + AddParen(FormatNum(fit.InterceptEsd, 6)),
                      SizeValueText(fit));
}

/// A line whose intercept lies within its ESDs of 0: the widths leave no broadening by size, and the size that the
/// Scherrer relation gives of it, below 0 or as large as the intercept is small, stands for crystals too large to
/// broaden the lines.
QString SizeNotMeasuredWarning(const SizeStrainFit& fit)
{
    constexpr double Infinite = std::numeric_limits<double>::infinity();
    const bool below = fit.Intercept < 0;
    if (fit.Intercept == 0 || IsBeyond(fit.Intercept, fit.InterceptEsd, below ? 0 : -Infinite, below ? Infinite : 0))
        return {};
    return ResTextSub(below ? Str::SizeNotMeasured : Str::SizeWithinEsds,
                      FormatNum(fit.Intercept, 6) + AddParen(FormatNum(fit.InterceptEsd, 6)), SizeValueText(fit));
}

/// Points of the fit at angles where the instrument's curve gives no width: the rule's 0 leaves their whole widths to
/// the sample.
QString NoInstrumentWidthWarning(const SizeStrainFit& fit)
{
    QStringList angles;
    for (const SizePoint& point : fit.Points) {
        const float twoTheta = ZeroShiftedAngle(FitProfile[point.Profile]);
        if (point.Used && CurveGivesNoWidth(twoTheta))
            angles << Format(twoTheta, "#0.00");
    }
    if (angles.isEmpty())
        return {};
    return ResTextSub(Str::NoInstrumentWidth, QString::number(angles.size()), angles.join(", "));
}

/// Nothing to fit among the points: none both broader than the instrument and with an ESD of its width. The panels
/// then read a size and a strain of 0, which no line gave.
QString NoLineWarning(const SizeStrainFit& fit)
{
    return fit.HasLine() ? QString() : GetResText(Str::NoSizeLineFitted);
}

/// A line of size and strain from one point, or from points at one angle, which give it no slope: the fall-back of a
/// level line gives a size, and a strain of 0 that no line fitted.
QString OneLineWarning(const SizeStrainFit& fit)
{
    if (FitSetup.SizeFitMode != SizeStrainMode::SizeAndStrain || fit.Terms != 1)
        return {};
    if (fit.Fitted == 1)
        return GetResText(Str::OneLineFit);
    const auto used = std::ranges::find_if(fit.Points, [](const SizePoint& p) { return p.Used && p.Variance > 0; });
    const double twoTheta = used == fit.Points.end() ? 0 : ZeroShiftedAngle(FitProfile[used->Profile]);
    return ResTextSub(Str::LinesAtOneAngle, QString::number(fit.Fitted), Format(twoTheta, "#0.000"));
}

/// A line through no more points than it has terms passes through them: its ESD of fit of 0 and correlation of 1 are
/// those of a perfect fit, and no point is left to check it or to be rejected. The ESDs of its size and strain are
/// those of the widths alone.
QString NoPointToSpareWarning(const SizeStrainFit& fit)
{
    // One line alone for size and strain is said so on its own, with its ESD of fit.
    const bool oneLine = FitSetup.SizeFitMode == SizeStrainMode::SizeAndStrain && fit.Fitted == 1;
    if (!fit.HasLine() || fit.Fitted != fit.Terms || oneLine)
        return {};
    return ResTextSub(Str::NoPointToSpare, QString::number(fit.Fitted), QString::number(fit.Terms));
}

/// An instrument's curve of the other measure of width than the profiles': an integral breadth is 1.06 to 1.57 times
/// the FWHM of the same line, so that the instrument's share of each line is taken too large or too small.
QString CurveMeasureWarning()
{
    if (FwhmCurveIndex == 0 || !InstrumentProfiles.Has(FwhmCurveIndex))
        return {}; // the constant width typed stands for the measure in use
    const InstrumentProfile& curve = InstrumentProfiles[FwhmCurveIndex];
    const bool breadths = FitSetup.SizeBasis == SizeBasis::IntegralBreadth;
    if (curve.IsBreadth == breadths)
        return {};
    return ResTextSub(curve.IsBreadth ? Str::BreadthCurveForWidths : Str::WidthCurveForBreadths,
                      curve.ProfileName.trimmed());
}

} // namespace

double SizeStrainFit::Size() const
{
    if (Intercept == 0)
        return 0;
    const double size = Prefs.ScherrerK * Lambda() / Intercept;
    return Prefs.SizeUnit == LengthUnit::Angstrom ? size : size / 10;
}

double SizeStrainFit::SizeEsd() const
{
    return Intercept == 0 ? 0 : Size() * InterceptEsd / Intercept;
}

bool IsUsablePeak(int profile, int fitPhase)
{
    const FitProfileRec& p = FitProfile[profile];
    return SignificantSigmas * std::sqrt(double(p.TopCounts)) + p.BackCounts < p.TopCounts && p.Phase == fitPhase;
}

int SizeFitPhase()
{
    const bool assigned =
        std::ranges::any_of(FitProfile, [](const FitProfileRec& p) { return p.Phase == OverlayIndex; });
    return OverlayCount() > 0 && OverlayIndex > 0 && assigned ? OverlayIndex : 0;
}

SizePoint SizePointOf(int profile)
{
    const FitProfileRec& p = FitProfile[profile];
    const double twoTheta = ZeroShiftedAngle(p);
    const double instrument = InstrumentFWHM(float(twoTheta), 0);
    const double observed = ProfileBreadth(p);
    const double exponent = FitSetup.FwhmExponent;
    double sample = 0;
    double variance = 0;
    if (observed > instrument) {
        const double s = std::pow(observed, exponent) - std::pow(instrument, exponent);
        sample = std::pow(s, 1 / exponent);
        const double slope = std::pow(s, 1 / exponent - 1) * std::pow(observed, exponent - 1);
        variance = BreadthVariance(p, observed) * slope * slope;
    }
    const double theta = Scalar::Theta(twoTheta);
    SizePoint point{profile, std::sin(theta), sample * std::cos(theta) * Scalar::Radian, 0, true};
    if (sample != 0)
        point.Variance = Scalar::Square(std::cos(theta) * Scalar::Radian) * variance;
    return point;
}

SizeStrainFit FitSizeStrain()
{
    SizeStrainFit fit;
    fit.FitPhase = SizeFitPhase();
    for (int profile = 1; profile <= FitCount(); ++profile) {
        if (!IsUsablePeak(profile, fit.FitPhase))
            continue;
        SizePoint point = SizePointOf(profile);
        // The curve in use, measured on these very peaks, left this one out: its width has no known instrument share,
        // and what lay above the curve would pass for broadening.
        point.Used = !IsWidthCurveOutlier(FitProfile[profile].TwoTheta);
        fit.Points.push_back(point);
    }
    SetRanges(fit);
    if (!fit.HasPoints())
        return fit; // the texts stay empty: there is no result
    bool rejecting = true;
    for (;;) {
        Sums sums;
        for (SizePoint& point : fit.Points) {
            if (point.Y == 0)
                point.Used = false;
            if (point.Variance > 0 && point.Used) {
                sums.X.push_back(point.X);
                sums.Y.push_back(point.Y);
                sums.W.push_back(1 / point.Variance);
            }
        }
        FitLine(fit, sums);
        if (!fit.HasLine())
            break;
        if (fit.Fitted > 2 && rejecting) {
            rejecting = RejectOutliers(fit);
            if (rejecting)
                continue;
        }
        break;
    }
    SetTexts(fit);
    for (const QString& warning : {NoLineWarning(fit), OneLineWarning(fit), NoPointToSpareWarning(fit),
                                   NegativeSizeWarning(fit), SizeNotMeasuredWarning(fit), ForeignLinesWarning(fit),
                                   StrongLinesWarning(fit), NoInstrumentWidthWarning(fit), CurveMeasureWarning()})
        fit.Warning += (fit.Warning.isEmpty() || warning.isEmpty() ? "" : " ") + warning;
    return fit;
}

QString SizeSummaryText(const SizeStrainFit& fit)
{
    if (fit.SizeText.isEmpty())
        return {}; // no result
    const QStringList modes = SizeFitModeNames();
    const QStringList panels{fit.SizeText, fit.StrainText, fit.EsdText, fit.CorrelationText};
    return "* " + modes.value(int(FitSetup.SizeFitMode)) + ": " + panels.join(", ");
}

QString SizeGraphTitle(const QString& title)
{
    return title.trimmed().isEmpty() ? GetResText(Str::SizeStrainTitle) : title.trimmed();
}

QStringList SizeFitModeNames()
{
    return {Str::FitSizeOnly, Str::FitStrainOnly, Str::FitSizeAndStrain};
}

} // namespace kelo
