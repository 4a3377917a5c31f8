// What the counts of a pattern show where only a multiple of a cell has reflections: the weak lines of a
// superstructure are often too faint for the peak search, yet stand above the noise where they are looked for.

#include "engine/indexing/indexingrun.h"
#include "engine/indexing/runlines.h"
#include "engine/model/anodes.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "numlib/signal/kalpha2.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace kelo {

IndexedCounts CountsOfThePattern()
{
    IndexedCounts counts;
    const Pattern& scan = CurrentScan;
    if (PlotState.AnodeIndex >= UserAnode || scan.NumPoints() < 2 || scan.StepSize <= 0)
        return counts;
    std::vector<float> widths;
    for (const PeakRec& peak : PeakList) {
        counts.Peaks.push_back(peak.TwoTheta);
        if (peak.FWHM > 0)
            widths.push_back(peak.FWHM);
    }
    if (widths.empty())
        return {};
    std::ranges::sort(counts.Peaks);
    const auto middle = widths.begin() + std::ptrdiff_t(widths.size() / 2);
    std::ranges::nth_element(widths, middle);
    counts.Width = *middle;
    counts.StartAngle = scan.StartAngle;
    counts.StepSize = scan.StepSize;
    counts.Counts.reserve(std::size_t(scan.NumPoints()));
    for (int i = 0; i < scan.NumPoints(); ++i)
        counts.Counts.push_back(scan.Counts[i]);
    const Doublet doublet = DoubletOf(CurrentAnode());
    counts.Wavelength = Lambda();
    if (doublet.Splits())
        counts.KAlpha2 = doublet.KAlpha2 * counts.Wavelength / doublet.KAlpha1;
    if (CurrentAnode().KBeta > 0 && doublet.KAlpha1 > 0)
        counts.KBeta = CurrentAnode().KBeta * counts.Wavelength / doublet.KAlpha1;
    return counts;
}

