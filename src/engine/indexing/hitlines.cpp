#include "engine/indexing/hitlines.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"

namespace kelo::indexingrun {

/// Which lines of the run are the K-alpha-2 twins of earlier lines, as TwinsAmong finds them.
std::vector<bool> TwinLines(const IndexingState& state)
{
    return TwinsAmong(state.Observed);
}

SearchFaintPeaks FaintLinesOf(const IndexingState& state)
{
    SearchFaintPeaks faint;
    if (state.Faint.empty() || state.Observed.empty())
        return faint;
    faint.From = state.Observed.front().TwoTheta;
    faint.Reach = SinToTwoTheta(HalfLambda() * double(SearchDMax(state, 0)));
    for (const FaintPeak& peak : state.Faint)
        if (peak.TwoTheta >= faint.From && peak.TwoTheta <= faint.Reach)
            faint.Peaks.push_back(peak);
    return faint;
}

} // namespace kelo::indexingrun
