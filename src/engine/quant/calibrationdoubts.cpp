// What a calibration says against itself: its slopes, scatter and weights, and mixtures whose phases, weights,
// wavelength, range or lines differ from the sample's.

#include "engine/core/quantities/formats.h"
#include "engine/model/overlays.h"
#include "engine/quant/calibration.h"
#include "engine/quant/mixturefigures.h"
#include "engine/quant/phaseprofiles.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "numlib/maths/doubt.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>
#include <limits>
#include <set>

namespace kelo {
namespace {

using mixtures::Intensity;
using mixtures::Measure;
using mixtures::Weight;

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

} // namespace kelo
