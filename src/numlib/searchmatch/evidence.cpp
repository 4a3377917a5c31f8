/*
 * Turns measured counts, or a bare list of peaks, into the evidence that a search works from.
 * Counts first lose their background, which takes two rounds because noise, background reach and
 * peak width depend on one another. K-alpha-2 is then stripped in place, and widths, peaks and
 * ceiling are all worked out from what remains and from the variance that the stripping has
 * raised, so that step has to come before them. A peak list skips all this and gets a ceiling
 * built up from its own peaks.
 */
#include "numlib/searchmatch/evidence.h"

#include "numlib/searchmatch/baseline.h"
#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/statistics.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

constexpr int FewestPoints = 16;

constexpr double StrippingError = 0.06; // of what is taken away
constexpr double BackgroundReach = 12;  // peak widths
constexpr double LeastReach = 1.5;      // degrees, at the wavelength of copper
constexpr double MostReach = 4;         // degrees
constexpr double HiddenInNoise = 3.5;   // standard deviations
constexpr double MajorThreshold = 4;

double DetectionThreshold(Abundance sought)
{
    return sought == Abundance::Trace ? MajorThreshold - 0.5 : MajorThreshold;
}

Curve WithoutBackground(const Curve& counts, std::span<const double> variance, double reach)
{
    const std::vector<double> background = Background(counts.Values, variance, static_cast<int>(reach / counts.Step));
    Curve net = counts;
    std::ranges::transform(net.Values, background, net.Values.begin(), std::minus{});
    return net;
}

double Alpha1Angle(double alpha2Angle, const Pattern& pattern)
{
    // The spacing that gives the longer wavelength this angle gives the shorter one a lower angle,
    // so a parent lies below its satellite.
    return BraggAngle(BraggSpacing(alpha2Angle, pattern.Wavelength2), pattern.Wavelength);
}

// Rachinger, J. Sci. Instrum. 25 (1948) 254.
Curve Alpha1Of(Curve net, const Pattern& pattern)
{
    // The loop overwrites `net`, and the unresolved branch reads ahead of it, so that branch needs
    // the untouched counts.
    const Curve measured = net;
    for (int i = 0; i < net.Count(); ++i) {
        // The floor of one step keeps the angle above zero, where Bragg's law has no finite
        // spacing.
        const double parent = Alpha1Angle(std::max(net.Angle(i), net.Step), pattern);
        // Where the parent is hardly a step away, it has not been stripped yet itself.
        const bool isStripped = net.Angle(i) - parent > 2 * net.Step;
        if (isStripped) {
            // Going upwards, the points around the parent are already free of K-alpha-2, so only
            // its K-alpha-1 part is scaled.
            net.Values[i] -= Alpha2Share * net.At(parent);
        } else {
            // An unresolved doublet has its centroid above K-alpha-1 by 0.5 / 1.5, a third of the
            // separation. Reading that much farther up and keeping 1 / 1.5 of the height puts the
            // peak back in place.
            const double third = (net.Angle(i) - parent) * Alpha2Share / (1 + Alpha2Share);
            net.Values[i] = measured.At(net.Angle(i) + third) / (1 + Alpha2Share);
        }
    }
    return net;
}

// Stripping what is not there digs holes beside the peaks.
bool DigsHoles(const Curve& stripped, const Curve& net, std::span<const double> variance)
{
    const std::vector<double> level = MovingMean(stripped.Values, 1);
    double holes = 0;
    double peaks = 0;
    for (int i = 0; i < net.Count(); ++i) {
        // Only what passes three standard deviations counts, on either side: with a deviation of
        // 10, a level of -50 adds 20 to the holes.
        const double noise = 3 * std::sqrt(variance[i]);
        holes += std::max(-level[i] - noise, 0.0);
        peaks += std::max(net.Values[i] - noise, 0.0);
    }
    return holes > 0.03 * peaks;
}

// Changes both `net` and `variance`, or neither.
void StripAlpha2(Curve& net, std::vector<double>& variance, const Pattern& pattern, Resolution widths)
{
    Curve stripped = Alpha1Of(net, pattern);
    if (DigsHoles(stripped, net, variance))
        return;
    const double pointsPerPeak = widths.LowAngleWidth / net.Step;
    for (int i = 0; i < net.Count(); ++i) {
        const double removed = net.Values[i] - stripped.Values[i];
        // The error has one sign across a peak, so it adds up linearly there, not as independent
        // noise does. With 10 points per peak and 100 removed, each point gains 10 * 6² = 360; ten
        // of them sum to 3600, the square of 10 * 6.
        variance[i] += pointsPerPeak * Square(StrippingError * removed);
    }
    net = std::move(stripped);
}

Curve CeilingOf(const Curve& net, std::span<const double> variance, Resolution widths)
{
    const int reach = static_cast<int>(widths.LowAngleWidth / net.Step / 3);
    Curve ceiling{net.Start, net.Step, MovingMean(net.Values, reach)};
    for (int i = 0; i < net.Count(); ++i) {
        const double points = widths.At(net.Angle(i)) / net.Step;
        // A level below zero counts as zero, so the ceiling never falls under the noise term. That
        // noise is of a mean over one peak width: a variance of 100 over 25 points gives 3.5 * 2 =
        // 7.
        ceiling.Values[i] = std::max(ceiling.Values[i], 0.0) + HiddenInNoise * std::sqrt(variance[i] / points);
    }
    return ceiling;
}

