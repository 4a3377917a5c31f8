/*
 * Turns mouse and key input in the zoom pane into changes of PeakList, which is numbered from 1
 * and ordered by angle. A click passes from EditPeakAtMouse through AddPeakAt to AddPickedPeak,
 * which either takes the pick as it is or measures a peak from WorkCounts. PeakHeader.PeakPick
 * holds the picked number between calls. Additions, key moves and single removals end with
 * OwnEditedPeaks and then Notify.
 */
#include "engine/processing/editing/peakediting.h"

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/status.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/editing/backgroundediting.h"
#include "engine/processing/editing/nudge.h"
#include "engine/processing/editing/strings.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peakmeasure.h"
#include "engine/services/view/panes.h"
#include "numlib/sorts.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr int NoPeakPicked = -1;
constexpr float FallbackFwhm = 0.1f; // degrees
constexpr int TopReach = 2;          // points on each side of a pick within which the top is sought

bool Refused()
{
    Beep();
    return false;
}

/// Two listed peaks stand at least two steps apart.
bool NearAListedPeak(float angle)
{
    return std::ranges::any_of(PeakList,
                               [angle](const PeakRec& peak) { return StepsBetween(peak.TwoTheta, angle) < 2; });
}

int PointOfPick(float angle)
{
    // The inner max keeps the clamp's bounds in order when the scan has no points.
    return std::clamp(CurrentScan.PointAt(angle), 0, std::max(CurrentScan.NumPoints() - 1, 0));
}

bool RejectPeakPick(Qt::KeyboardModifiers modifiers, int counts, float angle)
{
    // An exact peak reads no surrounding counts, so neither the length of the scan nor the height
    // of its curve matters, just a minimum of 5 counts.
    if (modifiers == Qt::ControlModifier)
        return counts < 5;
    // OutlineNear needs room for its window around the top; six points are the least that pass.
    const bool tooShort = CurrentScan.NumPoints() <= 2 * TopReach + 1;
    // Where the pattern holds 1000 counts, a plain click up to 1200 is accepted. Other modifiers
    // skip this height test.
    return tooShort || (modifiers == Qt::NoModifier && counts > 1.2 * WorkCounts[PointOfPick(angle)]);
}

int PlaceFor(float angle)
{
    // For peaks at 20, 30 and 40, an angle of 35 gives place 3; one above them all gives the count
    // plus one, which appends.
    const auto above = std::ranges::find_if(PeakList, [angle](const PeakRec& peak) { return peak.TwoTheta > angle; });
    return static_cast<int>(above - PeakList.begin()) + 1;
}

/// It stands on its neighbour's background, if it clears that.
PeakRec ExactPeak(int counts, float angle)
{
    PeakRec peak{.TwoTheta = angle, .FWHM = InstrumentFWHM(angle, FallbackFwhm), .Height = counts};
    peak.Background = ToInt(std::sqrt(counts));
    if (!PeakList.Empty()) {
        // The neighbour is the peak just below, or the first if there is none. For 400 counts
        // beside a background of 50, 380 clears it and 50 replaces the provisional 20; for 100
        // counts beside 95, 90 does not, and 10 stays.
        const int beside = PeakList[std::max(PlaceFor(angle) - 1, 1)].Background;
        if (counts - std::sqrt(counts) >= beside)
            peak.Background = beside;
    }
    // A width of 0.1 degrees, a net height of 90 and steps of 0.02 give an area of 500.
    peak.Area = ToInt(peak.FWHM * peak.NetHeight() / CurrentScan.StepSize / 0.9);
    return peak;
}

