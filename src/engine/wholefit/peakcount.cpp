/*
 * Compares the number of peaks found in the fitting range with the number of refined parameters,
 * searching with a copy of the shared settings so that their own range stays unchanged.
 */
#include "engine/wholefit/peakcount.h"

#include "engine/model/peaks.h"
#include "engine/processing/peaks/peaksearch.h"

namespace kelo {

constexpr int MostCountedPeaks = 501;

int ObservablePeaks(const WPFGlobalRec& global, const Pattern& scan)
{
    // The program's search settings, over the fitting range only.
    PeakHeaderRec header = PeakHeader;
    header.RangeFrom = global.From2T;
    header.RangeTo = global.To2T;
    return int(FindPeaks(PeakSearchMode::InRange, header, scan, {}, MostCountedPeaks).size());
}

bool ParamsExceedPeaks(const WPFModel& model, const Pattern& scan)
{
    if (CountUsedPhases(model, true) == 0)
        return false;
    // Equal counts do not exceed: 12 peaks for 12 parameters answers false.
    return ObservablePeaks(model.Global, scan) < CountRefinedParams(model, 1);
}

} // namespace kelo
