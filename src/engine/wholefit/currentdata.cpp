// The current pattern and radiation as the data of a refinement.

#include "engine/model/anodes.h"
#include "engine/model/scans.h"
#include "engine/wholefit/wholefit.h"

#include <cmath>

namespace kelo {

namespace {

/// An overlaid scan's counts at the points of the current pattern: by its own points where the grids agree, else
/// interpolated; 0 outside the scan.
std::vector<double> OnCurrentPoints(const Pattern& scan, const WPFData& data)
{
    std::vector<double> counts(static_cast<std::size_t>(data.Points()), 0);
    const double start = scan.StartAngle + scan.ScanShift;
    const int n = scan.NumPoints();
    if (n == 0 || scan.StepSize <= 0)
        return counts;
    for (int k = 0; k < data.Points(); ++k) {
        const double x = (data.TwoTheta(k) - start) / scan.StepSize;
        const auto i = static_cast<int>(std::floor(x + 0.01));
        if (i < 0 || i >= n)
            continue;
        double value = scan.Counts[i];
        if (i + 1 < n && x - i > 0.01)
            value += (scan.Counts[i + 1] - scan.Counts[i]) * (x - i);
        counts[static_cast<std::size_t>(k)] = value;
    }
    return counts;
}

} // namespace

WPFData CurrentWPFData()
{
    WPFData data;
    data.Start = CurrentScan.StartAngle;
    data.Step = CurrentScan.StepSize;
    data.Counts.assign(WorkCounts.begin(), WorkCounts.end());
    const AnodeRec& anode = CurrentAnode();
    data.Lambda1 = anode.KAlpha1;
    data.Lambda2 = anode.KAlpha2;
    data.Ka2Ratio = anode.Ratio > 0 ? anode.Ratio : 2;
    data.Ka2Lines = Ka2Present && anode.KAlpha2 > anode.KAlpha1;
    for (const Pattern& scan : OverlaidScans)
        data.Overlays.push_back(OnCurrentPoints(scan, data));
    return data;
}

} // namespace kelo
