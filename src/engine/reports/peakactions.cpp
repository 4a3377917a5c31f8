#include "engine/reports/peakactions.h"

#include "engine/core/changes.h"
#include "engine/core/resultlists.h"
#include "engine/core/windows.h"
#include "engine/model/calibration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/editing/peakediting.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/searchmatch/peakassignment.h"
#include "platform/convert.h"

#include <cmath>

namespace kelo {
namespace {

bool IsUnmatched(const ReflRec& line)
{
    return line.State < ReflState::Excluded;
}

} // namespace

void RescalePeaks()
{
    // The pattern's own strongest peak is brought to the pattern's largest count. The peaks of overlaid scans neither
    // set the factor nor take it: they were found at their own scans' counts, and an overlaid scan's higher peak would
    // leave the pattern's peaks short of its count.
    auto own = PeakList | std::views::filter(&PeakRec::InCurrentPattern);
    int highest = 0;
    for (const PeakRec& peak : own)
        highest = std::max(highest, peak.Height);
    const int largest = CurrentScan.MaxCount;
    if (highest <= 0 || largest <= 0 || std::abs(highest - largest) <= ToInt(std::sqrt(largest)) / 2)
        return;
    const double factor = double(largest) / highest;
    for (PeakRec& peak : own) {
        for (int* counts : {&peak.Height, &peak.Background, &peak.Area})
            *counts = ClampToInt(*counts * factor);
    }
    Notify(Changed::Peaks);
}

void GraftIndices()
{
    MatchPeaksToLines();
    Notify(Changed::Peaks);
}

void TrimUngraftedPeaks()
{
    // The peaks of overlaid scans never take a line: they stay for the comparison with the overlaid scans.
    if (PeakList.RemoveIf([](const PeakRec& peak) { return peak.InCurrentPattern() && peak.LinePhase == 0; }) > 0) {
        PeakHeader.PeakPick = 0;
        OwnEditedPeaks();
        AfterPeakChange();
    }
}

bool MoveIndicesToNeighbour(int peak, int direction)
{
    if (!PeakList.Has(peak) || !PeakList.Has(peak + direction))
        return false;
    PeakRec& from = PeakList[peak];
    PeakRec& to = PeakList[peak + direction];
    if (Miller{to.H, to.K, to.L} != Miller())
        return false;
    for (const auto index : {&PeakRec::H, &PeakRec::K, &PeakRec::L})
        std::swap(from.*index, to.*index);
    OwnEditedPeaks();
    Notify(Changed::Peaks);
    return true;
}

void EraseListedPeak(int peak)
{
    DeletePeak(peak);
    AfterPeakChange();
}

void EraseComparedPeak(int peak)
{
    DropPeak(peak);
    AfterPeakChange();
}

void EraseCalibrationLine(int line)
{
    const bool wasMatched = !IsUnmatched(Refl[line]);
    Refl.Remove(line);
    if (wasMatched) {
        CalibSet.MatchCount = Refl.Count() - int(std::ranges::count_if(Refl, IsUnmatched));
        if (CalibSet.MatchCount > CalibSet.PolyOrder)
            return CalibrateFromPeaks();
        CloseWindow(WindowId::xCSRM);
        HideSideList(SideList::Calibration);
    }
    Notify(Changed::Calibration);
}

void TrimUnmatchedLines()
{
    if (Refl.RemoveIf(IsUnmatched) > 0)
        CalibrateFromPeaks();
}

} // namespace kelo