double TallestOf(const std::vector<Peak>& peaks)
{
    return peaks.empty() ? 0 : std::ranges::max(peaks, {}, &Peak::Height).Height;
}

} // namespace

std::optional<NetPattern> NetPatternOf(const Pattern& pattern)
{
    const Curve& counts = pattern.Counts;
    // The negated test also turns away a step or wavelength that is NaN.
    if (counts.Count() < FewestPoints || !(counts.Step > 0 && pattern.Wavelength > 0))
        return {};

    // Noise that correlates over more than half a peak's width cannot be told from the peaks, so the width is found
    // first with the noise of points a few steps apart.
    constexpr double FirstCorrelation = 8; // points
    // A smoothing hides the noise that its counts had in differences, but not in sums: where those counts are at hand,
    // they tell it, whatever their own noise's correlation.
    const std::span<const double> noisy =
        pattern.Unsmoothed.size() == counts.Values.size() ? pattern.Unsmoothed : counts.Values;
    std::vector<double> variance = NoiseVariance(noisy, FirstCorrelation);
    // The cap keeps the lower bound of the clamp below from passing its upper one at long
    // wavelengths.
    const double leastReach = std::min(LeastReach * pattern.Wavelength / CopperWavelength, MostReach);
    const Resolution widths = EstimateResolution(WithoutBackground(counts, variance, leastReach), variance);
    variance = NoiseVariance(noisy, widths.LowAngleWidth / 2 / counts.Step);
    // At the wavelength of copper, a width of 0.1 gives 1.2, raised to 1.5; 0.2 gives 2.4; 0.5
    // gives 6, cut to 4.
    const double reach = std::clamp(BackgroundReach * widths.LowAngleWidth, leastReach, MostReach);
    Curve net = WithoutBackground(counts, variance, reach);
    return NetPattern{std::move(net), std::move(variance), widths};
}

Evidence EvidenceOfPattern(const Pattern& pattern, const Options& options)
{
    std::optional<NetPattern> prepared = NetPatternOf(pattern);
    if (!prepared)
        return {};
    auto& [net, variance, widths] = *prepared;
    if (pattern.Wavelength2 > pattern.Wavelength)
        StripAlpha2(net, variance, pattern, widths);
    widths = EstimateResolution(net, variance);

    std::vector<Peak> peaks = Decompose(net, variance, widths, DetectionThreshold(options.Sought));
    // Taken before the ignored peaks go, so the tallest may be one that is no longer in the list.
    const double tallest = TallestOf(peaks);
    std::erase_if(peaks, [&](const Peak& peak) { return options.Ignores(peak.TwoTheta); });
    return {.Wavelength = pattern.Wavelength,
            .Widths = widths,
            .Peaks = std::move(peaks),
            .Ceiling = CeilingOf(net, variance, widths),
            .TallestPeak = tallest,
            .CutsPeaksAtEnds = true};
}

Evidence EvidenceOfPeaks(std::vector<Peak> peaks, AngleRange range, double wavelength)
{
    std::erase_if(peaks, [&](const Peak& peak) {
        return !(peak.Height > 0 && peak.Width > 0 && peak.TwoTheta > range.From && peak.TwoTheta < range.To);
    });
    if (peaks.empty() || !(wavelength > 0))
        return {};
    std::ranges::sort(peaks, {}, &Peak::TwoTheta);

    std::vector<double> widths;
    for (const Peak& peak : peaks)
        widths.push_back(peak.Width / Resolution::Growth(peak.TwoTheta));
    // The median of the widths, each brought back to low angle; its floor keeps the step below
    // above zero.
    const Resolution resolution{std::max(Quantile(widths, 0.5), 0.01)};

    const double tallest = TallestOf(peaks);
    // Heights of 100, 40 and 10 give 5, not 10: the level is at most a twentieth of the tallest,
    // even for a single peak.
    const double weakest = std::min(std::ranges::min(peaks, {}, &Peak::Height).Height, tallest / 20);
    const double step = resolution.LowAngleWidth / 4;
    // The two extra points carry the grid past the end of the range, since the division rounds
    // down.
    Curve ceiling{range.From, step, std::vector(static_cast<std::size_t>((range.To - range.From) / step) + 2, weakest)};
    for (Peak& peak : peaks) {
        // A peak at the weakest level gets 4, one sixteen times as high gets 16, as if the
        // variance were the same share of height in each.
        peak.Significance = MajorThreshold * std::sqrt(peak.Height / weakest);
        for (int i = 0; i < ceiling.Count(); ++i)
            ceiling.Values[i] += peak.At(ceiling.Angle(i));
    }
    return {wavelength, resolution, std::move(peaks), std::move(ceiling), tallest};
}

} // namespace kelo::Sm