PeakOutline OutlineNear(float angle)
{
    const int last = CurrentScan.NumPoints() - 1;
    // Clamping the centre keeps all five points of the window inside the scan. It relies on
    // RejectPeakPick having turned away short scans, or the upper bound could fall below the
    // lower.
    const auto centre = WorkCounts.begin() + std::clamp(PointOfPick(angle), TopReach, last - TopReach);
    const int top = static_cast<int>(std::max_element(centre - TopReach, centre + TopReach + 1) - WorkCounts.begin());

    const int reach = ToInt(PeakHeader.BGRange / CurrentScan.StepSize + 1);
    const auto leftFoot = [&] { return PeakLeftFoot(WorkCounts, top, PeakHeader.BGAverage, reach); };
    const auto rightFoot = [&] { return PeakRightFoot(WorkCounts, top, PeakHeader.BGAverage, reach); };
    // A top within two points of either end has no room for a foot on that side, so the foot of
    // the other side serves for both. With 100 as the last point, a top at 99 uses its left foot
    // twice.
    PeakOutline outline{.Top = top,
                        .Left = top > TopReach ? leftFoot() : rightFoot(),
                        .Right = top < last - TopReach ? rightFoot() : leftFoot()};
    LimitFootLevels(outline.Left, outline.Right);
    outline.Background = std::max(FootLineAtTop(outline.Left, outline.Right), 0);
    return outline;
}

/// Too weak to be measured, it gets the instrument's width and, if need be, the height of the noise.
PeakRec WeakPeak(const PeakOutline& outline)
{
    const float angle = CurrentScan.AngleAt(outline.Top);
    const int top = WorkCounts[outline.Top];
    // On a background of 100, a top of 105 has a net height of 5 and an area of 10. A top of 101
    // does not clear 102, so the net height becomes 10 and the peak is listed at 110.
    const double net = top < outline.Background + 2 ? std::sqrt(outline.Background) : top - outline.Background;
    return {.TwoTheta = angle,
            .FWHM = InstrumentFWHM(angle, FallbackFwhm),
            .Height = ToInt(outline.Background + net),
            .Area = std::max(ToInt(2 * net), 1),
            .Background = outline.Background};
}

PeakRec MeasuredPeak(float angle)
{
    const PeakOutline outline = OutlineNear(angle);
    const int top = WorkCounts[outline.Top];
    // The top must clear the background by its square root plus 2: at least 112 counts over 100.
    // This also keeps the net height that divides the area below from being zero.
    if (outline.Background + std::sqrt(outline.Background) + 2 > top)
        return WeakPeak(outline);

    const auto [twoTheta, area] = MeasurePeak(CurrentScan, outline, PeakHeader.PeakLocation, PeakHeader.Filter + 3);
    // The width comes from area over height: an area of 1000 and a net height of 100 make 8 steps,
    // and the result is never less than one step. An area close to the limit of a 32-bit int is
    // not converted; the top count takes its place.
    return {.TwoTheta = twoTheta,
            .FWHM = CurrentScan.StepSize * std::max(0.8f * area / static_cast<float>(top - outline.Background), 1.0f),
            .Height = top,
            .Area = area > 2.1e9f ? top : ToInt(area),
            .Background = outline.Background};
}

bool NudgeSideways(PeakRec& peak, int pixels)
{
    const int x = AnglePoint(peak.TwoTheta);
    if (pixels < 0 ? x <= 0 || peak.TwoTheta < CurrentScan.StartAngle
                   : x >= ZoomBoxSize.width() || peak.TwoTheta > CurrentScan.EndAngle)
        return Refused();
    peak.TwoTheta = PointAngle(x + pixels * PanePixel);
    return true;
}

bool NudgeHeight(PeakRec& peak, StepWay way)
{
    const auto height = NudgedCounts(peak.Height, way);
    // A step down stops at the background, so the net height cannot turn negative.
    if (height)
        peak.Height = std::max(*height, peak.Background);
    return height.has_value();
}

} // namespace

bool EditPeakAtMouse(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)
{
    if (button == Qt::LeftButton && PeakHeader.PeakPick == NoPeakPicked)
        return AddPeakAt(modifiers, position);
    if (button == Qt::LeftButton) {
        // A dragged peak may have passed another, and PlaceFor relies on ascending angles.
        SortPeak(PeakList.Items());
        Notify(Changed::Peaks);
        return true;
    }
    if (button != Qt::RightButton || !PeakList.Has(PeakHeader.PeakPick))
        return false;
    RemovePeakRecord(PeakHeader.PeakPick);
    return true;
}

