#include "engine/quant/calibration.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/overlays.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "numlib/maths/doubt.h"
#include "numlib/maths/weightedfit.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <span>

namespace kelo {
namespace {

int Measure()
{
    return int(QuantSetup.PeakMeasure);
}

double Intensity(int mixture, int phase)
{
    return QuantSamples.at(mixture).Meas.at(Measure()).at(phase - 1);
}

double IntensityVariance(int mixture, int phase)
{
    return QuantSamples.at(mixture).MeasVar.at(Measure()).at(phase - 1);
}

double Weight(int mixture, int phase)
{
    return QuantSamples.at(mixture).WtFrac.at(phase - 1);
}

bool Used(int mixture, int phase)
{
    return QuantSamples.at(mixture).Use.at(phase - 1);
}

/// A later mixture that is the sample's own measurement again: the same file name, in whatever folder and case.
bool IsSampleAgain(int mixture)
{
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
        w.push_back(1 / Usable(point.Variance));
    }
    const std::vector<std::optional<double>> fixed{throughOrigin ? std::optional(0.0) : std::nullopt};
    return FitWeightedPolynomial(x, y, w, degree, fixed);
}

double Coefficient(const PolynomialFit& fit, int i)
{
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
    result.Freedom = fit.Points - fit.FreeTerms;
    result.VariancesKnown = std::ranges::all_of(variances, [](double v) { return v > 0; });
    double signal = 0;
    for (const CalibPoint& point : result.Points)
        signal += point.Y * point.Y / Usable(point.Variance);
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
    coef = {};

    bool sampleTaken = false;
    for (int j = 0; j <= LastMixture(); ++j) {
        const double x = Weight(j, p);
        const double y = Intensity(j, p);
        if (!Used(j, p) || y <= 0 || x <= 0)
            continue;
        result.LargestX = std::max(result.LargestX, x);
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
    if (y0 > 0 && Weight(0, p) == 0 && coef.B != 0) {
        const auto [x0, variance] = InvertExternalCurve(p, y0);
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
    return y * y * (vx / (ix * ix) + vs / (is * is));
}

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
        if (wx > 0 && sampleTaken && is > 0 && IsSampleAgain(r))
            is = 0;
        if (ws <= 0 || is <= 0 || wx <= 0)
            continue;
        sampleTaken = sampleTaken || r == 0;
        const double y = ws * ix / is;
        result.LargestY = std::max(result.LargestY, y);
        variances.push_back(RatioVariance(y, ix, IntensityVariance(r, p), is, IntensityVariance(r, s)));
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
    cal.IntR = result.Points.size() < 3 || !varies ? 1.0F : float(std::abs(WeightedCorrelation(x, y, w)));
    QuantSetup.ResultSource = QuantSource::Internal;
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
        if (b != 0 && y0 != a) {
            const double x0 = (y0 - a) / b;
            result.LargestY = std::max(result.LargestY, y0);
            result.LargestX = std::max(result.LargestX, x0);
            const double v0 = Usable(RatioVariance(y0, ix, IntensityVariance(0, p), is, IntensityVariance(0, s)));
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
    const int k = x != 0 ? x : s;
    bool sampleTaken = false;
    for (int i = 0; i <= LastMixture(); ++i) {
        if (sampleTaken && IsSampleAgain(i))
            continue;
        const double is = Intensity(i, s);
        const double vs = IntensityVariance(i, s);
        const double ix = x != 0 ? Intensity(i, x) : 1;
        const double vx = x != 0 ? IntensityVariance(i, x) : 0;
        const double added = Weight(i, s);
        if (!Used(i, k) || is <= 0)
            continue;
        result.LargestX = std::max(result.LargestX, added);
        if (vs <= 0 || ix <= 0)
            continue;
        const double y = is / ix;
        result.LargestY = std::max(result.LargestY, y);
        result.Points.push_back({i, added, y, RatioVariance(y, ix, vx, is, vs)});
        sampleTaken = sampleTaken || i == 0;
    }
    PhaseCalRec& cal = QuantSetup.PhaseCal.at(s);
    CalCoefRec& coef = QuantSetup.CalCoef.at(k - 1);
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

// ---- What a calibration says against itself

constexpr double Unbounded = std::numeric_limits<double>::infinity();

/// The share of what the mixtures plot that they may miss their curve by beyond their counts: the scatter of a sound
/// calibration, of mixtures weighed, mixed and measured alike, is a few per cent; a tenth and more is a curve that does
/// not describe them, as an external standard's through mixtures of unlike absorption, and weights a tenth off.
constexpr double MostCalibrationScatter = 0.1;

double Esd(double variance)
{
    return variance > 0 ? std::sqrt(variance) : 0;
}

QString PhaseName(int p)
{
    return RefOverlay.Has(p) ? RefOverlay[p].Name.trimmed() : QString::number(p);
}

/// An intensity beyond the vertex of the external standard's parabola, above its top or below its bottom, which no
/// weight gives: the inversion reads it off the straight line A + B x, another curve, even just beyond. An intensity
/// that the parabola reaches only at a weight below 0 is not one: the line shares the parabola's slope at 0, and the
/// weight read off it is judged with the others.
bool BeyondVertex(const ExtCoefRec& c, double y)
{
    return c.C != 0 && double(c.B) * c.B - 4.0 * c.C * (c.A - y) <= 0;
}

/// How a slope reads: in whole counts, as the external standard's coefficients, or with three decimals, as the ratios'.
enum class SlopeUnit { Counts, Ratio };

/// A slope that falls beyond its ESDs: more of the phase would give less of what is plotted.
void JudgeSlope(QStringList& doubts, int p, double slope, double variance, SlopeUnit unit)
{
    if (!IsBeyond(slope, Esd(variance), 0, Unbounded))
        return;
    const auto text = [unit](double value) {
        return unit == SlopeUnit::Counts ? Format(value, "#0") : FormatNum(value, 3);
    };
    doubts << ResTextSub(Str::CalibrationFalls, PhaseName(p), text(slope) + AddParen(text(Esd(variance))));
}

/// The largest weight of the phase among the calibration mixtures that its curve was fitted through.
double RichestMixture(const PhaseCalibration& result)
{
    double richest = 0;
    for (const CalibPoint& point : result.Points)
        if (point.Mixture > 0)
            richest = std::max(richest, point.X);
    return richest;
}

/// A weight read off a calibration that no sample can hold or, on a curve that has mixtures, one beyond the richest of
/// them: the curve is extended past every point that tests it, and nothing says it runs on as it was fitted.
void JudgeWeight(QStringList& doubts, int p, const PhaseCalRec& cal, const PhaseCalibration* result = nullptr)
{
    const QString weight = FormatPercent(cal.CalWt) + AddParen(FormatPercent(float(Esd(cal.CalWtVar))));
    if (IsBeyond(cal.CalWt, Esd(cal.CalWtVar), 0, 1)) {
        doubts << ResTextSub(Str::CalibratedOutside, PhaseName(p), weight);
        return;
    }
    const double richest = result ? RichestMixture(*result) : 0;
    if (richest > 0 && IsBeyond(cal.CalWt, Esd(cal.CalWtVar), -Unbounded, richest))
        doubts << ResTextSub(Str::BeyondMixtures, PhaseName(p), weight, FormatPercent(float(richest)));
}

/// A curve that meets each of its mixtures, which nothing then tests, or mixtures that miss it by more than
/// MostCalibrationScatter of what they plot beyond what their counts explain, and beyond the chance of one in a
/// thousand: weights read off it are as far off, and their ESDs, of the counts alone, too small.
void JudgeScatter(QStringList& doubts, int p, const PhaseCalibration& result)
{
    if (!result.Fitted)
        return;
    if (result.Freedom <= 0)
        doubts << ResTextSub(Str::CalibrationMeetsEvery, PhaseName(p), QString::number(result.Points.size()));
    else if (result.VariancesKnown && result.WeightedSumSq > ScatterBound(result.Freedom) &&
             result.Scatter > MostCalibrationScatter)
        doubts << ResTextSub(Str::MixturesScatter, PhaseName(p), Format(100 * result.Scatter, "#0") + u'%');
}

void ExternalDoubts(QStringList& doubts, int p, const PhaseCalibration& result)
{
    const ExtCoefRec& c = QuantSetup.ExtCoef.at(p - 1);
    if (!result.HasCurve)
        return;
    // A parabola falls over the whole range of its points when it falls at both ends; its slope at the far end has
    // no variance of its own, as the coefficients' covariance is not kept.
    const double farX = std::ranges::max(result.Points, {}, &CalibPoint::X).X;
    if (c.C == 0 || c.B + 2 * c.C * farX < 0)
        JudgeSlope(doubts, p, c.B, c.VarB, SlopeUnit::Counts);
    JudgeScatter(doubts, p, result);
    const double y0 = Intensity(0, p);
    if (y0 <= 0 || Weight(0, p) != 0)
        return;
    if (BeyondVertex(c, y0))
        doubts << ResTextSub(Str::BeyondCurve, PhaseName(p));
    JudgeWeight(doubts, p, QuantSetup.PhaseCal.at(p), &result);
}

/// Phases calibrated with mixtures that hold the weights and intensities of other phases at their places, as after
/// overlays came in another order than the mixtures' own: each such phase, and the standard that every line reads
/// the mixtures' ratios to.
void JudgeMixturePhases(QStringList& doubts, int s, const std::vector<PhaseCalibration>& result)
{
    const auto ofMixtures = [](const PhaseCalibration& phase) {
        return std::ranges::any_of(phase.Points, [](const CalibPoint& point) { return point.Mixture > 0; });
    };
    const bool standardRead = s > 0 && std::ranges::any_of(result, ofMixtures);
    for (int p = 1; p <= int(result.size()); ++p) {
        const QString stored = MixturePhases.at(p - 1).trimmed();
        if ((ofMixtures(result[std::size_t(p - 1)]) || (p == s && standardRead)) && !stored.isEmpty() &&
            stored.compare(PhaseName(p), Qt::CaseInsensitive) != 0)
            doubts << ResTextSub(Str::MixturesOfAnotherPhase, PhaseName(p), stored);
    }
}

/// Typed weights of a mixture's phases that sum beyond the whole by more than their rounding can: no mixture holds
/// them, and each curve through it is off by as much. Weights as a certificate gives them, to a tenth or a hundredth of
/// a per cent, are each up to half of that off, and make up to 0.8 % more than the whole over 16 phases.
constexpr double MostMixtureWeight = 1.01;

/// The calibration mixtures whose weights no mixture holds, among those that a curve was fitted through.
void JudgeMixtureWeights(QStringList& doubts, const std::vector<PhaseCalibration>& result)
{
    std::set<int> fitted;
    for (const PhaseCalibration& phase : result)
        for (const CalibPoint& point : phase.Points)
            if (point.Mixture > 0)
                fitted.insert(point.Mixture);
    for (const int r : fitted) {
        double sum = 0;
        for (int p = 1; p <= QuantPhaseCount(); ++p)
            sum += Weight(r, p);
        if (sum > MostMixtureWeight)
            doubts << ResTextSub(Str::MixtureOverWhole, FilePart(QuantSamples.at(r).PatternFile).trimmed(),
                                 FormatPercent(float(sum)) + u'%');
    }
}

/// Steps, or times counted per step, that differ by less than this share are one: a step worked out from a file's
/// angles differs by less, and intensities so much apart are well within what a calibration resolves.
constexpr double SameMeasuringShare = 0.01;

bool MeasuringDiffers(double a, double b)
{
    return std::abs(a - b) > SameMeasuringShare * std::max(a, b);
}

/// What a pattern's intensities, sums of counts over the points, grow with for a given content: the seconds counted
/// per step and the points per degree. A pattern whose file gave no counting time is read as counted 1 s per step, and
/// so is its time here: summed in bins of k steps, such a pattern has counted k s at a step k times as long, and its
/// intensities are those that it had.
double IntensityScale(const QuantSampleRec& mixture)
{
    return (mixture.StepSeconds > 0 ? double(mixture.StepSeconds) : 1.0) / double(mixture.StepSize);
}

/// External standard: a sample read off curves through mixtures measured at another step, or counted for another
/// time per step, whose intensities are not comparable with the sample's: an area grows as the step gets finer and as
/// each step is counted longer, and the weights read off the curves are off by as much. A finer step counted as much
/// shorter per step gives the intensities of the coarser one, and is not said. The internal standard and standard
/// addition take ratios of two intensities of one pattern, in which the step and the time cancel.
void JudgeMeasuring(QStringList& doubts, const std::vector<PhaseCalibration>& result)
{
    const QuantSampleRec& sample = QuantSamples.front();
    if (sample.StepSize <= 0)
        return;
    std::set<int> mixtures;
    for (int p = 1; p <= int(result.size()); ++p) {
        const PhaseCalibration& phase = result[std::size_t(p - 1)];
        if (phase.HasCurve && Weight(0, p) == 0 && Intensity(0, p) > 0)
            for (const CalibPoint& point : phase.Points)
                if (point.Mixture > 0)
                    mixtures.insert(point.Mixture);
    }
    constexpr int StepDecimals = 4;
    constexpr int TimeDecimals = 2;
    // Where one mixture differs, the distinct steps and times of all whose are known.
    QStringList steps;
    QStringList times;
    bool otherStep = false;
    bool otherTime = false;
    for (const int r : mixtures) {
        const QuantSampleRec& mixture = QuantSamples.at(r);
        if (mixture.StepSize <= 0)
            continue;
        const bool timed = sample.StepSeconds > 0 && mixture.StepSeconds > 0;
        const bool scaled = MeasuringDiffers(IntensityScale(mixture), IntensityScale(sample));
        otherStep = otherStep || (scaled && MeasuringDiffers(mixture.StepSize, sample.StepSize));
        otherTime = otherTime || (scaled && timed && MeasuringDiffers(mixture.StepSeconds, sample.StepSeconds));
        if (const QString text = FormatNum(mixture.StepSize, StepDecimals); !steps.contains(text))
            steps << text;
        if (const QString text = FormatNum(mixture.StepSeconds, TimeDecimals); timed && !times.contains(text))
            times << text;
    }
    if (otherStep)
        doubts << ResTextSub(Str::MixturesOfAnotherStep, steps.join(", "), FormatNum(sample.StepSize, StepDecimals));
    if (otherTime)
        doubts << ResTextSub(Str::MixturesCountedOtherwise, times.join(", "),
                             FormatNum(sample.StepSeconds, TimeDecimals));
}

/// The phases whose weights are read off the curves of `method`, each with the phases whose intensities in the
/// mixtures its curve was fitted to: the phase itself, and the standard whose intensity it is taken against.
std::vector<std::pair<int, std::set<int>>> ReadPhases(QuantSource method, const std::vector<PhaseCalibration>& result)
{
    const int s = MethodStandard(method);
    std::vector<std::pair<int, std::set<int>>> read;
    for (int p = 1; p <= int(result.size()); ++p) {
        const PhaseCalibration& phase = result[std::size_t(p - 1)];
        const bool sampleRead = method == QuantSource::Spiking || (p != s && Weight(0, p) == 0 && Intensity(0, p) > 0);
        if (!phase.HasCurve || !sampleRead)
            continue;
        std::set<int> measured{p};
        if (s > 0)
            measured.insert(s);
        read.emplace_back(p, measured);
    }
    return read;
}

/// The share of a phase's reference intensity in lines that a pattern measured at `wavelength` over `from` to `to`
/// degrees reaches.
double ReachedShare(const OverlayRec& phase, double wavelength, double from, double to)
{
    constexpr double Whole = 180;
    const double all = LinesInReach(phase, wavelength, 0, Whole);
    return all > 0 ? LinesInReach(phase, wavelength, from, to) / all : 0;
}

/// A sample read off curves through mixtures measured at another wavelength, or over a range that reaches other lines
/// of the phases measured: an intensity is the sum over the phase's fitted lines, which another wavelength gives other
/// angles, absorption and polarisation, and which another range takes or leaves. Each method is judged, as the ratios
/// of the internal standard and of standard addition are of lines of other angles too. Ranges that reach the same
/// lines, or lines that differ by less than SameMeasuringShare of the phase's reference intensity, are one.
void JudgeLinesMeasured(QStringList& doubts, QuantSource method, const std::vector<PhaseCalibration>& result)
{
    const QuantSampleRec& sample = QuantSamples.front();
    if (sample.Wavelength <= 0 || sample.EndAngle <= sample.StartAngle)
        return;
    constexpr int WavelengthDecimals = 5;
    constexpr int AngleDecimals = 2;
    const auto range = [](const QuantSampleRec& m) {
        return FormatNum(m.StartAngle, AngleDecimals) + u'-' + FormatNum(m.EndAngle, AngleDecimals);
    };
    QStringList wavelengths;
    QStringList ranges;
    QStringList phases;
    bool otherWavelength = false;
    for (const auto& [p, measured] : ReadPhases(method, result)) {
        for (const CalibPoint& point : result[std::size_t(p - 1)].Points) {
            const QuantSampleRec& mixture = QuantSamples.at(point.Mixture);
            if (point.Mixture == 0 || mixture.Wavelength <= 0 || mixture.EndAngle <= mixture.StartAngle)
                continue;
            if (MeasuringDiffers(mixture.Wavelength, sample.Wavelength)) {
                otherWavelength = true;
                if (const QString text = FormatNum(mixture.Wavelength, WavelengthDecimals); !wavelengths.contains(text))
                    wavelengths << text;
                continue;
            }
            for (const int m : measured) {
                const OverlayRec& phase = RefOverlay[m];
                const double inMixture = ReachedShare(phase, mixture.Wavelength, mixture.StartAngle, mixture.EndAngle);
                const double inSample = ReachedShare(phase, sample.Wavelength, sample.StartAngle, sample.EndAngle);
                if (std::abs(inMixture - inSample) <= SameMeasuringShare)
                    continue;
                if (!ranges.contains(range(mixture)))
                    ranges << range(mixture);
                if (!phases.contains(phase.Name.trimmed()))
                    phases << phase.Name.trimmed();
            }
        }
    }
    if (otherWavelength)
        doubts << ResTextSub(Str::MixturesOfAnotherWavelength, wavelengths.join(", "),
                             FormatNum(sample.Wavelength, WavelengthDecimals));
    if (!ranges.isEmpty())
        doubts << ResTextSub(Str::MixturesOfAnotherRange, ranges.join(", "), range(sample), phases.join(", "));
}

/// Lines of a phase whose profiles hold a share of its reference intensity that differs from the mixtures' by more than
/// this part of it: a sound calibration's mixtures scatter by a few per cent of what they plot
/// (MostCalibrationScatter), and sums over lines that hold 5 % more or less of the phase move its weight by more than
/// that.
constexpr double MostLineShareDifference = 0.05;

/// A sample whose intensities sum the profiles of other lines than those of the mixtures that its weights are read off:
/// a phase of which the sample holds little keeps profiles only where its peaks stand, and its sum lacks what its weak
/// lines hold in the mixtures. Named with the shares of the phase's reference intensity that the sample's profiles and
/// the mixtures' hold. A sample within the mixtures' own spread of shares is not doubted: the curve through them bears
/// that spread as its scatter, which is judged with it; measured mixtures of one phase spread by 90 % to 99 %, as
/// their weak lines are fitted or not. Mixtures of a file written before, whose shares are not known, are not judged.
void JudgeLinesFitted(QStringList& doubts, QuantSource method, const std::vector<PhaseCalibration>& result)
{
    const QuantSampleRec& sample = QuantSamples.front();
    const auto share = [](const QuantSampleRec& mixture, int phase) {
        return double(mixture.LineShare.at(Measure()).at(phase - 1));
    };
    const auto percent = [](double value) { return Format(100 * value, "#0") + u'%'; };
    std::set<int> judged;
    for (const auto& [p, measured] : ReadPhases(method, result)) {
        for (const int m : measured) {
            const double inSample = share(sample, m);
            if (inSample <= 0 || judged.contains(m))
                continue;
            QStringList mixtures;
            double least = std::numeric_limits<double>::max();
            double most = 0;
            for (const CalibPoint& point : result[std::size_t(p - 1)].Points) {
                const double inMixture = share(QuantSamples.at(point.Mixture), m);
                if (point.Mixture == 0 || inMixture <= 0)
                    continue;
                least = std::min(least, inMixture);
                most = std::max(most, inMixture);
                if (!mixtures.contains(percent(inMixture)))
                    mixtures << percent(inMixture);
            }
            if (mixtures.isEmpty() ||
                (inSample >= (1 - MostLineShareDifference) * least && inSample <= (1 + MostLineShareDifference) * most))
                continue;
            judged.insert(m);
            doubts << ResTextSub(Str::ProfilesOfOtherLines, RefOverlay[m].Name.trimmed(), percent(inSample),
                                 mixtures.join(", "));
        }
    }
}

/// A sample whose weights are to be read off the internal standard's lines, and which gives them no ratio to read: the
/// standard's weight in it is not given, or the standard has no intensity there. Every weight is then none.
void JudgeSampleStandard(QStringList& doubts, int s, const std::vector<PhaseCalibration>& result)
{
    bool wanted = false;
    for (int p = 1; p <= int(result.size()); ++p)
        wanted = wanted || (p != s && result[std::size_t(p - 1)].HasCurve && Weight(0, p) == 0 && Intensity(0, p) > 0);
    if (!wanted)
        return;
    if (Weight(0, s) <= 0)
        doubts << ResTextSub(Str::StandardWeightUnknown, PhaseName(s));
    else if (Intensity(0, s) <= 0)
        doubts << ResTextSub(Str::StandardUnmeasured, PhaseName(s));
}

/// A curve whose sample has no intensity of the phase to read its weight off, for want of a fit of profiles that the
/// phase has in the sample, as those of an analysis read on another pattern: its weight is none, not 0.
void JudgeSampleFitted(QStringList& doubts, int p, const PhaseCalibration& result)
{
    if (result.HasCurve && Weight(0, p) == 0 && Intensity(0, p) <= 0 && RefitCanMeasure(p))
        doubts << ResTextSub(Str::SampleUnfitted, PhaseName(p));
}

/// Whether the internal standard's calibration of p read the sample's weight off its line now.
bool InternalEstimated(int p, int s)
{
    return Weight(0, p) == 0 && Weight(0, s) > 0 && Intensity(0, s) > 0 && Intensity(0, p) > 0 &&
           QuantSetup.PhaseCal.at(p).IntSlope != 0;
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
            const int k = reference != 0 ? reference : standard;
            phases[k - 1] = CalibrateSpiking(standard, reference);
        }
        break;
    case QuantSource::Rir:
        break;
    }
    return phases;
}

QStringList CalibrationDoubts(QuantSource method, const std::vector<PhaseCalibration>& result)
{
    QStringList doubts;
    const int s = MethodStandard(method);
    JudgeMixturePhases(doubts, s, result);
    // Standard addition weighs what was added to a mixture, not the mixture.
    if (method != QuantSource::Spiking)
        JudgeMixtureWeights(doubts, result);
    if (method == QuantSource::External)
        JudgeMeasuring(doubts, result);
    JudgeLinesMeasured(doubts, method, result);
    JudgeLinesFitted(doubts, method, result);
    for (int p = 1; p <= int(result.size()); ++p) {
        const PhaseCalibration& phase = result[std::size_t(p - 1)];
        if (phase.Points.empty() || (p == s && method != QuantSource::Spiking))
            continue;
        switch (method) {
        case QuantSource::External:
            // Mixtures that all hold the phase at one weight, as one mixture measured again and again, fix no line
            // with a constant term: the sample's weight is then none, not the 0 that it keeps.
            if (!phase.HasCurve && Weight(0, p) == 0) {
                doubts << ResTextSub(Str::NoCalibrationCurve, PhaseName(p), QString::number(phase.Points.size()));
                break;
            }
            ExternalDoubts(doubts, p, phase);
            JudgeSampleFitted(doubts, p, phase);
            break;
        case QuantSource::Internal: {
            JudgeSampleFitted(doubts, p, phase);
            const PhaseCalRec& cal = QuantSetup.PhaseCal.at(p);
            JudgeSlope(doubts, p, cal.IntSlope, cal.IntSlopeVar, SlopeUnit::Ratio);
            JudgeScatter(doubts, p, phase);
            if (InternalEstimated(p, s))
                JudgeWeight(doubts, p, cal, &phase);
            break;
        }
        case QuantSource::Spiking: {
            // One line, that of the reference phase p (or of the phase added itself); its result is the content of
            // the phase added. Without a line its 0 is no content.
            if (!phase.HasCurve) {
                doubts << ResTextSub(Str::NoAdditionLine, PhaseName(s), QString::number(phase.Points.size()));
                break;
            }
            const CalCoefRec& coef = QuantSetup.CalCoef.at(p - 1);
            JudgeSlope(doubts, s, coef.B, coef.VarB, SlopeUnit::Ratio);
            JudgeScatter(doubts, s, phase);
            if (coef.B != 0)
                JudgeWeight(doubts, s, QuantSetup.PhaseCal.at(s));
            break;
        }
        case QuantSource::Rir:
            break;
        }
    }
    if (method == QuantSource::Internal && s > 0)
        JudgeSampleStandard(doubts, s, result);
    return doubts;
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
    const double vy = IntensityVariance(0, phase) + c.VarA;
    double x = 0;
    double variance = 0;
    if (c.C != 0) {
        const double t = 4 * c.C * (a - y);
        const double d = b * b - t;
        if (d > 0) {
            const double r = std::sqrt(d);
            const double x1 = (r - b) / c.C / 2;
            const double x2 = -(r + b) / c.C / 2;
            const double cc = double(c.C) * c.C;
            if (x1 > 0) {
                x = x1;
                variance = std::pow(-(t / r + 2 * (r - b)) / (4 * cc), 2) * c.VarC +
                           std::pow((b / r - 1) / (2 * c.C), 2) * c.VarB + vy / (r * r);
            }
            if (x2 > 0 && x2 < x) {
                x = x2;
                variance = std::pow((t / r + 2 * (r + b)) / (4 * cc), 2) * c.VarC +
                           std::pow(-(b / r + 1) / (2 * c.C), 2) * c.VarB + vy / (r * r);
            }
        }
    }
    if (x == 0) {
        x = (y - a) / b;
        variance = vy / (b * b) + x * x * c.VarB / (b * b);
    }
    return {x, variance};
}

} // namespace kelo
