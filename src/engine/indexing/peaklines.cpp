// Which peaks of the pattern an indexing run takes as its lines: lines of their own, not tops beside a stronger peak
// nor K-alpha-2 twins that the peak search's screening left, judged by the noise of the counts.

#include "engine/indexing/hitlines.h"
#include "engine/indexing/indexingrun.h"
#include "engine/indexing/runlines.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardcell.h"
#include "engine/reports/peakfigures.h"
#include "numlib/maths/scalar.h"
#include "numlib/signal/kalpha2.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <vector>

namespace kelo {

namespace {

constexpr float LowestPeak = 1.0F;  // degrees 2-theta: peaks at or below are no lines
constexpr int FaintPeakPercent = 3; // of the strongest line's area, in a laboratory pattern

} // namespace

int FaintPeakArea()
{
    if (PlotState.AnodeIndex >= UserAnode)
        return 0;
    // The strongest line's area: the largest peak's, or, where it is wider than the pattern's peaks, as a blend of
    // lines or a line with its K-alpha-2 is, the area that a peak of its height holds at their width, the middle
    // ratio of area to height. A blend holds the areas of all its lines, and the faint lines of a pattern whose
    // strongest peak was one fell below the bound.
    int largest = 0;
    int highest = 0;
    std::vector<double> widths;
    for (const PeakRec& peak : PeakList)
        if (peak.Tag == 0) {
            largest = std::max(largest, peak.Area);
            if (peak.NetHeight() > 0) {
                highest = std::max(highest, peak.NetHeight());
                widths.push_back(double(peak.Area) / peak.NetHeight());
            }
        }
    if (!widths.empty()) {
        const auto middle = widths.begin() + std::ptrdiff_t(widths.size() / 2);
        std::ranges::nth_element(widths, middle);
        largest = int(std::min(double(largest), std::round(highest * *middle)));
    }
    return int(std::lround(double(largest) * FaintPeakPercent / 100));
}

namespace {

/// How many times the noise of its counts a valley between two tops must fall for the two to be lines of their own,
/// and by how many times that noise at most a K-alpha-2 top may stand above its line's.
constexpr double ValleySigmas = 4;
/// A top lies where the K-alpha-2 of a line falls within this share of their splitting.
constexpr double TwinReach = 0.25;

/// The farthest apart, in points, that neighbouring counts are taken to share their noise, as smoothed or interpolated
/// counts do.
constexpr int WidestNoiseShare = 4;

/// The noise of the counts of `scan` in units of the square root of the counts, as counting gives it and as scaling the
/// counts changes it: from the median over the scan of their second differences, which the background, where peaks do
/// not bend the counts, holds for the most part. Where neighbouring counts share their noise, differences over a point
/// or two hide it: the differences are taken over up to WidestNoiseShare points, and the largest noise counts. 0 where
/// the scan holds too few points.
double NoisePerRootCount(const Pattern& scan)
{
    const int n = scan.NumPoints();
    double noise = 0;
    std::vector<double> ratios;
    for (int lag = 1; lag <= WidestNoiseShare; ++lag) {
        ratios.clear();
        for (int i = lag; i + lag < n; ++i) {
            const double second = double(scan.Counts[i - lag]) - 2.0 * scan.Counts[i] + scan.Counts[i + lag];
            ratios.push_back(second * second / (6.0 * std::max(scan.Counts[i], 1)));
        }
        constexpr std::size_t FewestPoints = 10;
        if (ratios.size() < FewestPoints)
            break;
        const auto middle = ratios.begin() + std::ptrdiff_t(ratios.size() / 2);
        std::ranges::nth_element(ratios, middle);
        // The median of the square of a normal deviate is 0.455 of its variance.
        constexpr double MedianOfSquare = 0.455;
        noise = std::max(noise, std::sqrt(*middle / MedianOfSquare));
    }
    return noise;
}

/// The noise of single counts of `scan` about the points from `a` to `b`, from the scan's noise per root count and the
/// counts there.
double CountNoise(const Pattern& scan, double perRootCount, int a, int b)
{
    double sum = 0;
    for (int i = a; i <= b; ++i)
        sum += std::max(scan.Counts[i], 1);
    return perRootCount * std::sqrt(sum / (b - a + 1));
}

/// Whether the counts of `scan` between the top at `stronger` and the lower one at `weaker` (degrees) fall below that
/// lower top by more than ValleySigmas times their noise, which is taken from the counts themselves, as they may be
/// scaled. False where the scan does not hold both tops with points between them.
bool ValleyBetween(const Pattern& scan, double perRootCount, float stronger, float weaker)
{
    // The counts are smoothed over three points.
    const int n = scan.NumPoints();
    const int top = scan.PointAt(weaker);
    const int a = std::min(scan.PointAt(stronger), top);
    const int b = std::max(scan.PointAt(stronger), top) + 1;
    if (a < 2 || b > n - 3 || b - a < 4)
        return false;
    const auto smoothed = [&](int i) { return (double(scan.Counts[i - 1]) + scan.Counts[i] + scan.Counts[i + 1]) / 3; };
    const double height = std::max({smoothed(top - 1), smoothed(top), smoothed(top + 1)});
    double valley = height;
    for (int i = a + 2; i <= b - 2; ++i)
        valley = std::min(valley, smoothed(i));
    return height - valley > ValleySigmas * CountNoise(scan, perRootCount, a, b);
}

/// Whether, where the counts hold K-alpha-2, `twin` lies where the K-alpha-2 of `line` falls (within a quarter of
/// their splitting) and stands above it by no more than the noise of the counts lets a twin rise above its line.
bool TwinStandsAbove(const PeakRec& line, const PeakRec& twin, double perRootCount)
{
    if (!Ka2Present || PlotState.AnodeIndex >= UserAnode)
        return false;
    const Doublet doublet = DoubletOf(CurrentAnode());
    const double expected = CompanionAngle(line.TwoTheta, doublet.KAlpha1, doublet.KAlpha2);
    const double split = expected - line.TwoTheta;
    if (std::abs(twin.TwoTheta - expected) > TwinReach * split)
        return false;
    const Pattern& scan = CurrentScan;
    const int a = scan.PointAt(line.TwoTheta);
    const int b = scan.PointAt(twin.TwoTheta) + 1;
    if (a < 2 || b > scan.NumPoints() - 3)
        return false;
    return twin.NetHeight() - line.NetHeight() <= ValleySigmas * CountNoise(scan, perRootCount, a, b);
}

/// How far from its place the top of a peak of width `width` and net height `height` may lie where the counts stay
/// within their noise `noise` of its height: w/2 times the root of the noise over H. 0 for a peak without a height.
double TopSpread(double width, double height, double noise)
{
    return height > 0 ? 0.5 * width * std::sqrt(noise / height) : 0;
}

/// How near the place of a line's K-alpha-2 a top must lie to be that twin, in shares of the doublet's splitting, or
/// within half a step: the twins that the screening of the peak search leaves lie within a hundredth of a degree of
/// their place, a twentieth of the splitting at 60-90 degrees, where their counts are high. A faint top lies anywhere
/// that the counts stay within their noise of its height, which for a peak of width w and net height H reaches
/// w/2 times the root of the noise over H from its place: the twin may lie that far off, up to TwinReach of the
/// splitting.
constexpr double TwinPlace = 0.1;
/// How many times the noise of its counts the height of a twin may lie outside the heights of its line's K-alpha-2.
constexpr double TwinHeightSigmas = 2;
/// How far, in shares of their lines' heights, the heights of twins of a share measured from the counts may spread.
constexpr double TwinShareSpread = 0.1;
/// The fewest twins that show a share of K-alpha-2 of the counts' own.
constexpr int FewestTwinsOfAShare = 3;

/// How near the place of a line's K-alpha-2, of splitting `split`, a top of `scan` lies that shows the share of
/// K-alpha-2 in the counts: within a tenth of the splitting or half a step.
double TwinShareReach(double split, const Pattern& scan)
{
    return std::max(TwinPlace * split, 0.5 * double(scan.StepSize));
}

/// Whether `twin`, after the line `line`, is its K-alpha-2, which the screening of the peak search kept as a line of
/// its own: it lies where the line's K-alpha-2 falls, as near as the search places a line of its height, and it
/// stands lower than the line and as high as the line's height over the doublet's ratio, or as that on the flank of
/// the line, within the noise of the counts. The ratio is one of areas: a twin that the search finds wider than its
/// line, as K-alpha-2 is and as a top on a flank looks, stands as much lower. The screening takes a twin only within
/// a narrow band of heights, which the noise of a faint twin or the flank that it stands on at high angles leaves;
/// each such twin is a line that every cell leaves unindexed and a cell of chance may explain.
bool IsKa2Of(const PeakRec& line, const PeakRec& twin, double perRootCount)
{
    if (!Ka2Present || PlotState.AnodeIndex >= UserAnode || line.FWHM <= 0 || twin.TwoTheta <= line.TwoTheta)
        return false;
    const Pattern& scan = CurrentScan;
    const Doublet doublet = DoubletOf(CurrentAnode());
    const double expected = CompanionAngle(line.TwoTheta, doublet.KAlpha1, doublet.KAlpha2);
    const double split = expected - line.TwoTheta;
    const int top = scan.PointAt(twin.TwoTheta);
    const int at = scan.PointAt(line.TwoTheta);
    if (!(doublet.Ratio > 0) || at < 1 || top < 1 || top > scan.NumPoints() - 2)
        return false;
    const double twinNoise = CountNoise(scan, perRootCount, top - 1, top + 1);
    const double height = twin.NetHeight();
    const double uncertain = TopSpread(line.FWHM, height, twinNoise);
    const double reach =
        std::max({TwinPlace * split, 0.5 * double(scan.StepSize), std::min(uncertain, TwinReach * split)});
    if (std::abs(twin.TwoTheta - expected) > reach)
        return false;
    const double x = 2 * split / double(line.FWHM);
    const double flank = 1 / (1 + x * x);
    const double wider = twin.FWHM > line.FWHM ? double(line.FWHM / twin.FWHM) : 1.0;
    const double lowest = line.NetHeight() / double(doublet.Ratio) * wider;
    const double highest = line.NetHeight() * (1 / double(doublet.Ratio) + flank);
    const double noise = std::hypot(twinNoise, CountNoise(scan, perRootCount, at - 1, at + 1) / double(doublet.Ratio));
    return height < line.NetHeight() && height >= lowest - TwinHeightSigmas * noise &&
           height <= highest + TwinHeightSigmas * noise;
}

/// The share of its line's height at which K-alpha-2 stands in the counts, where their twins show it: a monochromator
/// that passes part of K-alpha-2, or counts stripped of it in part, leave twins below the doublet's own ratio, which
/// the screening of the peak search and the heights of IsKa2Of take for lines of their own. The twins are the peaks,
/// each lower than the line before it, that lie where that line's K-alpha-2 falls (within a tenth of the splitting or
/// half a step); they show a share only where more of them lie there than peaks fall so by chance (one in a hundred)
/// and the heights of most of them agree: the share is then the middle of their heights, else 0.
double MeasuredTwinShare()
{
    if (!Ka2Present || PlotState.AnodeIndex >= UserAnode)
        return 0;
    const Pattern& scan = CurrentScan;
    const Doublet doublet = DoubletOf(CurrentAnode());
    std::vector<const PeakRec*> peaks;
    for (const PeakRec& peak : PeakList)
        if (peak.Tag == 0 && peak.TwoTheta > LowestPeak && peak.NetHeight() > 0)
            peaks.push_back(&peak);
    const double span = double(scan.EndAngle - scan.StartAngle);
    if (peaks.size() < 2 || !(span > 0))
        return 0;
    const double density = double(peaks.size()) / span;
    std::vector<double> shares;
    std::vector<double> chances;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const PeakRec& line = *peaks[i];
        const double expected = CompanionAngle(line.TwoTheta, doublet.KAlpha1, doublet.KAlpha2);
        const double split = expected - line.TwoTheta;
        const double reach = TwinShareReach(split, scan);
        if (line.FWHM <= 0 || split < ResolvedShare * line.FWHM)
            continue;
        chances.push_back(std::min(1.0, 2 * reach * density));
        for (std::size_t j = i + 1; j < peaks.size() && peaks[j]->TwoTheta <= expected + reach; ++j)
            if (std::abs(peaks[j]->TwoTheta - expected) <= reach && peaks[j]->NetHeight() < line.NetHeight()) {
                shares.push_back(double(peaks[j]->NetHeight()) / line.NetHeight());
                break;
            }
    }
    if (int(shares.size()) < FewestTwinsOfAShare ||
        indexingrun::ChanceOfExplainingEach(int(shares.size()), chances) >= indexingrun::ChanceOfTheLinesExplained)
        return 0;
    const auto middle = shares.begin() + std::ptrdiff_t(shares.size() / 2);
    std::ranges::nth_element(shares, middle);
    const double share = *middle;
    const auto agrees = [&](double s) { return std::abs(s - share) <= TwinShareSpread; };
    return 2 * std::ranges::count_if(shares, agrees) > std::ptrdiff_t(shares.size()) ? share : 0;
}

/// Whether `peak`, beside the stronger `line`, stands above that line's flank by more than ValleySigmas times the noise
/// of its counts: a shoulder of a line of its own, where a top of the stronger line's noise rises no further. The flank
/// is that of a Lorentzian of the stronger line's width and height, which falls off more slowly than the lines of a
/// scan, with the K-alpha-2 of the stronger line added where the counts may hold it. False where the scan does not
/// hold the peak or a width is missing.
bool StandsAboveFlank(const PeakRec& line, const PeakRec& peak, double perRootCount)
{
    const Pattern& scan = CurrentScan;
    const int top = scan.PointAt(peak.TwoTheta);
    if (line.FWHM <= 0 || top < 1 || top > scan.NumPoints() - 2)
        return false;
    const auto lorentzian = [&](double offset) {
        const double x = 2 * offset / double(line.FWHM);
        return 1 / (1 + x * x);
    };
    double flank = lorentzian(double(peak.TwoTheta) - line.TwoTheta);
    if (Ka2Present && PlotState.AnodeIndex < UserAnode) {
        const Doublet doublet = DoubletOf(CurrentAnode());
        const double twin = CompanionAngle(line.TwoTheta, doublet.KAlpha1, doublet.KAlpha2);
        flank += lorentzian(double(peak.TwoTheta) - twin) / double(doublet.Ratio);
    }
    return peak.NetHeight() - flank * line.NetHeight() >
           ValleySigmas * CountNoise(scan, perRootCount, top - 1, top + 1);
}

/// Which peaks, by number, are lines of their own at least `faint` in area: no mere top beside a stronger peak.
std::vector<bool> PeaksTakenFrom(int faint)
{
    // A peak nearer to a stronger one than their width resolves is a top of its noise. The search finds such tops
    // where the counts are scaled up, which makes their noise look smaller than it is.
    const double perRootCount = NoisePerRootCount(CurrentScan);
    // The peaks that are lines of their own at any area, whose twins are no lines either.
    const std::vector<bool> atAnyArea = faint > 0 ? PeaksTakenFrom(0) : std::vector<bool>{};
    std::vector<bool> taken(std::size_t(PeakList.Count()) + 1);
    for (int i = 1; i <= PeakList.Count(); ++i) {
        const PeakRec& peak = PeakList[i];
        taken[std::size_t(i)] = peak.TwoTheta > LowestPeak && peak.Tag == 0 && peak.Area >= faint;
    }
    for (int i = 1; i <= PeakList.Count(); ++i) {
        const PeakRec& peak = PeakList[i];
        if (!taken[std::size_t(i)])
            continue;
        // A listed peak without a width is a line as it stands.
        // The stronger peak must be a line itself: a spike too faint to be one leaves the peak that it sits on a line.
        // A valley of the counts between the two deeper than their noise shows two lines, however wide the
        // stronger one looks: its width is then taken over both. So does a shoulder that stands above the stronger
        // one's flank by more than that noise.
        const auto isTopOf = [&](const PeakRec& other) {
            return &other != &peak && other.Tag == 0 && other.Area >= faint && other.NetHeight() > peak.NetHeight() &&
                   std::abs(other.TwoTheta - peak.TwoTheta) < ResolvedShare * other.FWHM &&
                   !ValleyBetween(CurrentScan, perRootCount, other.TwoTheta, peak.TwoTheta) &&
                   !StandsAboveFlank(other, peak, perRootCount) && !TwinStandsAbove(peak, other, perRootCount);
        };
        // A K-alpha-2 twin that stands above its line by no more than noise is the line's, not the other way.
        const auto isTwinOf = [&](const PeakRec& line) {
            return &line != &peak && line.Tag == 0 && line.Area >= faint && line.TwoTheta > LowestPeak &&
                   line.NetHeight() < peak.NetHeight() &&
                   std::abs(line.TwoTheta - peak.TwoTheta) < ResolvedShare * peak.FWHM &&
                   !ValleyBetween(CurrentScan, perRootCount, peak.TwoTheta, line.TwoTheta) &&
                   TwinStandsAbove(line, peak, perRootCount);
        };
        // The lines before this peak are judged already: a twin belongs to one of them, and so does the twin of a line
        // too faint to be taken, which the search may find wider, and so larger in area, than its line.
        const auto isKa2OfLine = [&](int j) {
            const bool line = taken[std::size_t(j)] || (!atAnyArea.empty() && atAnyArea[std::size_t(j)]);
            return line && IsKa2Of(PeakList[j], peak, perRootCount);
        };
        taken[std::size_t(i)] = std::ranges::none_of(PeakList, isTopOf) && std::ranges::none_of(PeakList, isTwinOf) &&
                                std::ranges::none_of(std::views::iota(1, i), isKa2OfLine);
    }
    return taken;
}

} // namespace