bool AddPeakAt(Qt::KeyboardModifiers modifiers, QPoint position)
{
    if (PeakList.Count() >= MaxPeaks) {
        ShowMsg(ResTextNum(Str::PeakListIsFull, MaxPeaks), Msg::Information);
        return false;
    }
    const float angle = PointAngle(position.x());
    if (!CurrentScan.Covers(angle) || NearAListedPeak(angle))
        return Refused();
    return AddPickedPeak(modifiers, PatternCountsAt(position.y()), angle);
}

bool AddPickedPeak(Qt::KeyboardModifiers modifiers, int counts, float angle)
{
    if (RejectPeakPick(modifiers, counts, angle))
        return Refused();
    std::optional<PeakRec> peak;
    // If the work fails inside Guarded, the peak stays empty and the list is left as it was.
    if (!Guarded("npi",
                 [&] { peak = modifiers == Qt::ControlModifier ? ExactPeak(counts, angle) : MeasuredPeak(angle); }))
        return false;
    const PeakRec& found = *peak; // NOLINT(bugprone-unchecked-optional-access): Guarded ran to its end
    // A measured top may be that of a listed peak, which would then stand in the list twice.
    if (NearAListedPeak(found.TwoTheta))
        return Refused();
    PeakHeader.PeakPick = PlaceFor(found.TwoTheta);
    PeakList.Insert(PeakHeader.PeakPick, found);
    OwnEditedPeaks();
    Notify(Changed::Peaks);
    return true;
}

int NudgePeak(int key, int peak)
{
    PeakRec& record = PeakList[peak];
    // Each key reaches one branch. Down is not tried for a peak already at its background.
    const bool moved = (key == Qt::Key_Left && NudgeSideways(record, -1)) ||
                       (key == Qt::Key_Right && NudgeSideways(record, 1)) ||
                       (key == Qt::Key_Up && NudgeHeight(record, StepWay::Primary)) ||
                       (key == Qt::Key_Down && record.NetHeight() > 0 && NudgeHeight(record, StepWay::Secondary));
    if (!moved)
        return peak;
    const bool passedBelow = peak > 1 && PeakList[peak - 1].TwoTheta > record.TwoTheta;
    const bool passedAbove = peak < PeakList.Count() && PeakList[peak + 1].TwoTheta < record.TwoTheta;
    if (passedBelow || passedAbove) {
        // The copy is needed because the record refers into the list, which Remove changes.
        // Removal comes first so that PlaceFor does not count the old entry: with peaks at 20, 30
        // and 31, moving the second to 31.5 leaves 20 and 31, and it returns as number 3.
        const PeakRec nudged = record;
        PeakList.Remove(peak);
        peak = PlaceFor(nudged.TwoTheta);
        PeakList.Insert(peak, nudged);
    }
    OwnEditedPeaks();
    Notify(Changed::Peaks);
    return peak;
}

void RemovePeakRecord(int peak)
{
    PeakList.Remove(peak);
    PeakHeader.PeakPick = 0;
    OwnEditedPeaks();
    Notify(Changed::Peaks);
}

void DeletePeak(int peak)
{
    if (PeakList.Count() < 2)
        ClearPeakList();
    else
        RemovePeakRecord(peak);
}

void DropPeak(int peak)
{
    // Tag 0 marks the peaks of the current pattern. If this is the last of them, the whole list
    // goes, even when peaks with other tags remain.
    if (PeakList[peak].Tag == 0 && std::ranges::count(PeakList, 0, &PeakRec::Tag) < 2)
        ClearPeakList();
    else
        DeletePeak(peak);
}

bool IsPeakPick(int number)
{
    return PlotState.ZoomTool == PlotTool::PeakEdit && PeakList.Has(number);
}

bool IsBackgroundPick(int number)
{
    return PlotState.ZoomTool == PlotTool::BackgroundEdit && BackgroundPoints.Has(number);
}

bool IsProfilePick(int number)
{
    return PlotState.ZoomTool == PlotTool::ProfileEdit && FitProfile.Has(number);
}

bool DeletePickedItem(int number)
{
    if (IsPeakPick(number))
        RemovePeakRecord(number);
    else if (IsProfilePick(number))
        Command::EraseProfile(number);
    else
        return IsBackgroundPick(number) && DeleteBackgroundPoint(number);
    return true;
}

} // namespace kelo
