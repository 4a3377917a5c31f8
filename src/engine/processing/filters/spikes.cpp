/*
 * Repairs single bad points, both spikes and drop-outs, from the counts on either side of them.
 * RemoveSpikes runs both repairs on a copy of the current scan, and only when something was
 * repaired does it save the undo copy, take over the counts and bring peaks, weights and range
 * into line with them.
 */
#include "engine/processing/filters/spikes.h"

#include "engine/core/activitylog.h"
#include "engine/core/status.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/pointweights.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"

#include <utility>

namespace kelo {

int RepairSpikes(Pattern& scan, PeakHeaderRec& header, std::span<const int> background)
{
    const std::vector<PeakRec> spikes = FindPeaks(PeakSearchMode::Spikes, header, scan, background);
    CountArray& counts = scan.Counts;
    for (const PeakRec& spike : spikes) {
        // The limits leave a neighbour on both sides of whichever of the three points is highest;
        // they need a scan of at least five points.
        const auto near = counts.begin() + std::clamp(scan.PointAt(spike.TwoTheta), 2, counts.Count() - 3);
        const auto top = std::max_element(near - 1, near + 2);
        *top = ToInt((double(top[-1]) + top[1]) / 2);
    }
    return CountOf(spikes);
}

int RepairDropOuts(Pattern& scan)
{
    constexpr int TooMany = 50;
    CountArray& counts = scan.Counts;
    const int n = counts.Count();
    const auto isEmpty = [](int count) { return count < 1; };
    // The limit is 20 empty points for a scan of 200, and 50 from 500 points on. Under ten points
    // it is 0, which always returns here and so keeps the neighbour indices below valid.
    if (std::ranges::count_if(counts, isEmpty) >= std::min(TooMany, n / 10))
        return 0;

    const int plenty = ToInt(std::sqrt(std::max(scan.MaxCount, 0)));
    int repaired = 0;
    for (int i = 0; i < n; ++i) {
        // An end point has one neighbour, which stands in for both. Of two adjacent empty points
        // neither is filled, as each sees the other.
        const int left = counts[i > 0 ? i - 1 : 1];
        const int right = counts[i < n - 1 ? i + 1 : n - 2];
        if (isEmpty(counts[i]) && left > plenty && right > plenty) {
            counts[i] = int((qint64(left) + right) / 2);
            ++repaired;
        }
    }
    return repaired;
}

int RemoveSpikes()
{
    ShowWorking();
    Pattern scan = CurrentScan;
    int repaired = RepairSpikes(scan, PeakHeader, PeakSearchBackground());
    repaired += RepairDropOuts(scan);
    if (repaired == 0) {
        ShowStatus(Status::Logged, Str::NoSpikeFound);
        return 0;
    }
    SaveUndoCopy(true);
    // A peak whose top was repaired, on a spike or a line too narrow for the instrument taken for one, takes the top
    // of the counts left there and widens as its net height falls; an undo gives it back as it was.
    KeepPeaksForUndo();
    const CountArray before = std::exchange(WorkCounts, std::move(scan.Counts));
    ReshapePeakTops(0, CurrentScan, before);
    DropWeights(CurrentScan);
    UpdateScanRange(Recount::Yes);
    WriteLog(Str::RemoveDataSpikes, {});
    ShowIdle();
    return repaired;
}

} // namespace kelo