std::vector<bool> PeaksTakenAsLines()
{
    return PeaksTakenFrom(FaintPeakArea());
}

std::vector<FaintPeak> FaintLines(float angleLimit)
{
    const int faint = FaintPeakArea();
    if (faint == 0)
        return {};
    const std::vector<bool> taken = PeaksTakenFrom(faint);
    const std::vector<bool> lines = PeaksTakenFrom(0);
    // A K-alpha-2 that the screening left is no line of a cell, however faint.
    const bool doublet = Ka2Present && PlotState.AnodeIndex < UserAnode;
    const Doublet twins = DoubletOf(CurrentAnode());
    const auto isTwin = [&](const PeakRec& peak) {
        for (int i = 1; i <= PeakList.Count() && PeakList[i].TwoTheta < peak.TwoTheta; ++i) {
            const PeakRec& line = PeakList[i];
            const double expected = CompanionAngle(line.TwoTheta, twins.KAlpha1, twins.KAlpha2);
            if (taken[std::size_t(i)] && std::abs(peak.TwoTheta - expected) <= TwinReach * (expected - line.TwoTheta))
                return true;
        }
        return false;
    };
    const Pattern& scan = CurrentScan;
    const double perRootCount = NoisePerRootCount(scan);
    std::vector<FaintPeak> peaks;
    for (int i = 1; i <= PeakList.Count() && PeakList[i].TwoTheta <= angleLimit; ++i) {
        const PeakRec& peak = PeakList[i];
        if (!lines[std::size_t(i)] || taken[std::size_t(i)] || peak.TwoTheta <= LowestPeak || (doublet && isTwin(peak)))
            continue;
        const int top = scan.PointAt(peak.TwoTheta);
        const bool counted = peak.FWHM > 0 && top >= 1 && top <= scan.NumPoints() - 2;
        const double noise = counted ? CountNoise(scan, perRootCount, top - 1, top + 1) : 0;
        peaks.push_back({.TwoTheta = peak.TwoTheta,
                         .Spread = counted ? float(TopSpread(peak.FWHM, peak.NetHeight(), noise)) : 0.0F});
    }
    return peaks;
}

