/*
 * Smooths or differentiates counts with Savitzky-Golay filters, and offers the result as a derived
 * pattern. SmoothPattern picks the method from the settings and does the arithmetic without
 * touching shared state, while DataSmooth and SmoothOverlays apply it to the current pattern and
 * to the overlaid scans with the shared SmoothSet. Its early return for short input is what the
 * helpers rely on: they index and divide on the understanding that there are at least as many
 * points as the filter has.
 */
#include "engine/processing/filters/smoothing.h"

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/filters/appliedsmoothing.h"
#include "engine/processing/filters/savitzkygolay.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <numeric>
#include <utility>

namespace kelo {

namespace {

using Counts = std::span<const int>;

int HalfWidthOf(const SmoothSetRec& settings)
{
    // The setting counts up from a five-point filter: 0 gives half-width 2 and 5 points, 2 gives 4
    // and 9 points, and the upper limit is 99 points.
    return std::clamp(settings.SmoothWidth + 2, 2, MaxFilterHalfWidth);
}

int FilterLength(const SmoothSetRec& settings)
{
    return 2 * HalfWidthOf(settings) + 1;
}

int FivePointAverage(Counts counts, int point)
{
    // Summed in 64 bits, as five large counts can exceed an int. The division drops the fraction.
    return int(std::accumulate(&counts[point - 2], &counts[point + 2] + 1, qint64(0)) / 5);
}

/// `smoothedAt` for the points that the filter reaches, and shorter averages towards the ends.
CountArray WithEdges(Counts counts, int halfWidth, auto smoothedAt)
{
    const int n = CountOf(counts);
    CountArray result(n);
    // With half-width 4, points 2 and 3 get the five-point average, and points 0 and 1 then copy
    // point 2; the right end mirrors this. It takes at least five points, the length of the
    // shortest filter.
    for (int i = 2; i < n - 2; ++i)
        result[i] = i >= halfWidth && i < n - halfWidth ? smoothedAt(i) : FivePointAverage(counts, i);
    result[0] = result[1] = result[2];
    result[n - 1] = result[n - 2] = result[n - 3];
    return result;
}

CountArray SmoothBackground(const SavitzkyGolay& filter, float sigmas, Counts counts, Counts background)
{
    std::vector<int> capped(counts.size());
    // Capping keeps peaks from lifting the background beside them. With 3 sigmas and a background
    // of 60, a count of 100 is capped at 3 * 10 + 60 = 90 and stands out, whereas over a
    // background of 80 the cap of 110 leaves it alone.
    for (std::size_t i = 0; i < counts.size(); ++i)
        capped[i] = std::min(counts[i], ToInt(sigmas * std::sqrt(std::max(counts[i], 0)) + background[i]));
    const auto standsOut = [&](int i) { return capped[i] < counts[i]; };
    return WithEdges(counts, filter.HalfWidth(), [&](int i) {
        // A single point that stands out is taken for noise and smoothed; it needs a neighbour
        // that does so too to count as a peak and keep its counts. Both neighbours exist, because
        // WithEdges asks only for points at least a half-width from the ends.
        const bool inPeak = standsOut(i) && (standsOut(i - 1) || standsOut(i + 1));
        return inPeak ? counts[i] : filter.SmoothedAt(capped, i);
    });
}

/// Raises the `margin` points on both sides of every run that exceeds `threshold` to just above it.
void WidenPeakRegions(std::vector<int>& sharpness, int threshold, int margin)
{
    const int last = CountOf(sharpness) - 1 - margin;
    for (int i = margin; i < last; ++i) {
        if (sharpness[i] <= threshold)
            continue;
        // One above the threshold is enough for the caller to choose a narrower filter here,
        // without passing the flank off as a sharp top.
        std::fill_n(sharpness.begin() + (i - margin), margin, threshold + 1);
        while (i < last && sharpness[i] >= threshold)
            ++i;
        const int end = std::min(i + margin, last);
        std::fill(sharpness.begin() + i, sharpness.begin() + end + 1, threshold + 1);
        // Going on behind the raised points keeps them from being taken for a new run, which would
        // be widened in its turn.
        i = end;
    }
}

/// Narrows the filter where the pattern curves downwards more than on average.
CountArray SmoothPreservingPeaks(const SavitzkyGolay& filter, bool quartic, Counts counts)
{
    const int n = CountOf(counts);
    const int halfWidth = filter.HalfWidth();
    const SavitzkyGolay curvature(halfWidth / 2 + 2, quartic, 2);
    std::vector<int> sharpness(n);
    // The second derivative is negative at a peak's top, hence the sign; upward curvature counts
    // as zero.
    for (int i = halfWidth; i < n - halfWidth; ++i)
        sharpness[i] = std::max(-curvature.CurvatureAt(counts, i), 0);
    // The mean plus one, so that a flat pattern does not give a threshold of zero to divide by
    // below. Starting from 1.0 makes the sum a double, which large values cannot overflow as they
    // could an int.
    const int threshold = ToInt(std::accumulate(sharpness.begin(), sharpness.end(), 1.0) / (n - 2 * halfWidth) + 1);
    WidenPeakRegions(sharpness, threshold, halfWidth);

    const SavitzkyGolay fivePoints(2, false), sevenPoints(3, false), ninePoints(4, quartic);
    // The sharper the point, the shorter the filter. With half-width 8, an excess of 1.5 takes
    // nine points, 3 takes seven and 5 takes five; half-widths of 3 to 5 have only the five-point
    // filter to fall back on.
    const auto filterFor = [&](double excess) -> const SavitzkyGolay& {
        if (excess < 1)
            return filter;
        if (halfWidth > 7)
            return excess > 4 ? fivePoints : excess > 2 ? sevenPoints : ninePoints;
        return halfWidth > 5 && excess <= 2 ? sevenPoints : fivePoints;
    };
    return WithEdges(counts, halfWidth,
                     [&](int i) { return filterFor(double(sharpness[i]) / threshold).SmoothedAt(counts, i); });
}

CountArray DerivativePattern(const SmoothSetRec& settings, int order, Counts counts)
{
    const int n = CountOf(counts);
    const int halfWidth = HalfWidthOf(settings);
    const SavitzkyGolay filter(halfWidth, settings.QuarticFilter, order);
    const int magnification = order == 1 ? 2 : settings.QuarticFilter ? halfWidth : 2 * halfWidth + 1;
    const auto scale = float(settings.InvertDerivative ? -magnification : magnification);

    CountArray result(n);
    // Points that the filter cannot reach take the value of the nearest one that it can. Results
    // are not cut off at zero, as a slope or curvature has either sign.
    for (int i = 0; i < n; ++i)
        result[i] = ToInt(scale * filter.ValueAt(counts, std::clamp(i, halfWidth, n - 1 - halfWidth)));
    return result;
}

} // namespace

CountArray SmoothPattern(const SmoothSetRec& settings, Counts counts, Counts background)
{
    ReadyVectorRegisters();
    const int halfWidth = HalfWidthOf(settings);
    if (CountOf(counts) < FilterLength(settings))
        return {counts.begin(), counts.end()};

    const SmoothKind mode = settings.SmoothMode;
    // Relies on the derivative kinds being the last values of SmoothKind.
    if (mode >= SmoothKind::FirstDerivative)
        return DerivativePattern(settings, mode == SmoothKind::FirstDerivative ? 1 : 2, counts);

    const SavitzkyGolay filter(halfWidth, settings.QuarticFilter);
    if (mode == SmoothKind::BackgroundOnly && background.size() == counts.size())
        return SmoothBackground(filter, std::max(settings.PeakSigma, 1.0F), counts, background);
    // At half-width 2 the curvature filter would have half-width 3, and reach past the ends of the
    // counts.
    if (mode == SmoothKind::PreservePeaks && halfWidth > 2)
        return SmoothPreservingPeaks(filter, settings.QuarticFilter, counts);
    return WithEdges(counts, halfWidth, [&](int i) { return filter.SmoothedAt(counts, i); });
}

QString FilterObjection()
{
    const int length = FilterLength(SmoothSet);
    return WorkCounts.Count() < length ? ResTextNum(Str::PatternShorterThanFilter, length) : QString();
}

bool DataSmooth(bool acceptNow)
{
    if (const QString objection = FilterObjection(); !objection.isEmpty()) {
        if (IsPending(DerivedKind::Smoothing))
            EraseOops();                      // made with a shorter filter than the one now chosen
        ShowStatus(Status::Plain, objection); // shown at every step of the slider beyond the pattern: no log, no beep
        return false;
    }
    // Changes the shared setting and not a copy, so that SmoothingText names the operation that
    // was really done.
    if (SmoothSet.SmoothMode == SmoothKind::BackgroundOnly && !HasBackground())
        SmoothSet.SmoothMode = SmoothKind::PreservePeaks;
    const bool derivative = SmoothSet.SmoothMode >= SmoothKind::FirstDerivative;
    CountArray smoothed = SmoothPattern(SmoothSet, WorkCounts, BackgroundCurve);
    // Peaks that the filter spares or narrows for keep their shape; the noise between them takes the whole filter.
    if (!derivative) {
        // A copy, so that the function handed on keeps to these settings when SmoothSet changes.
        // The note has to precede TurnOnOops, which is given the counts by move.
        const SmoothSetRec settings = SmoothSet;
        NoteSmoothed(smoothed,
                     [&](std::span<const int> measured) { return SmoothPattern(settings, measured, BackgroundCurve); });
    }
    TurnOnOops(DerivedKind::Smoothing, std::move(smoothed), SmoothingText(true), derivative);
    if (acceptNow && !derivative) {
        SmoothOverlays();
        AcceptDerived();
    }
    return true;
}

void SmoothOverlays()
{
    SmoothSetRec settings = SmoothSet;
    // No background curve is passed for the overlays, and without one this mode would smooth their
    // peaks as well.
    if (settings.SmoothMode == SmoothKind::BackgroundOnly)
        settings.SmoothMode = SmoothKind::PreservePeaks;
    int unsmoothed = 0; // scans shorter than the filter, which would reach none of their points
    for (int number = 2; number <= ScanCount(); ++number) {
        Pattern& scan = PatternRecs(number);
        if (scan.NumPoints() < FilterLength(settings)) {
            ++unsmoothed;
            continue;
        }
        // The smoothed counts are worked out before the exchange, so they come from the old ones,
        // which the note and the reshaping of the peaks still need.
        const CountArray before = std::exchange(scan.Counts, SmoothPattern(settings, scan.Counts));
        NoteOverlaySmoothed(scan.Counts, before);
        scan.UpdateExtent(); // its largest count, by which Ctrl scales it to the pattern
        ReshapePeakTops(number - 1, scan, before);
    }
    if (unsmoothed > 0)
        HeldNote(ResTextSub(Str::OverlaysNotSmoothed, NumText(unsmoothed)));
}

QString SmoothingText(bool detailed)
{
    const QString length = ResTextNum(Str::SavitzkyGolayFilter, FilterLength(SmoothSet));
    if (!detailed)
        return length;
    // In the order of SmoothKind, whose value is the index; a value outside the list gives an
    // empty text.
    const QStringList operations{Str::SmoothWholePattern, Str::SmoothAndPreservePeaks, Str::SmoothBackgroundOnly,
                                 Str::ShowFirstDerivatives, Str::ShowSecondDerivatives};
    const QString type = SmoothSet.QuarticFilter ? Str::QuarticFilter : Str::ParabolicFilter;
    return operations.value(int(SmoothSet.SmoothMode)) + SpInBrackets(length + u' ' + type);
}

} // namespace kelo
