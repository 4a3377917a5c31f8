#include "engine/model/peaks.h"

#include "engine/model/globals.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "platform/paths.h"

namespace kelo {

PeakHeaderRec PeakHeader;
// What is known of the listed peaks goes with the work.
const SettingsData resetPeakHeader{[initial = PeakHeader] {
    PeakHeaderRec settings = initial;
    TakeWhatIsKnownOfThePeaks(settings, PeakHeader);
    PeakHeader = settings;
}};

NumberedList<PeakRec> PeakList;
QString PeakListKeptFrom;
NumberedList<PaintRec> PaintList;
const WorkData resetPeaks{PeakList, PeakListKeptFrom, PaintList};
// Emptied work knows nothing of peaks.
const WorkData resetSearchedScans{[] { TakeWhatIsKnownOfThePeaks(PeakHeader, {}); }};

void TakeWhatIsKnownOfThePeaks(PeakHeaderRec& header, const PeakHeaderRec& from)
{
    header.LineMatch = from.LineMatch;
    header.MeanFWHM = from.MeanFWHM;
    header.SearchedScans = from.SearchedScans;
    header.ListSearch = from.ListSearch;
}

void MarkPeaksFoundOn(const QString& path)
{
    const QString current = ScanCount() > 0 ? CurrentScan.Folder + CurrentScan.FileName : QString();
    PeakListKeptFrom = PeakList.Empty() || SamePath(path, current) ? QString() : path;
}

namespace {

/// The number that item `number` of a numbered list has after the item `from` was moved to `to`, the items between
/// moving up or down by one. With `to` 0 the item `from` is removed: it gets 0, and the items after it move down.
int NumberAfterMove(int number, int from, int to)
{
    if (number == from)
        return to;
    if (to == 0)
        return number > from ? number - 1 : number;
    if (from < to && number > from && number <= to)
        return number - 1;
    if (to < from && number >= to && number < from)
        return number + 1;
    return number;
}

/// Gives each peak's number in `field` the place that it takes after the move.
bool Renumber(int PeakRec::*field, int offset, int from, int to)
{
    bool changed = false;
    for (PeakRec& peak : PeakList) {
        const int before = peak.*field + offset;
        const int after = before > 0 ? NumberAfterMove(before, from, to) : before;
        changed |= after != before;
        peak.*field = after - offset;
    }
    return changed;
}

} // namespace

bool FollowMovedScan(int from, int to)
{
    RenumberSearchedScans([from, to](int scan) { return NumberAfterMove(scan, from, to); });
    return Renumber(&PeakRec::Tag, 1, from, to);
}

void RenumberSearchedScans(const std::function<int(int scan)>& scanAfter)
{
    std::bitset<SearchedScanTags> after;
    for (int tag = 1; tag < SearchedScanTags; ++tag) {
        const int scan = PeakHeader.SearchedScans[std::size_t(tag)] ? scanAfter(tag + 1) : 0;
        if (scan >= 2 && scan - 1 < SearchedScanTags)
            after.set(std::size_t(scan - 1));
    }
    PeakHeader.SearchedScans = after;
}

bool FollowMovedOverlay(int from, int to)
{
    return Renumber(&PeakRec::LinePhase, 0, from, to);
}

float ZeroShiftedAngle(const PeakRec& peak)
{
    return peak.TwoTheta + PlotState.ZeroShift;
}

bool PeaksFromFits()
{
    return !PeakList.Empty() && PeakList[1].TwoThetaESD != 0;
}

PeakLocator ListedPeakTops()
{
    return PeaksFromFits() ? PeakLocator::ProfileFit : ListedPeakSearch().PeakLocation;
}

PeakSearchSettings CurrentPeakSearch()
{
    const PeakHeaderRec& h = PeakHeader;
    return {.Filter = h.Filter,
            .FilterType = h.FilterType,
            .PeakLocation = h.PeakLocation,
            .Sigmas = h.Sigmas,
            .Cutoff = h.Cutoff,
            .BGRange = h.BGRange,
            .BGAverage = h.BGAverage,
            .RangeFrom = h.RangeFrom,
            .RangeTo = h.RangeTo};
}

PeakSearchSettings ListedPeakSearch()
{
    return PeakHeader.ListSearch.value_or(CurrentPeakSearch());
}

} // namespace kelo