std::vector<ObsLine> ObservedLines(float angleLimit, const std::array<bool, MostFixedPeaks + 1>& fixedMarks)
{
    const float scale = PeakAreaPct(0).Height;
    const std::vector<bool> taken = PeaksTakenAsLines();
    std::vector<ObsLine> lines;
    for (int i = 1; i <= PeakList.Count(); ++i) {
        const PeakRec& peak = PeakList[i];
        if (peak.TwoTheta > angleLimit)
            break;
        if (!taken[std::size_t(i)])
            continue;
        ObsLine line{.Intensity = std::clamp(Scalar::Nearest(scale * float(peak.NetHeight())), 1, 100),
                     .DStar = float(ReciprocalD(peak.TwoTheta)),
                     .TwoTheta = peak.TwoTheta};
        line.DStarSq = line.DStar * line.DStar;
        if (i <= MostFixedPeaks && fixedMarks[std::size_t(i)] && (peak.H != 0 || peak.K != 0 || peak.L != 0)) {
            line.Fixed = true;
            line.FixedHkl = {peak.H, peak.K, peak.L};
        }
        lines.push_back(line);
    }
    const std::vector<bool> twins = TwinsAmong(lines);
    for (std::size_t k = 0; k < lines.size(); ++k)
        lines[k].Twin = twins[k];
    return lines;
}