namespace indexingrun {

namespace {

/// How far from a place, in widths of the pattern's peaks, the counts of a line there are taken, and from how far to
/// how far the background about it.
constexpr double TopReach = 0.5;
constexpr double BackgroundFrom = 1.25;
constexpr double BackgroundTo = 2;
/// How far from a reflection of the cell, or its K-alpha-2, a place of the multiple's lies to be its own, in widths.
constexpr double ApartFromTheCell = 2;
/// How far from a line or any other peak, in widths, the counts are left alone: their flanks fill the background.
constexpr double ApartFromALine = 2.5;
/// The most of a multiple's extra reflections whose rises are weighed together: its weak lines are few.
constexpr int MostLinesShown = 3;
/// The fewest places of a pattern's background by which the noise of such differences is judged.
constexpr int FewestBackgroundPlaces = 10;

/// How far the counts about `angle` stand above the background beside them, in units of the noise that counting
/// gives; nothing where the places lie beyond the counts.
std::optional<double> RiseAbove(const IndexedCounts& counts, double angle)
{
    const double width = counts.Width;
    const auto point = [&](double at) { return int(std::lround((at - counts.StartAngle) / counts.StepSize)); };
    const int first = point(angle - BackgroundTo * width);
    const int last = point(angle + BackgroundTo * width);
    if (first < 0 || last >= int(counts.Counts.size()))
        return std::nullopt;
    double top = 0;
    int topCount = 0;
    double side = 0;
    int sideCount = 0;
    for (int i = first; i <= last; ++i) {
        const double away = std::abs(counts.StartAngle + i * counts.StepSize - angle) / width;
        const double c = std::max(counts.Counts[std::size_t(i)], 0);
        if (away <= TopReach) {
            top += c;
            ++topCount;
        } else if (away >= BackgroundFrom) {
            side += c;
            ++sideCount;
        }
    }
    if (topCount == 0 || sideCount == 0)
        return std::nullopt;
    top /= topCount;
    side /= sideCount;
    const double variance = std::max(top, 1.0) / topCount + std::max(side, 1.0) / sideCount;
    return (top - side) / std::sqrt(variance);
}

/// The rising `angles` with where the other lines of the tube, K-alpha-2 and K-beta, are diffracted by the same
/// planes: a tube's filter leaves some of its K-beta, whose lines below the strong ones stood above the noise in
/// measured patterns.
std::vector<double> WithTheTubesOtherLines(const IndexedCounts& counts, const std::vector<double>& angles)
{
    std::vector<double> all = angles;
    for (const double at : angles) {
        if (counts.KAlpha2 > 0)
            all.push_back(CompanionAngle(at, counts.Wavelength, counts.KAlpha2));
        if (counts.KBeta > 0)
            all.push_back(CompanionAngle(at, counts.Wavelength, counts.KBeta));
    }
    std::ranges::sort(all);
    return all;
}

bool Near(const std::vector<double>& angles, double angle, double reach)
{
    return DistanceToNearest(angles, angle) < reach;
}

double Middle(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::ranges::nth_element(values, middle);
    return *middle;
}

} // namespace

double ChanceOnTheCounts(const IndexedCounts& counts, const std::vector<double>& multiple,
                         const std::vector<double>& cell, const std::vector<double>& lines, double from, double to)
{
    const double width = counts.Width;
    if (counts.Counts.empty() || width <= 0 || to <= from)
        return 1;
    const std::vector<double> peaks =
        WithTheTubesOtherLines(counts, std::vector<double>(counts.Peaks.begin(), counts.Peaks.end()));
    const std::vector<double> ofTheMultiple = WithTheTubesOtherLines(counts, multiple);
    const std::vector<double> ofTheCell = WithTheTubesOtherLines(counts, cell);
    const std::vector<double> ofTheLines = WithTheTubesOtherLines(counts, lines);
    // The background: places on the span apart from every peak and every reflection of either cell, whose rises the
    // noise makes, as counting, smoothing and the shape of the background together give it, and the weak lines of
    // something else that the peak search did not find.
    std::vector<double> background;
    for (double at = from; at <= to; at += width)
        if (!Near(peaks, at, ApartFromALine * width) && !Near(ofTheMultiple, at, ApartFromTheCell * width) &&
            !Near(ofTheCell, at, ApartFromTheCell * width))
            if (const std::optional<double> rise = RiseAbove(counts, at))
                background.push_back(*rise);
    if (int(background.size()) < FewestBackgroundPlaces)
        return 1;
    const double centre = Middle(background);
    std::vector<double> spread;
    for (const double rise : background)
        spread.push_back(std::abs(rise - centre));
    // The middle absolute deviation of a normal deviate is 0.6745 of its sigma.
    const double noise = Middle(spread) / 0.6745;
    if (noise <= 0)
        return 1;
    for (double& rise : background)
        rise = (rise - centre) / noise;
    std::ranges::sort(background);
    // How often a place of the background rises so high: by noise, as a normal deviate, or as often as the pattern's
    // own background does.
    const auto risesSoHigh = [&](double rise) {
        const auto higher = background.end() - std::ranges::lower_bound(background, rise);
        return std::max(0.5 * std::erfc(rise / std::sqrt(2.0)), double(higher) / double(background.size()));
    };
    // The multiple's own places: apart from the cell's reflections and from the lines, each place once.
    std::vector<double> rises;
    double last = -1;
    for (const double at : multiple) {
        if (at < from || at > to || at - last < width || Near(ofTheCell, at, ApartFromTheCell * width) ||
            Near(ofTheLines, at, ApartFromALine * width))
            continue;
        const std::optional<double> rise = RiseAbove(counts, at);
        if (!rise)
            continue;
        last = at;
        rises.push_back((*rise - centre) / noise);
    }
    // A superstructure shows in one to a few weak lines among its many extra reflections: the chance that the k
    // highest rises are each as high by chance, for k up to MostLinesShown, the least of those chances, times the
    // number of them weighed. A single rise is a witness only where the background holds none as high: the strongest
    // line of an impurity too faint for the peak search stood at one place of a multiple in measured patterns.
    if (rises.empty())
        return 1;
    std::ranges::sort(rises, std::greater<>());
    const auto places = int(rises.size());
    const int weighed = std::min(places, MostLinesShown);
    double least = 1;
    for (int k = 1; k <= weighed; ++k)
        least = std::min(least, ChanceOfExplaining(k, places, risesSoHigh(rises[std::size_t(k - 1)])));
    return std::min(1.0, least * weighed);
}

} // namespace indexingrun

} // namespace kelo
