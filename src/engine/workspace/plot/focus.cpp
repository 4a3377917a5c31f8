/*
 * Rebuilds the current pattern from its peak list. A profile for each peak is summed over the
 * points of the scan, and the sum is scaled so that its highest point meets the pattern's maximum;
 * noise and background are added if asked for. WorkCounts is copied, not changed, and the result
 * is handed on as a derived pattern.
 */
#include "engine/workspace/plot/focus.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/undocopy.h"
#include "engine/workspace/plot/strings.h"
#include "numlib/fit/peakshape.h"
#include "platform/convert.h"
#include "platform/random.h"

namespace kelo {

namespace {

constexpr double FaintestTail = 0.5; // counts

/// Walks outward from the centre for as long as the profile counts. A peak beside the scan adds its tail.
void AddProfile(std::vector<double>& sum, double centre, double height, double fwhm)
{
    const PeakShape shape = ChosenShape();
    const double k = WidthCoefficient(shape, fwhm);
    const int points = CountOf(sum);
    const auto walk = [&](int point, int direction) {
        for (; point >= 0 && point < points; point += direction) {
            const double value = CalcIPC(shape, CurrentScan.AngleAt(point) - centre, height, k);
            // Added before the test, so the first value under the limit still counts.
            sum[std::size_t(point)] += value;
            if (value < FaintestTail)
                break;
        }
    };
    // A centre before the scan gives -1, so only the upward walk has points; one beyond it gives
    // the last point, so only the downward walk has. Starting at neighbouring points counts none
    // twice.
    const int below = std::clamp(CurrentScan.PointAt(centre), -1, points - 1);
    walk(below, -1);
    walk(below + 1, 1);
}

std::vector<double> SumOfProfiles(const FocusOptions& options)
{
    std::vector<double> sum(std::size_t(CurrentScan.NumPoints()));
    // Broadening 3 at a step of 0.02 gives 5 * 0.02 = 0.1 degrees.
    const double fwhm = double(options.Broadening + 2) * CurrentScan.StepSize;
    const AnodeRec& anode = CurrentAnode();
    for (const PeakRec& peak : PeakList) {
        const double height = options.Background ? peak.NetHeight() : peak.Height;
        AddProfile(sum, peak.TwoTheta, height, fwhm);
        // The same d at the second wavelength, by Bragg's law: sin(theta) = KAlpha2 / 2d. A Ratio
        // of 2 gives it half the height.
        if (const double d = TwoThetaToD(peak.TwoTheta); options.Ka2 && d > 0)
            AddProfile(sum, SinToTwoTheta(anode.KAlpha2 / (2 * d)), height / anode.Ratio, fwhm);
    }
    return sum;
}

double WithNoise(double counts, double deviations, double floor)
{
    // The floor keeps some noise between the peaks, where the net count is near 0. At a level of
    // 100 and 2 deviations, a draw of 0.9 adds 2 * 0.4 * 10 = 8.
    const double level = std::max(counts, floor);
    return std::max(level + deviations * (Rnd() - 0.5) * std::sqrt(level), 1.0);
}

} // namespace

std::optional<CountArray> FocusedCounts(FocusOptions options)
{
    if (ScanCount() == 0)
        return {};
    // Options that the anode or the pattern cannot serve are switched off in this function's own
    // copy.
    options.Ka2 &= PlotState.AnodeIndex != UserAnode;
    options.Background &= HasBackground();
    const std::vector<double> sum = SumOfProfiles(options);
    const auto highest = std::ranges::max_element(sum);
    if (*highest < FaintestTail)
        return {};

    const auto backgroundAt = [&](int point) { return options.Background ? BackgroundCurve[point] : 0; };
    // The background is added again below, so it is taken off here: a maximum of 1000 over a
    // background of 200 leaves 800 for the highest peak.
    const double top = std::max(CurrentScan.MaxCount - backgroundAt(int(highest - sum.begin())), 0);
    // A top of 40000 gives 200 / 10 = 20; a top of 100 would give 1 and is raised to 2.
    const double floor = std::max(ToInt(std::sqrt(top) / 10), 2);
    CountArray counts = WorkCounts;
    for (int point = 0; point < counts.Count(); ++point) {
        const double net = sum[std::size_t(point)] * top / *highest;
        counts[point] =
            ClampToInt((options.Noise > 0 ? WithNoise(net, options.Noise / 2.0, floor) : net) + backgroundAt(point));
    }
    return counts;
}

void FocusPattern(const FocusOptions& options)
{
    if (auto counts = FocusedCounts(options))
        TurnOnOops(DerivedKind::Simulation, std::move(*counts));
    else
        ShowStatus(Status::Logged, Str::NoPeaksToFocus);
}

} // namespace kelo
