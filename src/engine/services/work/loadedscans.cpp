/*
 * Installs the current pattern, manages the scans overlaid on it, and keeps the overall range, the
 * view and the dependent settings in step. A pattern that is read goes through TakeFileAnode
 * before InstallPattern, since the first compares its anode with the one still in use and the
 * second replaces that. Scan numbers in this code count the current pattern as 1, so overlaid scan
 * n lies at index n - 2 of OverlaidScans. OverallStart, OverallEnd and MaxCounts are shared state:
 * they are reset from the current pattern and then widened by the overlaid scans. Changes are
 * announced through Notify once the state is complete.
 */
#include "engine/services/work/loadedscans.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/cellgraph.h"
#include "engine/model/colortables.h"
#include "engine/model/globals.h"
#include "engine/model/latticeset.h"
#include "engine/model/macros.h"
#include "engine/model/openoptions.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/smoothing.h"
#include "engine/model/swappedout.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/patternnotes.h"
#include "engine/services/work/recentpatterns.h"
#include "engine/services/work/strings.h"
#include "platform/convert.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace kelo {
namespace {

void ZeroNegatives(CountArray& counts)
{
    for (int& count : counts)
        count = std::max(count, 0);
}

void GiveDefaultLook(Pattern& scan, int countOffset, ColorRef line, ColorRef fill)
{
    scan.ScanShift = 0;
    scan.ScanScale = 1;
    scan.CountOffset = countOffset;
    scan.CurveLineStyle = LineStyle::Solid;
    scan.CurveFillStyle = PlotState.PatternFillStyle;
    scan.LineColor = line;
    scan.FillColor = fill;
}

void ShowAllCounts()
{
    PlotState.ViewLo = 0;
    PlotState.ViewHi = GetFullScale();
}

void TakeRangeOfCurrentScan()
{
    OverallStart = CurrentScan.StartAngle;
    OverallEnd = CurrentScan.EndAngle;
}

void FitViewToNewPattern()
{
    // The lock holds an existing view; with a width of 0 there is none to hold, and the angles are
    // set from the data.
    const bool keepAngles = PlotState.XLock && PlotState.ViewWidth() != 0;
    if (!keepAngles) {
        // As shown, with a zero shift kept from the pattern before: the view would lose the pattern's last counts.
        PlotState.ViewFrom = DataFrom();
        PlotState.ViewTo = DataTo();
    }
    if (!PlotState.YLock) {
        ShowAllCounts();
        // Scaled to what lies within the kept angles instead of the full pattern, and at least 100
        // counts high.
        if (keepAngles)
            PlotState.ViewHi = std::max(ScanPlotScale(1, 1, PlotState.ViewFrom, PlotState.ViewTo), 100);
    }
    // Comes last, because ShowAllCounts sets the lower end to 0, which has no logarithm.
    if (PlotState.IntensityScale == ScaleMode::Logarithmic)
        PlotState.ViewLo = LogScaleFloor();
}

/// Fine steps need longer filters to span a peak.
void WidenFiltersForStep(float step)
{
    if (step >= 0.02f)
        return;
    // A step of 0.01 asks for a filter of 4 and a smoothing width of 3, a step of 0.015 for 3 and
    // 2. Larger values that are already set stay.
    const int least = step <= 0.01f ? 4 : 3;
    PeakHeader.Filter = std::max(PeakHeader.Filter, least);
    SmoothSet.SmoothWidth = std::max(SmoothSet.SmoothWidth, least - 1);
}

void ForgetResultsOfOldPattern()
{
    // One zero for each point of the new pattern, so InstallPattern calls this after the scan has
    // become current.
    BackgroundCurve.assign(WorkCounts.size(), 0);
    BackSet.PurgeState = Purge::None;
    BackSet.AreaRatio = 0;
    BackSet.NetArea = 0;
    CellRefined = false;
    CellData[0].Shown = false; // the refined cell of the pattern before
    // A peak that the user typed into the lattice table was one of the pattern before.
    auto& rows = LatticeSet.Rows;
    // The other rows move up in their order and the tail is blanked, so the table keeps its
    // length: rows A, typed B, C become A, C and an empty one.
    const auto typed =
        std::stable_partition(rows.begin(), rows.end(), [](const LatticeRowRec& row) { return !row.Typed; });
    std::fill(typed, rows.end(), LatticeRowRec{});
    SMState.SMEraseHits = true;
    if (SMParams.SMInputMode == SMFocus::TracePhases)
        SMParams.SMInputMode = SMFocus::MajorPhases;
}

int NextStackingOffset()
{
    if (OpenOptions.OverlayOffset == 0)
        return 0;
    int highest = 0;
    for (const Pattern& scan : OverlaidScans)
        highest = std::max(highest, scan.CountOffset);
    // The offset is a percentage of the current pattern's largest count: with 2000 counts, a
    // setting of 10 and the highest scan at 500, the next one goes to 700. The first one goes to
    // 200.
    return ClampToInt(highest + double(CurrentScan.MaxCount) * OpenOptions.OverlayOffset / 100);
}

void WidenRangeFor(const Pattern& scan)
{
    // This can widen the range but not shrink it, so after a scan has become smaller the range
    // must first be reset, as in UpdateScanRange.
    OverallStart = std::min(OverallStart, scan.StartAngle + scan.ScanShift);
    OverallEnd = std::max(OverallEnd, scan.EndAngle + scan.ScanShift);
    MaxCounts = std::max(MaxCounts, ClampToInt(double(scan.MaxCount) * scan.ScanScale + scan.CountOffset));
}

} // namespace

