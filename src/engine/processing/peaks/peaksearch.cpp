#include "engine/processing/peaks/peaksearch.h"

#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/filters/savitzkygolay.h"
#include "engine/processing/peaks/peakmeasure.h"
#include "numlib/signal/kalpha2.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"

namespace kelo {

namespace {

constexpr int SmallestHalfWidth = 3;
constexpr int ShortestRun = 3; // points of negative curvature
/// A run of curvature falls between two peaks to this share of both its tops or less, and by twice its noise, where
/// the filter spans both.
constexpr int ValleyShare = 2;
constexpr int ValleyNoise = 2;
/// A top lies where the K-alpha-2 of a line falls within this share of their splitting.
constexpr double TwinShare = 0.25;
constexpr int LowestTop = 10;      // counts
constexpr double SpikeReach = 0.3; // degrees
constexpr float LargestArea = 2.1e9F;
constexpr int FirstPassFilter = 15;
constexpr int LongestAutoFilter = 20;

/// The rounded mean of the magnitudes between 0 and `limit`, both left out, over `divisor`; 0 when there are none.
int MeanMagnitude(std::span<const int> values, double limit, int divisor)
{
    double sum = 0;
    int count = 0;
    for (const int value : values) {
        if (const double magnitude = std::abs(double(value)); magnitude > 0 && magnitude < limit) {
            sum += magnitude;
            ++count;
        }
    }
    return count == 0 ? 0 : ToInt(sum / count / divisor);
}

/// The counts and the curve added point by point.
std::vector<int> Sum(std::span<const int> counts, std::span<const int> curve)
{
    std::vector<int> sums(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        sums[i] = ClampToInt(double(counts[i]) + curve[i]);
    return sums;
}

std::vector<float> Scaled(std::span<const int> values, float factor)
{
    std::vector<float> scaled(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        scaled[i] = factor * float(std::max(values[i], 0));
    return scaled;
}

/// Half the mean of the curvatures that are smaller than the mean of all.
int CurvatureNoise(std::span<const int> curvature)
{
    return MeanMagnitude(curvature, MeanMagnitude(curvature, HUGE_VAL, 1), 2);
}

class PeakFinder {
public:
    PeakFinder(PeakSearchMode mode, const PeakHeaderRec& header, const Pattern& scan, std::span<const int> background,
               std::span<const int> removed)
        : m_mode(mode), m_header(header), m_scan(scan), m_background(background),
          m_filter(SmallestHalfWidth + (Spikes() ? 0 : std::max(header.Filter, 0)),
                   header.FilterType == PeakFilterShape::Quartic, 2),
          m_smooth(m_filter.HalfWidth(), header.FilterType == PeakFilterShape::Quartic),
          m_reach(ToInt(Spikes() ? SpikeReach / scan.StepSize + 3 : header.BGRange / scan.StepSize + 1)),
          m_sigmas(Spikes() ? std::max(Prefs.NoiseSigma + 1, 3.0F) : std::max(header.Sigmas, 1.0F)),
          m_counted(removed.size() == scan.Counts.size() ? Sum(scan.Counts, removed) : std::vector<int>()),
          m_countScale(CountScaleOf(Counted(), CountingTime(scan))),
          m_outlineScale(m_counted.empty() ? m_countScale : CountScaleOf(scan.Counts, CountingTime(scan))),
          m_noiseFloor(m_counted.empty() ? std::vector<float>() : Scaled(removed, m_countScale))
    {
    }

    std::vector<PeakRec> Run(int maxPeaks) const
    {
        const auto pointOf = [&](float angle) {
            return ClampToInt((angle - m_scan.StartAngle) / m_scan.StepSize, 0, m_scan.NumPoints());
        };
        const int halfWidth = m_filter.HalfWidth();
        const int end = pointOf(m_header.RangeTo) - halfWidth;
        std::vector<int> sharpness(m_scan.NumPoints());
        for (int i = halfWidth; i < end; ++i)
            sharpness[i] = -m_filter.CurvatureAt(m_scan.Counts, i);
        const int noise = CurvatureNoise(sharpness);

        std::vector<PeakRec> peaks;
        int run = 0;
        int sharpest = noise;
        int candidate = 0;
        int plateauStart = 0; // of the points in a row that hold the largest curvature of the run
        int plateauEnd = -2;
        int lastTop = -1;
        int splitFrom = -1; // the top of the part of the run before the valley that split it
        // Two runs of curvature can lead to one top, which is one peak. Two tops of one feature can be measured at one
        // place too, within a step, where no two peaks can be told apart: that is one peak, at its higher top. Returns
        // whether the candidate became one.
        const auto evaluateCandidate = [&] {
            const int top = TopNear(candidate);
            const bool twin = splitFrom >= 0 && IsTwinPlace(splitFrom, top);
            std::optional<PeakRec> peak = top != lastTop && !twin ? Evaluate(top) : std::nullopt;
            if (peak && !peaks.empty() && std::abs(peak->TwoTheta - peaks.back().TwoTheta) < m_scan.StepSize) {
                if (peak->Height <= peaks.back().Height)
                    peak.reset();
                else
                    peaks.pop_back();
            }
            if (peak) {
                peaks.push_back(*peak);
                lastTop = top;
            }
            return peak.has_value();
        };
        // Where neighbouring peaks lie closer than the filter's width, as at coarse steps, it spans both, and their
        // curvature is one run that falls between them and rises again: each top of the run is a candidate of its own.
        // A second top where the K-alpha-2 of the first falls is that line's twin, which the search measures with it.
        const bool splits = m_mode == PeakSearchMode::InRange || m_mode == PeakSearchMode::WholeScan;
        int valley = 0; // the least curvature of the run since its largest
        int valleyAt = 0;
        const auto deep = [&](int value) {
            return value >= ValleyShare * valley && value - valley >= ValleyNoise * noise;
        };
        int i = pointOf(m_header.RangeFrom) + halfWidth;
        for (; i < end && CountOf(peaks) < maxPeaks; ++i) {
            if (sharpness[i] > 0) {
                if (run == 0 || sharpness[i] >= sharpest || sharpness[i] < valley) {
                    valley = sharpness[i];
                    valleyAt = i;
                }
                if (splits && sharpest > noise && run - (i - valleyAt) >= ShortestRun && deep(sharpest) &&
                    deep(sharpness[i])) {
                    splitFrom = evaluateCandidate() ? lastTop : TopNear(candidate);
                    run = i - valleyAt;
                    sharpest = noise;
                    valley = sharpness[i];
                    valleyAt = i;
                }
                ++run;
                // At fine steps the whole-number curvature stays level over many points around a top: the candidate is
                // then the middle of the level, where the top lies, and not its last point.
                if (sharpness[i] > sharpest || (sharpness[i] == sharpest && i != plateauEnd + 1))
                    plateauStart = i;
                if (sharpness[i] >= sharpest) {
                    sharpest = sharpness[i];
                    plateauEnd = i;
                    candidate = (plateauStart + plateauEnd) / 2;
                }
                continue;
            }
            if (sharpest > noise && run >= ShortestRun && evaluateCandidate())
                i += m_mode != PeakSearchMode::Quick;
            run = 0;
            sharpest = noise;
            splitFrom = -1;
        }
        // Where the searched range ends within a peak's curvature, the peak is one as well. On the rise of a peak whose
        // top lies beyond the scan the counts find no foot after the top, and the rise is no peak.
        if (i >= end && sharpest > noise && run >= ShortestRun && CountOf(peaks) < maxPeaks)
            evaluateCandidate();
        return peaks;
    }

private:
    bool Spikes() const { return m_mode == PeakSearchMode::Spikes; }

    /// Counting alone raises single counts of a flat stretch by three sigmas in some places over a whole scan, and
    /// one such count at the top of a bump of the curvature makes it a peak; by twice as many, nowhere. A peak spans
    /// the points of the filter: the counts smoothed over them stand above the smoothed counts at its feet by as many
    /// sigmas of their own counting noise, which is smaller. Where peaks crowd, the filter spans several of them, and
    /// only tops that stand out by twice the sigmas are known to be peaks. Spikes are single points, and the quick
    /// count weighs nothing.
    bool SmoothedStandsAbove(const PeakOutline& peak, int height) const
    {
        constexpr double CountingNeverReaches = 2;
        if (Spikes() || m_mode == PeakSearchMode::Quick ||
            StandsAbove(height, peak.Background + 1.0, peak.Top, CountingNeverReaches))
            return true;
        const int halfWidth = m_smooth.HalfWidth();
        const int last = m_scan.NumPoints() - 1 - halfWidth;
        const auto smoothed = [&](int point) {
            point = std::clamp(point, halfWidth, last);
            return std::pair{double(m_smooth.ValueAt(m_scan.Counts, point)),
                             double(m_smooth.SpreadAt(Counted(), point))};
        };
        const auto [top, topSpread] = smoothed(peak.Top);
        double level = peak.Background;
        double variance = topSpread * topSpread;
        if (m_background.size() != m_scan.Counts.size()) {
            const auto [left, leftSpread] = smoothed(peak.Top - peak.Left.Distance);
            const auto [right, rightSpread] = smoothed(peak.Top + peak.Right.Distance);
            const double toLeft = double(peak.Right.Distance) / (peak.Left.Distance + peak.Right.Distance);
            level = toLeft * left + (1 - toLeft) * right;
            variance +=
                toLeft * toLeft * leftSpread * leftSpread + (1 - toLeft) * (1 - toLeft) * rightSpread * rightSpread;
        }
        return top - level >= m_sigmas * std::sqrt(m_countScale * variance);
    }

    /// Whether the count `height` at the point `point` stands above `level` by the threshold.
    bool StandsAbove(int height, double level, int point, double share = 1) const
    {
        return share * m_sigmas * std::sqrt(m_countScale * height + NoiseFloorAt(point)) + level <= height;
    }

    /// The counts as they were counted, with the background that was removed from them.
    std::span<const int> Counted() const { return m_counted.empty() ? std::span<const int>(m_scan.Counts) : m_counted; }

    /// The variance of the counting noise of a background that was removed from the counts; 0 for counts as they
    /// were counted.
    float NoiseFloorAt(int point) const
    {
        return m_noiseFloor.empty() ? 0 : m_noiseFloor[std::size_t(std::clamp(point, 0, CountOf(m_noiseFloor) - 1))];
    }

    bool FinelySampled() const { return m_scan.StepSize <= 0.02F && Lambda() >= 1; }

    /// The narrowest FWHM that the instrument can give.
    float NarrowestWidth() const
    {
        const double steps = std::sqrt(m_filter.HalfWidth());
        return float(m_scan.StepSize * (FinelySampled() ? steps : std::min(steps, 1.5)));
    }

    /// Whether the top at the point `top` of a coarsely stepped scan, of the FWHM `width`, has a neighbour above
    /// `background` by the threshold. A sharp line measured at a coarse step spans a point or two, and the width that
    /// its area gives it falls below the narrowest that the instrument gives; with counts beside its top it is such a
    /// line, where a spike is a single count. Its area holds its top and that neighbour, a step of width at least: a
    /// narrower width, or one of nothing or less, is an area below that of the top alone, which the counts about the
    /// top took away, and no line.
    bool SampledByFewPoints(int top, int background, float width) const
    {
        if (Spikes() || FinelySampled() || width < m_scan.StepSize || top < 1 || top + 1 >= m_scan.NumPoints())
            return false;
        return StandsAbove(m_scan.Counts[top - 1], background + 1.0, top - 1) ||
               StandsAbove(m_scan.Counts[top + 1], background + 1.0, top + 1);
    }

    /// Whether the point `top` lies where the K-alpha-2 of a line at the point `line` falls, within a quarter of
    /// their splitting, in counts that hold K-alpha-2.
    bool IsTwinPlace(int line, int top) const
    {
        if (!Ka2Present || PlotState.AnodeIndex >= UserAnode)
            return false;
        const AnodeRec& anode = CurrentAnode();
        const double at = m_scan.AngleAt(line);
        const double twin = CompanionAngle(at, anode.KAlpha1, anode.KAlpha2);
        return std::abs(m_scan.AngleAt(top) - twin) <= TwinShare * (twin - at);
    }

    int TopNear(int candidate) const
    {
        const int reach = ToInt(std::sqrt(m_filter.HalfWidth()));
        int top = candidate;
        for (int i = candidate - reach; i <= candidate + reach; ++i)
            if (m_scan.Counts[i] > m_scan.Counts[top])
                top = i;
        return top;
    }

    PeakOutline OutlineAt(int top) const
    {
        PeakOutline peak{.Top = top,
                         .Left = PeakLeftFoot(m_scan.Counts, top, m_header.BGAverage, m_reach),
                         .Right = PeakRightFoot(m_scan.Counts, top, m_header.BGAverage, m_reach),
                         .CountScale = m_outlineScale};
        if (m_background.size() == m_scan.Counts.size()) {
            peak.Left.Level = float(m_background[top - peak.Left.Distance]);
            peak.Right.Level = float(m_background[top + peak.Right.Distance]);
            peak.Background = m_background[top];
        } else {
            LimitFootLevels(peak.Left, peak.Right, m_outlineScale);
            peak.Background = FootLineAtTop(peak.Left, peak.Right);
        }
        return peak;
    }

    std::optional<PeakRec> Evaluate(int top) const
    {
        PeakRec peak{.TwoTheta = m_scan.AngleAt(top), .Height = m_scan.Counts[top]};
        if (peak.Height < LowestTop * m_countScale)
            return std::nullopt;
        const PeakOutline outline = OutlineAt(top);
        peak.Background = outline.Background;
        if (!StandsAbove(peak.Height, peak.Background + 1.0, top) || !SmoothedStandsAbove(outline, peak.Height))
            return std::nullopt;
        if (m_mode == PeakSearchMode::Quick)
            return peak;

        const auto [angle, area] = MeasurePeak(m_scan, outline, m_header.PeakLocation, m_filter.HalfWidth());
        peak.TwoTheta = angle;
        peak.FWHM = FWHMFactor() * area * m_scan.StepSize / float(peak.NetHeight());
        if ((peak.FWHM < NarrowestWidth()) != Spikes() && !SampledByFewPoints(top, peak.Background, peak.FWHM))
            return std::nullopt;
        peak.Area = area > LargestArea ? peak.Height : ClampToInt(area);
        if (Spikes()) {
            peak.Background = int((qint64(m_scan.Counts[top - 1]) + m_scan.Counts[top + 1]) / 2);
            if (!StandsAbove(peak.Height, peak.Background, top))
                return std::nullopt;
        }
        return peak;
    }

    PeakSearchMode m_mode;
    const PeakHeaderRec& m_header;
    const Pattern& m_scan;
    std::span<const int> m_background;
    SavitzkyGolay m_filter;
    SavitzkyGolay m_smooth; // of the same points
    int m_reach;            // points within which the feet are sought
    float m_sigmas;
    std::vector<int> m_counted; // with a background that was removed; empty for counts as they were counted
    float m_countScale;         // counts of the scan, with a removed background, to one counted event
    // Of the counts as they stand, whose rise to a neighbour and whose feet tell where a peak ends: on counts net of a
    // background, feet that the noise of the removed background is set against run out far into the flanks, whose
    // counts, cut at 0 there, give too small an area.
    float m_outlineScale;
    std::vector<float> m_noiseFloor; // the variance of the counting noise of a removed background, at each point
};

/// The first pass and the longest filter that the second may take hold at the common step of 0.02 degree, and reach
/// as far in degrees at others: a first pass of so many points would take the noise of a finely stepped scan for
/// narrow peaks, and choose too short a filter for the second.
constexpr double SettingStep = 0.02;

/// The filter setting whose half-width, the setting and SmallestHalfWidth points, reaches as far as that of
/// `setting` at the setting step.
int SettingAtStep(int setting, float step)
{
    const double points = (setting + SmallestHalfWidth) * (SettingStep / step) - SmallestHalfWidth;
    return ClampToInt(points, 0, MaxFilterHalfWidth - SmallestHalfWidth);
}

int AutoFilterLength(float meanFwhm, float step)
{
    return ClampToInt(meanFwhm / step / 2, 0, SettingAtStep(LongestAutoFilter, step));
}

/// Peaks that span more than twice as many points as the longest filter takes in are sought in the scan with each run
/// of so many points summed into one that the filter spans them: a filter of a small part of a peak sees the counting
/// noise of its flanks as curvature, and splits the peak or passes it over. Sums of counted events are counted events
/// themselves, so that the search judges the noise as before.
constexpr int LongestFilter = MaxFilterHalfWidth - SmallestHalfWidth; // of the settings, which add SmallestHalfWidth
constexpr double BinnedBeyond = 2;

/// The points summed into one for a search of peaks of this mean FWHM; 1 for the scan as it is.
int BinningFor(float meanFwhm, float step)
{
    const double wanted = meanFwhm / step / 2; // as AutoFilterLength asks
    return wanted > BinnedBeyond * LongestFilter ? ClampToInt(std::ceil(wanted / LongestFilter), 2, MaxScanPoints) : 1;
}

std::vector<int> Binned(std::span<const int> counts, int factor)
{
    std::vector<int> sums;
    for (std::size_t first = 0; first + std::size_t(factor) <= counts.size(); first += std::size_t(factor)) {
        qint64 sum = 0;
        for (std::size_t i = first; i < first + std::size_t(factor); ++i)
            sum += counts[i];
        sums.push_back(ClampToInt(double(sum)));
    }
    return sums;
}

Pattern Binned(const Pattern& scan, int factor)
{
    Pattern binned;
    static_cast<PatternRec&>(binned) = scan;
    binned.StartAngle = scan.StartAngle + float(factor - 1) / 2 * scan.StepSize;
    binned.StepSize = scan.StepSize * float(factor);
    binned.Counts = Binned(scan.Counts, factor);
    binned.UpdateExtent();
    return binned;
}

/// Peaks of a binned scan with the heights of the scan itself; the angles, widths and areas are the same.
std::vector<PeakRec> InScanCounts(std::vector<PeakRec> peaks, int factor)
{
    for (PeakRec& peak : peaks) {
        peak.Height = ToInt(double(peak.Height) / factor);
        peak.Background = ToInt(double(peak.Background) / factor);
    }
    return peaks;
}

} // namespace

std::vector<PeakRec> FindPeaks(PeakSearchMode mode, PeakHeaderRec& header, const Pattern& scan,
                               std::span<const int> background, int maxPeaks, std::span<const int> removed)
{
    if (scan.Counts.empty() || scan.StepSize <= 0)
        return {};
    ReadyVectorRegisters();
    if (mode >= PeakSearchMode::Spikes || header.RangeFrom == header.RangeTo) {
        header.RangeFrom = scan.StartAngle;
        header.RangeTo = scan.EndAngle;
        header.EraseExisting = true;
    }

    std::vector<PeakRec> peaks = PeakFinder(mode, header, scan, background, removed).Run(maxPeaks);
    if (!peaks.empty() && (mode == PeakSearchMode::InRange || mode == PeakSearchMode::WholeScan)) {
        float widths = 0;
        for (const PeakRec& peak : peaks)
            widths += peak.FWHM;
        header.MeanFWHM = widths / float(peaks.size());
    }
    return peaks;
}

std::vector<PeakRec> FindPeaks(PeakSearchMode mode, PeakHeaderRec& header)
{
    return FindPeaks(mode, header, CurrentScan, {}, MaxPeaks, RemovedBackground());
}

std::vector<PeakRec> PeakSearch(PeakHeaderRec& header, const Pattern& scan, std::span<const int> background,
                                std::span<const int> removed)
{
    const auto search = [&] { return FindPeaks(PeakSearchMode::InRange, header, scan, background, MaxPeaks, removed); };
    if (header.AutoFilter) {
        const int ownFilter = std::exchange(header.Filter, SettingAtStep(FirstPassFilter, scan.StepSize));
        std::vector<PeakRec> found = search();
        if (found.empty()) {
            header.Filter = ownFilter;
            return search();
        }
        if (const int factor = BinningFor(header.MeanFWHM, scan.StepSize); factor > 1) {
            header.Filter = ownFilter;
            return InScanCounts(
                PeakSearch(header, Binned(scan, factor), Binned(background, factor), Binned(removed, factor)), factor);
        }
        // Peaks that ask for a filter as long as the one that found them may be neighbours that it took together,
        // whose width would ask for a longer filter still. The first pass is halved while that finds more peaks, until
        // they ask for a shorter filter than the one that found them. Where the first pass asks for a shorter filter,
        // as on every one of the 182 measured patterns of the open data, the search is as before.
        while (header.Filter > 0 && AutoFilterLength(header.MeanFWHM, scan.StepSize) >= header.Filter) {
            const int wider = header.Filter;
            const float widerWidth = header.MeanFWHM;
            header.Filter = wider / 2;
            std::vector<PeakRec> more = search();
            if (more.size() <= found.size()) {
                header.Filter = wider;
                header.MeanFWHM = widerWidth;
                break;
            }
            found = std::move(more);
        }
        header.Filter = AutoFilterLength(header.MeanFWHM, scan.StepSize);
    }
    return search();
}

std::vector<PeakRec> PeakSearch(PeakHeaderRec& header)
{
    return PeakSearch(header, CurrentScan, PeakSearchBackground(), RemovedBackground());
}

std::span<const int> PeakSearchBackground()
{
    return BackgroundPoints.Count() >= 4 ? std::span<const int>(BackgroundCurve) : std::span<const int>();
}

float FWHMFactor()
{
    if (Prefs.AreaWidthFactor < 0.5F || Prefs.AreaWidthFactor > 2)
        Prefs.AreaWidthFactor = PrefsRec().AreaWidthFactor;
    return Prefs.AreaWidthFactor;
}

bool AreaHeldAsHeight(const PeakRec& peak, float step)
{
    return peak.NetHeight() > 0 && step > 0 &&
           double(peak.FWHM) * peak.NetHeight() / (double(FWHMFactor()) * step) > LargestArea;
}

} // namespace kelo
