#include "engine/processing/operations/stepsize.h"

#include "engine/core/activitylog.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/scans.h"
#include "engine/model/swappedout.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/numberprompt.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <span>

namespace kelo {

namespace {

int StepsPerBin(float step, float oldStep)
{
    return FloorToInt(double(step) / oldStep + 0.001);
}

/// Puts the scan on points of the new step, each of which holds the counting of `steps` of the old ones: its count time
/// becomes theirs, by which the dead-time correction and merging read the counts. Counts per second are rates, which
/// summed give the counts of all their steps by the time of one, as the peak-to-noise ratio reads them. A scan speed
/// stays where a step of the new size takes that time at that speed, as where its steps are summed, and gives way to
/// the count time where it would not. `weights` are those of the new points, or none.
void TakeNewPoints(Pattern& scan, float step, CountArray counts, int steps, List<float> weights = {})
{
    const double seconds = scan.SecondsPerStep() * (CountsPerSecond ? 1 : steps);
    scan.StepSize = step;
    if (seconds > 0 && std::abs(scan.SecondsPerStep() / seconds - 1) > 1e-4)
        scan.DwellTime = ToFloat(seconds);
    scan.Counts = std::move(counts);
    scan.Weights = std::move(weights);
    scan.UpdateExtent();
}

} // namespace

bool IsStepMultiple(float step, float oldStep)
{
    const int steps = StepsPerBin(step, oldStep);
    return steps > 1 && std::abs(double(steps) * oldStep - step) < 0.0001;
}

namespace {

/// The bins that `points` counts give, each starting `stride` points after the one before and `width` wide. A sum
/// stands for the counting of all its steps, as the count time then says: a bin that the scan's end cuts short would
/// hold only part of it, and is left out unless it is the only one.
int BinsOf(int points, int stride, int width, Binning binning)
{
    if (points < 1)
        return 0;
    const bool whole = binning == Binning::Sum && points >= width;
    return (whole ? points - width : points - 1) / stride + 1;
}

} // namespace

int BinScanPoints(Pattern& scan, float step, Binning binning, bool overlapping)
{
    const int stride = StepsPerBin(step, scan.StepSize);
    const int width = overlapping ? stride + 1 : stride;
    const int lastStart = (BinsOf(scan.NumPoints(), stride, width, binning) - 1) * stride;
    // The variance of a sum is the sum of its counts' variances, and that of a mean of k counts the k-th part of their
    // mean variance: weights that the file gave the counts follow them into the bins. A bin with a count whose weight
    // the file left unset has none either.
    const bool weighed = scan.Weights.size() == scan.Counts.size();
    CountArray bins;
    List<float> weights;
    for (int first = 0; first <= lastStart; first += stride) {
        const int taken = std::min(width, scan.NumPoints() - first);
        const auto points = std::span(scan.Counts).subspan(first, taken);
        const double sum = std::accumulate(points.begin(), points.end(), 0.0);
        bins.push_back(ClampToInt(binning == Binning::Average ? sum / double(taken) : sum));
        if (weighed) {
            const auto pointWeights = std::span(scan.Weights).subspan(first, taken);
            const bool unset = std::ranges::any_of(pointWeights, [](float weight) { return !(weight > 0); });
            const double variance = std::accumulate(pointWeights.begin(), pointWeights.end(), 0.0,
                                                    [](double total, float weight) { return total + 1 / weight; });
            const double scale = binning == Binning::Average ? double(taken) * taken : 1;
            weights.push_back(unset ? 0 : float(scale / variance));
        }
    }
    scan.StartAngle += scan.StepSize * float(width - 1) / 2;
    const int summed = binning == Binning::Sum ? width : 1;
    TakeNewPoints(scan, step, bins, summed, std::move(weights));
    return summed;
}

void InterpolateScan(Pattern& scan, float step)
{
    ReadyVectorRegisters();
    CountArray counts(PointsInRange(scan.StartAngle, scan.EndAngle, step));
    for (int i = 0; i < counts.Count(); ++i)
        counts[i] = PointValueAt(scan.Counts, i * double(step) / scan.StepSize);
    // Interpolated counts share their deviations with their neighbours, which no weight of a point's own can say: the
    // file's weights are dropped, and a fit takes the counting statistics.
    TakeNewPoints(scan, step, counts, 1);
}

namespace {

/// A background removed from the counts of `scan`, at its points; none where `removed` is not at them.
Pattern RemovedCurveOf(const Pattern& scan, std::span<const int> removed)
{
    Pattern curve;
    if (removed.empty() || removed.size() != scan.Counts.size())
        return curve;
    curve.StartAngle = scan.StartAngle;
    curve.StepSize = scan.StepSize;
    curve.Counts.assign(removed.begin(), removed.end());
    curve.UpdateExtent();
    return curve;
}

void KeepOwnRemovedCurve(Pattern& scan, CountArray curve)
{
    if (curve.empty() || !scan.SwappedOut)
        return;
    auto results = std::make_shared<SwappedOutResults>(*scan.SwappedOut);
    results->RemovedCurve = std::move(curve);
    scan.SwappedOut = std::move(results);
}

} // namespace

int MaxPointsForStep(float step)
{
    int most = 0;
    for (int scan = 1; scan <= ScanCount(); ++scan)
        most = std::max(most, PointsInRange(PatternRecs(scan).StartAngle, PatternRecs(scan).EndAngle, step));
    return most;
}

namespace {

/// The most points that the scan can keep at `step`: where it is binned, those of its counts averaged, which keep the
/// bin that its end cuts short; the question comes later.
int MostPointsAtStep(const Pattern& scan, float step)
{
    if (!IsStepMultiple(step, scan.StepSize))
        return PointsInRange(scan.StartAngle, scan.EndAngle, step);
    const int stride = StepsPerBin(step, scan.StepSize);
    return BinsOf(scan.NumPoints(), stride, UserAverage != 0 ? stride + 1 : stride, Binning::Average);
}

/// The first loaded scan that would keep one point alone at that step however it is binned, or none.
const Pattern* ScanShorterThanStep(float step)
{
    for (int scan = 1; scan <= ScanCount(); ++scan)
        if (MostPointsAtStep(PatternRecs(scan), step) < 2)
            return &PatternRecs(scan);
    return nullptr;
}

} // namespace

bool ResampleScans(float step)
{
    // The questions come first: the windows are painted while they wait, and must find the scans consistent.
    std::vector<Pattern> scans;
    std::vector<std::pair<int, double>> peakScales; // of each scan's counts, and the old step over the new
    // The background removed from a scan's counts, the pattern's or one that an overlaid scan took along, takes the
    // new points as they do.
    std::vector<Pattern> removedCurves;
    QString invented; // of the first scan put on a finer step, whose new points lie between those it measured
    for (int number = 1; number <= ScanCount(); ++number) {
        Pattern& scan = scans.emplace_back(PatternRecs(number));
        Pattern& removedCurve = removedCurves.emplace_back(
            RemovedCurveOf(scan, number == 1 ? RemovedBackground() : OverlaidRemovedBackground(scan)));
        const double stepRatio = scan.StepSize / double(step);
        if (IsStepMultiple(step, scan.StepSize)) {
            const bool average = AskYesNo(Str::AverageAdjacentPoints) == Answer::Yes;
            const Binning binning = average ? Binning::Average : Binning::Sum;
            peakScales.emplace_back(BinScanPoints(scan, step, binning, UserAverage != 0), stepRatio);
            if (!removedCurve.Counts.empty())
                BinScanPoints(removedCurve, step, binning, UserAverage != 0);
        } else if (step != scan.StepSize) {
            if (invented.isEmpty() && step < scan.StepSize * 0.99F)
                invented = ResTextSub(Str::InterpolatedToFinerStep, scan.FileName, FormatNum(step, 4),
                                      FormatNum(scan.StepSize, 4));
            InterpolateScan(scan, step);
            peakScales.emplace_back(1, stepRatio);
            if (!removedCurve.Counts.empty())
                InterpolateScan(removedCurve, step);
        } else {
            peakScales.emplace_back(1, 1);
        }
        // A sum keeps whole bins alone: a scan that it would leave one point is refused, as one too short for any
        // binning is at the step's entry, and nothing has changed. The step may be within the scan's range.
        if (scan.NumPoints() < 2 && PatternRecs(number).NumPoints() >= 2) {
            ShowStatus(Status::Logged, ResTextSub(Str::SumLeavesOnePoint, PatternRecs(number).FileName));
            return false;
        }
    }

    EraseOops();
    for (int number = 1; number <= CountOf(scans); ++number) {
        PatternRecs(number) = std::move(scans[number - 1]);
        // The peaks and profiles were measured on the counts of the old points.
        const auto [factor, stepRatio] = peakScales[std::size_t(number - 1)];
        if (factor != 1 || stepRatio != 1)
            ScalePeakIntensities(
                number - 1, [factor](float) { return factor; }, stepRatio);
        if (number == 1)
            ScaleFitIntensities([factor](float) { return factor; }, stepRatio);
        else if (factor != 1 || stepRatio != 1)
            ScaleStoredFits(
                PatternRecs(number), [factor](float) { return factor; }, stepRatio);
        if (number > 1)
            KeepOwnRemovedCurve(PatternRecs(number), std::move(removedCurves[std::size_t(number - 1)].Counts));
    }
    if (!removedCurves.front().Counts.empty())
        KeepRemovedBackground(std::move(removedCurves.front().Counts));
    ClearBackground();
    UpdateScanRange(Recount::Yes);
    WriteLog(Str::ChangeScanStepsize, " = " + NumText(step));
    if (!invented.isEmpty())
        HeldNote(invented);
    return true;
}

bool ChangeStepSize()
{
    const auto isCurrent = [](double step) { return std::abs(step - CurrentScan.StepSize) <= 0.001; };
    const auto objection = [&](double step) -> QString {
        if (step < 0.005 || step > 0.5)
            return Str::InvalidStepsize;
        if (isCurrent(step))
            return {};
        if (MaxPointsForStep(float(step)) > MaxScanPoints)
            return Str::TooManyPoints;
        // A scan whose whole range lies within one new step would keep its first point alone, at its start.
        if (const Pattern* scan = ScanShorterThanStep(float(step)))
            return ResTextSub(Str::StepExceedsRange, FormatNum(scan->EndAngle - scan->StartAngle, 3), scan->FileName);
        return {};
    };
    QString proposal = FormatNum(CurrentScan.StepSize, 6);
    for (;;) {
        const std::optional<double> step = InputNumber(Str::EnterNewStepsize, proposal, objection);
        if (!step || isCurrent(*step))
            return false;
        if (ResampleScans(float(*step)))
            return true;
        proposal = FormatNum(*step, 6);
    }
}

} // namespace kelo