std::vector<bool> TwinsAmong(std::span<const ObsLine> lines)
{
    if (PlotState.AnodeIndex >= UserAnode)
        return std::vector<bool>(lines.size(), false);
    std::vector<PeakTop> tops;
    tops.reserve(lines.size());
    for (const ObsLine& line : lines)
        tops.push_back({line.TwoTheta, line.Intensity});
    // A list read without its pattern gives its intensities in whole percent of the strongest line, and its twins are
    // judged on them as read so. A pattern's peaks had their twins judged by the noise of the counts when they were
    // taken as lines, and their heights as they stand rule here too.
    const bool withoutCounts = CurrentScan.NumPoints() < 2;
    std::vector<bool> twins = FindKa2Peaks(tops, DoubletOf(CurrentAnode()), /*heightStep=*/withoutCounts ? 1 : 0);
    // Where the counts hold K-alpha-2 at a share of their own, a line at the place of an earlier one's K-alpha-2,
    // as near it as the twins that show the share and at that share of its height, is that line's twin too.
    const double share = MeasuredTwinShare();
    if (share <= 0)
        return twins;
    const auto netHeight = [](const ObsLine& line) {
        const auto peak = std::ranges::find(PeakList, line.TwoTheta, &PeakRec::TwoTheta);
        return peak == PeakList.end() ? 0 : peak->NetHeight();
    };
    const Doublet doublet = DoubletOf(CurrentAnode());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double expected = CompanionAngle(lines[i].TwoTheta, doublet.KAlpha1, doublet.KAlpha2);
        const double reach = TwinShareReach(expected - lines[i].TwoTheta, CurrentScan);
        const int height = netHeight(lines[i]);
        for (std::size_t j = i + 1; j < lines.size() && lines[j].TwoTheta <= expected + reach; ++j)
            if (!twins[j] && std::abs(lines[j].TwoTheta - expected) <= reach &&
                std::abs(double(netHeight(lines[j])) / std::max(height, 1) - share) <= TwinShareSpread)
                twins[j] = true;
    }
    return twins;
}

} // namespace kelo
