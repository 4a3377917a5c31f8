// The peak search behind thumbnails. It ignores the user's parameters, so that all thumbnails can be compared.

#include "engine/core/commands/thumbnails.h"
#include "engine/core/registration.h"
#include "engine/processing/peaks/peaksearch.h"
#include "platform/convert.h"

namespace kelo {
namespace {

constexpr double FilterHalfWidth = 0.12; // degrees, whatever the step
constexpr int ShortestHalfWidth = 3;     // points, of filter 0
constexpr int LongestFilter = 46;

std::vector<PeakRec> QuickPeakSearch(const Pattern& scan)
{
    PeakHeaderRec header;
    header.Filter = ClampToInt(FilterHalfWidth / scan.StepSize - ShortestHalfWidth, 0, LongestFilter);
    header.RangeFrom = scan.StartAngle;
    header.RangeTo = scan.EndAngle;
    return FindPeaks(PeakSearchMode::Quick, header, scan);
}

const Registration registration{[] { Command::QuickPeakSearch.Handle(QuickPeakSearch); }};

} // namespace
} // namespace kelo
