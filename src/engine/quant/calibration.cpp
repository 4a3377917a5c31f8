/*
 * Turns the intensities of mixtures into curves and reads the sample, which is mixture 0, off
 * them; a weight of 0 marks one still to be found. Calibrate chooses the method and runs its
 * routine, which gathers points, fits them through FitPoints and keeps the figures for testing the
 * curve through KeepScatter. Points and scatter come back in the PhaseCalibration, while
 * coefficients and the sample's weight are written to the shared QuantSetup, so a caller needs
 * both. ExternalCurve and InvertExternalCurve read those stored coefficients and so depend on an
 * external calibration having run first.
 */
#include "engine/quant/calibration.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/overlays.h"
#include "engine/quant/mixturefigures.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "numlib/maths/doubt.h"
#include "numlib/maths/weightedfit.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>
#include <optional>
#include <set>
#include <span>

namespace kelo {
namespace {

using mixtures::Intensity;
using mixtures::IntensityVariance;
using mixtures::Used;
using mixtures::Weight;

/// A later mixture that is the sample's own measurement again: the same file name, in whatever folder and case.
bool IsSampleAgain(int mixture)
{
    // Mixture 0 is the sample itself and is never its own repeat.
    return mixture > 0 && FilePart(QuantSamples.at(mixture).PatternFile)
                                  .compare(FilePart(QuantSamples.front().PatternFile), Qt::CaseInsensitive) == 0;
}

/// A variance of 0 would give a point infinite weight: it counts as 1.
double Usable(double variance)
{
    return variance > 0 ? variance : 1;
}

/// The weighted straight line or parabola through the points; c0 fixed at 0 through the origin.
std::optional<PolynomialFit> FitPoints(const std::vector<CalibPoint>& points, int degree, bool throughOrigin)
{
    std::vector<double> x, y, w;
    for (const CalibPoint& point : points) {
        x.push_back(point.X);
        y.push_back(point.Y);
        // Each point weighs by the inverse of its variance, so a ratio known to 0.01 counts four
        // times as much as one known to 0.02.
        w.push_back(1 / Usable(point.Variance));
    }
    // The list has one entry, for c0: a value holds the term there, and nullopt leaves it free.
    const std::vector<std::optional<double>> fixed{throughOrigin ? std::optional(0.0) : std::nullopt};
    return FitWeightedPolynomial(x, y, w, degree, fixed);
}

double Coefficient(const PolynomialFit& fit, int i)
{
    // Terms above the fitted degree read as 0, so a straight line stores C = 0, which is how
    // InvertExternalCurve tells it from a parabola.
    return i < int(fit.Coefficients.size()) ? fit.Coefficients[i] : 0;
}

double CoefficientVariance(const PolynomialFit& fit, int i)
{
    return i < int(fit.Coefficients.size()) ? fit.Variance(i, i) : 0;
}

/// What the fit leaves to test the curve by. `variances` are the points' own, before a variance of 0 counts as 1.
void KeepScatter(PhaseCalibration& result, const PolynomialFit& fit, std::span<const double> variances)
{
    result.Fitted = true;
    result.WeightedSumSq = fit.WeightedSumSq;
    // Two points leave a line with a constant term no freedom, and a line through the origin one.
    result.Freedom = fit.Points - fit.FreeTerms;
    result.VariancesKnown = std::ranges::all_of(variances, [](double v) { return v > 0; });
    double signal = 0;
    for (const CalibPoint& point : result.Points)
        signal += point.Y * point.Y / Usable(point.Variance);
    // Counting errors alone give a weighted sum of about the freedom, so only the excess is
    // scatter. A sum of 12 with freedom 3 and a signal of 900 gives sqrt(9 / 900) = 0.1; a sum
    // below the freedom gives 0.
    result.Scatter =
        signal > 0 ? std::sqrt(std::max(fit.WeightedSumSq - std::max(result.Freedom, 0), 0.0) / signal) : 0;
}

std::vector<double> Variances(const std::vector<CalibPoint>& points)
{
    std::vector<double> variances;
    for (const CalibPoint& point : points)
        variances.push_back(point.Variance);
    return variances;
}

// ---- External standard: the intensity against the weight fraction

PhaseCalibration CalibrateExternal(int p)
{
    PhaseCalibration result;
    PhaseCalRec& cal = QuantSetup.PhaseCal.at(p);
    ExtCoefRec& coef = QuantSetup.ExtCoef.at(p - 1);
    cal.CalWt = 0;
    // Cleared before any early return, so that a phase without points or without a fit keeps no
    // coefficients of an earlier run.
    coef = {};

    bool sampleTaken = false;
    for (int j = 0; j <= LastMixture(); ++j) {
        const double x = Weight(j, p);
        const double y = Intensity(j, p);
        // A sample whose weight is to be found has x = 0 and drops out here; it is read off the
        // curve further down instead.
        if (!Used(j, p) || y <= 0 || x <= 0)
            continue;
        result.LargestX = std::max(result.LargestX, x);
        // A repeat is left out only once the sample itself has given a point; otherwise the same
        // measurement would count twice in the fit. Where the sample gave none, the repeat stands
        // as an ordinary mixture.
        if (sampleTaken && IsSampleAgain(j))
            continue;
        sampleTaken = sampleTaken || j == 0;
        result.LargestY = std::max(result.LargestY, y);
        result.Points.push_back({j, x, y, IntensityVariance(j, p)});
    }
    const int count = int(result.Points.size());
    if (count == 0)
        return result;

    // With a constant term and a single point, the line through the origin and that point.
    bool throughOrigin = QuantSetup.ExtZero || count == 1;
    int degree = QuantSetup.ExtParabolic ? 2 : 1;
    const int freeTerms = [&] { return degree + (throughOrigin ? 0 : 1); }();
    // Lowers the degree until the points can fix every term. A parabola with a constant has three
    // terms, so two points get a straight line; a single point already goes through the origin and
    // gets degree 1.
    if (freeTerms > count)
        degree = throughOrigin ? count : count - 1;
    const std::optional<PolynomialFit> fit = FitPoints(result.Points, degree, throughOrigin);
    if (!fit)
        return result;
    KeepScatter(result, *fit, Variances(result.Points));
    coef = {.A = float(Coefficient(*fit, 0)),
            .B = float(Coefficient(*fit, 1)),
            .C = float(Coefficient(*fit, 2)),
            .VarA = float(CoefficientVariance(*fit, 0)),
            .VarB = float(CoefficientVariance(*fit, 1)),
            .VarC = float(CoefficientVariance(*fit, 2))};
    QuantSetup.ResultSource = QuantSource::External;
    result.HasCurve = coef.B != 0;

    const double y0 = Intensity(0, p);
    // The inversion divides by B when it falls back on the straight line, hence the test for 0. It
    // reads the coefficients from QuantSetup, so they must be stored before this.
    if (y0 > 0 && Weight(0, p) == 0 && coef.B != 0) {
        const auto [x0, variance] = InvertExternalCurve(p, y0);
        // The largest values take in the sample's own place on the curve, which can lie beyond the
        // mixtures.
        result.LargestY = std::max(result.LargestY, y0);
        result.LargestX = std::max(result.LargestX, x0);
        cal.CalWt = float(x0);
        cal.CalWtVar = float(variance);
    }
    return result;
}

// ---- Internal standard: w(s) I(x) / I(s) against w(x)

double RatioVariance(double y, double ix, double vx, double is, double vs)
{
    // The relative variances of the two intensities add up, and the weight of the standard counts
    // as exact. For y = 2, intensities 200 and 100 and a variance of 100 each, this is 4 * (0.0025
    // + 0.01) = 0.05. The sum is symmetric, so it serves the ratio either way up.
    return y * y * (vx / (ix * ix) + vs / (is * is));
}

// The caller leaves out p == s. Points need the weights of both phases and the intensities of
// both; the curve is a line, with a constant term only when IntLine is set.
PhaseCalibration CalibrateInternal(int p, int s)
{
    PhaseCalibration result;
    PhaseCalRec& cal = QuantSetup.PhaseCal.at(p);
    bool sampleTaken = false;
    std::vector<double> variances; // of the points' ratios, before a variance of 0 counts as 1
    for (int r = 0; r <= LastMixture(); ++r) {
        const double ix = Intensity(r, p);
        if (!Used(r, p) || ix <= 0)
            continue;
        const double wx = Weight(r, p);
        const double ws = Weight(r, s);
        double is = Intensity(r, s);
        result.LargestX = std::max(result.LargestX, wx);
        // Setting the standard's intensity to 0 makes the next test drop the repeated sample.
        if (wx > 0 && sampleTaken && is > 0 && IsSampleAgain(r))
            is = 0;
        if (ws <= 0 || is <= 0 || wx <= 0)
            continue;
        sampleTaken = sampleTaken || r == 0;
        const double y = ws * ix / is;
        result.LargestY = std::max(result.LargestY, y);
        variances.push_back(RatioVariance(y, ix, IntensityVariance(r, p), is, IntensityVariance(r, s)));
        // The point holds the variance already made usable, so that weights can divide by it; the
        // raw one stays in `variances`, from which KeepScatter tells whether all are known.
        result.Points.push_back({r, wx, y, Usable(variances.back())});
    }
    CalCoefRec& coef = QuantSetup.CalCoef.at(p - 1);
    if (result.Points.empty()) {
        cal.CalWt = cal.IntSlope = 0;
        if (QuantSetup.IntLine)
            coef.A = 0;
        return result;
    }

    std::optional<PolynomialFit> fit;
    // A constant term needs two points. Where there are fewer, or where this fit fails, the line
    // through the origin takes its place, with a constant of 0.
    if (QuantSetup.IntLine && result.Points.size() >= 2)
        fit = FitPoints(result.Points, 1, false);
    if (!fit)
        fit = FitPoints(result.Points, 1, true);
    if (!fit)
        return result;
    KeepScatter(result, *fit, variances);
    const double a = Coefficient(*fit, 0);
    const double b = Coefficient(*fit, 1);
    const double varA = CoefficientVariance(*fit, 0);
    const double varB = CoefficientVariance(*fit, 1);
    cal.IntSlope = float(b);
    cal.IntSlopeVar = float(varB);
    if (QuantSetup.IntLine) {
        coef.A = float(a);
        coef.VarA = float(varA);
    }
    std::vector<double> x, y, w;
    for (const CalibPoint& point : result.Points) {
        x.push_back(point.X);
        y.push_back(point.Y);
        w.push_back(1 / point.Variance);
    }
    const bool varies = std::ranges::any_of(x, [&](double value) { return value != x.front(); });
    // Fewer than three points, or points all at one weight, give no meaningful correlation, and it
    // is set to 1.
    cal.IntR = result.Points.size() < 3 || !varies ? 1.0F : float(std::abs(WeightedCorrelation(x, y, w)));
    QuantSetup.ResultSource = QuantSource::Internal;
    // Only a rising line counts as a curve here, whereas the external standard accepts any slope
    // but 0.
    result.HasCurve = b > 0;

    // The sample, when its weight of the phase is to be found.
    const double ws = Weight(0, s);
    const double is = Intensity(0, s);
    const double ix = Intensity(0, p);
    // A weight to be found that this sample's intensities cannot give is none: the weight of the sample before would
    // stand as this one's.
    if (Weight(0, p) == 0)
        cal.CalWt = cal.CalWtVar = 0;
    if (Weight(0, p) == 0 && ws > 0 && is > 0 && ix > 0) {
        const double y0 = ws * ix / is;
        // Both tests guard divisions: b in the weight, and y0 - a in its relative variance.
        if (b != 0 && y0 != a) {
            const double x0 = (y0 - a) / b;
            result.LargestY = std::max(result.LargestY, y0);
            result.LargestX = std::max(result.LargestX, x0);
            const double v0 = Usable(RatioVariance(y0, ix, IntensityVariance(0, p), is, IntensityVariance(0, s)));
            // Relative variance of (y0 - a) / b. With y0 = 0.5, a = 0.1 and b = 2 the weight is
            // 0.2; if v0 + varA is 0.0016 and varB 0.04, q is 0.01 + 0.01 and the weight's
            // variance 0.04 * 0.02 = 0.0008.
            const double q = (v0 + varA) / ((y0 - a) * (y0 - a)) + varB / (b * b);
            cal.CalWt = float(x0);
            cal.CalWtVar = float(x0 * x0 * q);
        }
    }
    return result;
}

// ---- Standard addition: I(s) / I(x) against the fraction of s added

PhaseCalibration CalibrateSpiking(int s, int x)
{
    PhaseCalibration result;
    // Use flags and line coefficients belong to the reference phase, or to the added phase when x
    // is 0; the content found always goes to the added phase s.
    const int k = x != 0 ? x : s;
    bool sampleTaken = false;
    for (int i = 0; i <= LastMixture(); ++i) {
        if (sampleTaken && IsSampleAgain(i))
            continue;
        const double is = Intensity(i, s);
        const double vs = IntensityVariance(i, s);
        // Without a reference the divisor is 1 with no variance, so y is the plain intensity of
        // the added phase.
        const double ix = x != 0 ? Intensity(i, x) : 1;
        const double vx = x != 0 ? IntensityVariance(i, x) : 0;
        const double added = Weight(i, s);
        if (!Used(i, k) || is <= 0)
            continue;
        result.LargestX = std::max(result.LargestX, added);
        // A mixture with nothing added stays in, as a point at x = 0. One without a variance for s
        // is dropped rather than counted as 1, which keeps every point's variance above 0 for the
        // weights below.
        if (vs <= 0 || ix <= 0)
            continue;
        const double y = is / ix;
        result.LargestY = std::max(result.LargestY, y);
        result.Points.push_back({i, added, y, RatioVariance(y, ix, vx, is, vs)});
        sampleTaken = sampleTaken || i == 0;
    }
    PhaseCalRec& cal = QuantSetup.PhaseCal.at(s);
    CalCoefRec& coef = QuantSetup.CalCoef.at(k - 1);
    // Reset first, so that a line that cannot be fitted leaves 0 and not an earlier result.
    cal.CalWt = cal.CalWtVar = 0;
    coef.A = coef.B = 0;
    if (result.Points.size() >= 2) {
        if (const std::optional<PolynomialFit> fit = FitPoints(result.Points, 1, false)) {
            KeepScatter(result, *fit, Variances(result.Points));
            coef.A = float(Coefficient(*fit, 0));
            coef.B = float(Coefficient(*fit, 1));
            coef.VarA = float(CoefficientVariance(*fit, 0));
            coef.VarB = float(CoefficientVariance(*fit, 1));
            std::vector<double> xs, ys, ws;
            for (const CalibPoint& point : result.Points) {
                xs.push_back(point.X);
                ys.push_back(point.Y);
                ws.push_back(1 / point.Variance);
            }
            if (std::ranges::any_of(ys, [&](double value) { return value != ys.front(); }))
                coef.R = float(std::abs(WeightedCorrelation(xs, ys, ws)));
            if (coef.B != 0) {
                // The line A + B x reaches zero at x = -A / B, and the content already there is
                // that distance: A = 0.3 and B = 1.5 give 0.2.
                const double c = double(coef.A) / coef.B;
                cal.CalWt = float(c);
                cal.CalWtVar =
                    coef.A == 0
                        ? 0
                        : float(c * c *
                                (coef.VarA / (double(coef.A) * coef.A) + coef.VarB / (double(coef.B) * coef.B)));
            }
            result.HasCurve = true;
        }
    }
    if (result.LargestX > 0 || result.LargestY > 0)
        QuantSetup.ResultSource = QuantSource::Spiking;
    return result;
}

} // namespace

int StandardPhase()
{
    int standard = 0;
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        standard = RefOverlay[p].IntStd ? p : standard;
    return standard;
}

int MethodStandard(QuantSource method)
{
    return method == QuantSource::External ? 0 : StandardPhase();
}

int FirstCalibratedPhase(QuantSource method)
{
    // With the external standard MethodStandard is 0, which no phase number equals, so phase 1 is
    // taken. The result is 0 when there is no phase but the standard.
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        if (p != MethodStandard(method))
            return p;
    return 0;
}

int RecordPhase(QuantSource method, int phase)
{
    return method == QuantSource::Spiking && phase == 0 ? MethodStandard(method) : phase;
}

bool CalibrationHasOutput(QuantSource method, int phase, const std::vector<PhaseCalibration>& result)
{
    if (method != QuantSource::Spiking)
        return std::ranges::any_of(result, &PhaseCalibration::HasCurve);
    const int s = MethodStandard(method);
    // Looks at the intensities and not at the fit, so a single measured mixture is enough even
    // without a line. With no phase marked as added the loop does not run.
    for (int r = 0; s > 0 && r <= LastMixture(); ++r)
        if (Intensity(r, s) > 0 && IntensityVariance(r, s) > 0 && (phase == 0 || Intensity(r, phase) > 0))
            return true;
    return false;
}

std::vector<PhaseCalibration> Calibrate(QuantSource method, int reference)
{
    const int n = QuantPhaseCount();
    std::vector<PhaseCalibration> phases(n);
    const int standard = StandardPhase();
    switch (method) {
    case QuantSource::External:
        for (int p = 1; p <= n; ++p)
            phases[p - 1] = CalibrateExternal(p);
        break;
    case QuantSource::Internal:
        for (int p = 1; standard > 0 && p <= n; ++p)
            if (p != standard)
                phases[p - 1] = CalibrateInternal(p, standard);
        break;
    case QuantSource::Spiking:
        if (standard > 0) {
            // The one line is filed under the reference phase, or under the added phase without
            // one; `reference` must be 0 or a valid phase number, as it becomes an index.
            const int k = reference != 0 ? reference : standard;
            phases[k - 1] = CalibrateSpiking(standard, reference);
        }
        break;
    case QuantSource::Rir:
        break;
    }
    return phases;
}

QString WtPercentText(double fraction)
{
    return FormatNum(100 * fraction, 3);
}

QString WtFracText(double fraction)
{
    return fraction == 0 ? QStringLiteral("?") : FormatPercent(float(fraction));
}

QString CoefficientText(const QString& name, double value, double variance, bool known)
{
    if (!known)
        return name + "=?";
    // A value of exactly 0, such as a constant held at the origin, is shown without an ESD.
    if (value == 0)
        return name + "=0";
    return name + u'=' + Format(value, "#0") + AddParen(Format(std::sqrt(std::max(variance, 0.0)), "#0"));
}

double ExternalCurve(int phase, double x)
{
    const ExtCoefRec& c = QuantSetup.ExtCoef.at(phase - 1);
    return c.A + c.B * x + c.C * x * x;
}

std::pair<double, double> InvertExternalCurve(int phase, double y)
{
    const ExtCoefRec& c = QuantSetup.ExtCoef.at(phase - 1);
    const double a = c.A;
    const double b = c.B;
    // The variance is that of mixture 0, so y is expected to be the sample's intensity.
    const double vy = IntensityVariance(0, phase) + c.VarA;
    double x = 0;
    double variance = 0;
    if (c.C != 0) {
        const double t = 4 * c.C * (a - y);
        const double d = b * b - t;
        // Without a positive discriminant the parabola does not cross y, or only touches it, and x
        // stays 0 for the straight line below.
        if (d > 0) {
            const double r = std::sqrt(d);
            // r is the slope of the parabola at x1, and -r that at x2, which is why vy is divided
            // by r * r in both variances.
            const double x1 = (r - b) / c.C / 2;
            const double x2 = -(r + b) / c.C / 2;
            const double cc = double(c.C) * c.C;
            if (x1 > 0) {
                x = x1;
                variance = std::pow(-(t / r + 2 * (r - b)) / (4 * cc), 2) * c.VarC +
                           std::pow((b / r - 1) / (2 * c.C), 2) * c.VarB + vy / (r * r);
            }
            // The smaller positive root wins. For A = 0, B = 1000, C = -500 and y = 375, r is 500
            // and the roots are 0.5 and 1.5, so 0.5 stands. If x1 is not positive, x is still 0
            // and x2 cannot replace it.
            if (x2 > 0 && x2 < x) {
                x = x2;
                variance = std::pow((t / r + 2 * (r + b)) / (4 * cc), 2) * c.VarC +
                           std::pow(-(b / r + 1) / (2 * c.C), 2) * c.VarB + vy / (r * r);
            }
        }
    }
    // Reached with C = 0 or with no root taken. It needs B other than 0, which CalibrateExternal
    // checks before calling, and it gives a negative weight where y lies below A on a rising line.
    if (x == 0) {
        x = (y - a) / b;
        variance = vy / (b * b) + x * x * c.VarB / (b * b);
    }
    return {x, variance};
}

} // namespace kelo