qint64 NegativeCounts(const CountArray& counts)
{
    // To be asked before the scan goes to InstallPattern, which sets these counts to 0.
    return std::ranges::count_if(counts, [](int count) { return count < 0; });
}

void InstallPattern(Pattern scan, ScanOrigin origin)
{
    ZeroNegatives(scan.Counts);
    // Weights belong to the counts point by point. A set of another length, or one that starts
    // with 0 or less, is dropped as a whole.
    if (scan.Weights.size() != scan.Counts.size() || (!scan.Weights.empty() && scan.Weights.front() <= 0))
        scan.Weights.clear();
    GiveDefaultLook(scan, 0, DisplayColors.Palette[PlotColor::Pattern], PlotState.PatternFillColor);
    if (Prefs.ForceAnode || !IsAnode(scan.Anode))
        scan.Anode = PlotState.AnodeIndex;
    // Compared before the anode in use is overwritten below; afterwards the two would be equal.
    const bool anodeChanges = scan.Anode != PlotState.AnodeIndex;

    CurrentScan = std::move(scan);
    CurrentScan.UserWavelength = 0; // the pattern's is the user anode's in the table
    PlotState.AnodeIndex = CurrentScan.Anode;
    MaxCounts = CurrentScan.MaxCount;
    // The order matters: SpreadScanRange hands on the range that is set here.
    TakeRangeOfCurrentScan();
    SpreadScanRange();
    FitViewToNewPattern();
    ForgetResultsOfOldPattern();
    // A running macro keeps the filter widths that it has set.
    if (MacroRunning == 0)
        WidenFiltersForStep(CurrentScan.StepSize);

    // These steps read the anode and the scan that were put in place above.
    if (origin == ScanOrigin::New) {
        Ka2Present = ReadScansHoldKa2();
        AddRecentFile(CurrentScan);
        LoadPatternNotes();
    }
    Notify(Changed::Scans | Changed::View | Changed::Background | (anodeChanges ? Changed::Wavelength : Changes{}));
}

bool ReadScansHoldKa2()
{
    return PlotState.AnodeIndex != UserAnode && Prefs.WaveLine != AnodeLine::KBeta;
}

bool OverlaidScanHoldsKa2(const Pattern& scan)
{
    return scan.SwappedOut ? scan.SwappedOut->Ka2Present : ReadScansHoldKa2() && !scan.Ka2Stripped;
}

void AddOverlaidScan(Pattern scan)
{
    // A scan of the user anode that brings no wavelength of its own, as the pattern swapped out, has the one in use.
    if (scan.Anode == UserAnode && !IsUsableWavelength(scan.UserWavelength))
        scan.UserWavelength = AnodeTable[UserAnode].KAlpha1;
    else if (scan.Anode != UserAnode)
        scan.UserWavelength = 0;
    if (!scan.HasOwnDisplay) {
        // ScanCount() + 1 is the number that the scan will have once it is added.
        const ColorRef color = DisplayColors.Scans[ScanCount() + 1];
        GiveDefaultLook(scan, NextStackingOffset(), color, color);
    }
    WidenRangeFor(scan);
    OverlaidScans.push_back(std::move(scan));
    // Not searched since it was overlaid, whatever a peak file read before said of a scan of its number.
    if (const int tag = ScanCount() - 1; tag < SearchedScanTags)
        PeakHeader.SearchedScans.reset(std::size_t(tag));
    Notify(Changed::Scans);
}

void OverlaysFullMsg()
{
    ShowMsg(ResTextNum(Str::OverlayListFull, MaxScans - 1), Msg::Information);
}

void RemoveOverlaidScan(int scan)
{
    OverlaidScans.Remove(scan - 2);
    // The active number stays unless it is now past the end: with scan 4 of 4 active, removing one
    // makes 3 active. Without overlaid scans it is 0.
    PlotState.ActiveScan = OverlaidScans.empty() ? 0 : std::min(PlotState.ActiveScan, ScanCount());
    Notify(Changed::Scans);
}

