#include "engine/processing/operations/stepsize.h"

#include "engine/core/activitylog.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/numberprompt.h"
#include "engine/processing/pointweights.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <numeric>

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
/// the count time where it would not.
void TakeNewPoints(Pattern& scan, float step, CountArray counts, int steps)
{
    const double seconds = scan.SecondsPerStep() * (CountsPerSecond ? 1 : steps);
    scan.StepSize = step;
    if (seconds > 0 && std::abs(scan.SecondsPerStep() / seconds - 1) > 1e-4)
        scan.DwellTime = ToFloat(seconds);
    scan.Counts = std::move(counts);
    DropWeights(scan);
    scan.UpdateExtent();
}

} // namespace

bool IsStepMultiple(float step, float oldStep)
{
    const int steps = StepsPerBin(step, oldStep);
    return steps > 1 && std::abs(double(steps) * oldStep - step) < 0.0001;
}

void BinScanPoints(Pattern& scan, float step, Binning binning, bool overlapping)
{
    const int stride = StepsPerBin(step, scan.StepSize);
    const int width = overlapping ? stride + 1 : stride;
    // A sum stands for the counting of all its steps, as the count time then says: a bin that the scan's end cuts short
    // would hold only part of it, and is left out unless it is the only one.
    const bool whole = binning == Binning::Sum && scan.NumPoints() >= width;
    const int lastStart = whole ? scan.NumPoints() - width : scan.NumPoints() - 1;
    CountArray bins;
    for (int first = 0; first <= lastStart; first += stride) {
        const auto points = std::span(scan.Counts).subspan(first, std::min(width, scan.NumPoints() - first));
        const double sum = std::accumulate(points.begin(), points.end(), 0.0);
        bins.push_back(ClampToInt(binning == Binning::Average ? sum / double(points.size()) : sum));
    }
    scan.StartAngle += scan.StepSize * float(width - 1) / 2;
    TakeNewPoints(scan, step, bins, binning == Binning::Sum ? width : 1);
}

void InterpolateScan(Pattern& scan, float step)
{
    CountArray counts(PointsInRange(scan.StartAngle, scan.EndAngle, step));
    for (int i = 0; i < counts.Count(); ++i)
        counts[i] = PointValueAt(scan.Counts, i * double(step) / scan.StepSize);
    TakeNewPoints(scan, step, counts, 1);
}

int MaxPointsForStep(float step)
{
    int most = 0;
    for (int scan = 1; scan <= ScanCount(); ++scan)
        most = std::max(most, PointsInRange(PatternRecs(scan).StartAngle, PatternRecs(scan).EndAngle, step));
    return most;
}

void ResampleScans(float step)
{
    // The questions come first: the windows are painted while they wait, and must find the scans consistent.
    std::vector<Pattern> scans;
    for (int number = 1; number <= ScanCount(); ++number) {
        Pattern& scan = scans.emplace_back(PatternRecs(number));
        if (IsStepMultiple(step, scan.StepSize)) {
            const bool average = AskYesNo(Str::AverageAdjacentPoints) == Answer::Yes;
            BinScanPoints(scan, step, average ? Binning::Average : Binning::Sum, UserAverage != 0);
        } else if (step != scan.StepSize) {
            InterpolateScan(scan, step);
        }
    }

    EraseOops();
    for (int number = 1; number <= CountOf(scans); ++number)
        PatternRecs(number) = std::move(scans[number - 1]);
    ClearBackground();
    UpdateScanRange(Recount::Yes);
    WriteLog(Str::ChangeScanStepsize, " = " + NumText(step));
}

bool ChangeStepSize()
{
    const auto isCurrent = [](double step) { return std::abs(step - CurrentScan.StepSize) <= 0.001; };
    const auto objection = [&](double step) -> QString {
        if (step < 0.005 || step > 0.5)
            return Str::InvalidStepsize;
        return !isCurrent(step) && MaxPointsForStep(float(step)) > MaxScanPoints ? Str::TooManyPoints : QString();
    };
    const std::optional<double> step =
        InputNumber(Str::EnterNewStepsize, FormatNum(CurrentScan.StepSize, 6), objection);
    if (!step || isCurrent(*step))
        return false;
    ResampleScans(float(*step));
    return true;
}

} // namespace kelo