void DropOverlaidScans()
{
    OverlaidScans.clear();
    PlotState.ActiveScan = 0;
    PlotState.ScanSumOn = false;
    PlotState.ScanDiffOn = false;
    // With no pattern of at least two points loaded, there is no range to return to.
    if (CurrentScan.MaxCount > 0 && CurrentScan.NumPoints() > 1) {
        MaxCounts = std::min(MaxCounts, CurrentScan.MaxCount);
        if (!PlotState.YLock && PlotState.ViewHi > CurrentScan.MaxCount)
            ShowAllCounts();
        TakeRangeOfCurrentScan();
        if (!PlotState.XLock)
            ClampViewToData();
    }
    Notify(Changed::Scans | Changed::View);
}

bool MoveActiveScan(int target)
{
    const int from = PlotState.ActiveScan - 2;
    if (!OverlaidScans.Has(from))
        return false;
    // The target is a final place, so it needs no correction for the gap that the removal leaves.
    // With A, B, C, D as scans 2 to 5, moving A to 4 removes index 0 and inserts at index 2: B, C,
    // A, D.
    const int to = std::clamp(target, 2, ScanCount()) - 2;
    if (to == from)
        return false;
    Pattern moved = std::move(OverlaidScans[from]);
    OverlaidScans.Remove(from);
    OverlaidScans.insert(OverlaidScans.begin() + to, std::move(moved));
    Notify(Changed::Scans | (FollowMovedScan(from + 2, to + 2) ? Changed::Peaks : Changes{}));
    return true;
}

void UpdateScanRange(Recount recount)
{
    // The axis keeps some height over a flat or negative pattern, but the pattern's largest count is its own.
    int axisTop = CurrentScan.MaxCount;
    if (recount == Recount::Yes) {
        axisTop = IntensityRange({0, CurrentScan.NumPoints() - 1}).Largest;
        CurrentScan.MaxCount = WorkCounts.empty() ? 0 : std::ranges::max(WorkCounts);
    }
    // Starts again from the current pattern alone, so that the range can also shrink; the overlaid
    // scans then widen it.
    TakeRangeOfCurrentScan();
    MaxCounts = ClampToInt(double(axisTop) + CurrentScan.CountOffset);
    std::ranges::for_each(OverlaidScans, WidenRangeFor);

    // A view that reaches near the top follows the data, while one zoomed in further is kept: with
    // MaxCounts at 10000, a top of 9000 gives 10800 and is reset, but 5000 gives 6000 and stays. A
    // recount resets it even when the axis is locked.
    if (recount == Recount::Yes || (!PlotState.YLock && 1.2 * PlotState.ViewHi > MaxCounts))
        ShowAllCounts();
    if (!PlotState.XLock)
        ClampViewToData();
    Notify(Changed::Scans | Changed::View);
}

void SpreadScanRange()
{
    CalibSet.RangeFrom = Cell.TwoThetaLo = PeakHeader.RangeFrom = BackSet.RangeStart = OverallStart;
    CalibSet.RangeTo = Cell.TwoThetaHi = PeakHeader.RangeTo = BackSet.RangeEnd = OverallEnd;
}

void SwapPointArrays()
{
    // Both bounds are the current length, so the copy must have exactly as many points. Otherwise
    // the counts would no longer fit the scan.
    CheckIndex(UndoCounts.Count(), WorkCounts.Count(), WorkCounts.Count());
    std::swap(WorkCounts, UndoCounts);
    // The weights go along with their counts, so a second call brings both back.
    std::swap(CurrentScan.Weights, UndoWeights);
    ZeroNegatives(WorkCounts);
    Notify(Changed::Scans);
}

bool IsAnode(int index)
{
    return index >= 0 && index < AnodeCount;
}

bool TakeFileAnode(Pattern& scan, float wavelength)
{
    // A copy from before any change, for the comparison at the end.
    const AnodeRec user = AnodeTable[UserAnode];
    if (Prefs.ForceAnode)
        return false;
    if (!IsAnode(scan.Anode)) {
        // Gives back the instrument anode together with the user anode's record, and empties the
        // store, so that the next file with an anode fills it afresh.
        if (HeldInstrumentAnode) {
            std::tie(scan.Anode, AnodeTable[UserAnode]) = *HeldInstrumentAnode;
            HeldInstrumentAnode.reset();
            return scan.Anode != PlotState.AnodeIndex || AnodeTable[UserAnode].KAlpha1 != user.KAlpha1;
        }
        return false;
    }
    // Filled by the first file that names an anode, and not by those that follow: with instrument
    // anode 2, files of anodes 1 and 3 leave 2 held, and a file without one then gets 2.
    if (!HeldInstrumentAnode)
        HeldInstrumentAnode = {PlotState.AnodeIndex, user};
    if (scan.Anode == UserAnode)
        SetUserWavelength(wavelength);
    return scan.Anode != PlotState.AnodeIndex || AnodeTable[UserAnode].KAlpha1 != user.KAlpha1;
}

} // namespace kelo
