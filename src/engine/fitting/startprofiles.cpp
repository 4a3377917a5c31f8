#include "engine/fitting/startprofiles.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/strings.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/view/panes.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int SearchPoints = 2;    // to each side, for the highest count
constexpr int LeastStepsApart = 3; // between a click and any profile

constexpr double TooHighAbove = 1.1; // a start height more than a tenth above the counts is no peak of theirs

/// The point of the highest count within two points of an angle, and that count, or `floor` where none is higher.
/// The first of equal counts wins.
std::pair<int, int> HighestNear(float twoTheta, int floor)
{
    const int nearest = std::clamp(CurrentScan.PointAt(twoTheta), SearchPoints, WorkCounts.Count() - 1 - SearchPoints);
    std::pair<int, int> highest{nearest, floor};
    for (int point = nearest - SearchPoints; point <= nearest + SearchPoints; ++point)
        if (WorkCounts[point] > highest.second)
            highest = {point, WorkCounts[point]};
    return highest;
}

bool ListIsFull()
{
    return FitCount() >= MaxFitProfiles;
}

/// The top of a strong peak less what its K-alpha-2 line adds there, which is more where the two lie closer.
int Ka1Top(int top, int background, float twoTheta)
{
    if (!Ka2Present || top <= 3.0 * background)
        return top;
    return ToInt(top / std::max(1.5 - twoTheta / 90.0, 1.1));
}

void Append(ShapeChoice shape, float twoTheta, int top)
{
    FitProfile.Add(InitFitProfile(shape, FitCount() + 1, twoTheta, top));
}

/// Appends a profile as the selected one. It shows once the fits are published.
void AppendSelected(ShapeChoice shape, float twoTheta, int top)
{
    Append(shape, twoTheta, top);
    FitSetup.FitControl = FitCount();
}

/// Whether a profile already stands within a few steps of an angle.
bool ProfileNear(float twoTheta)
{
    return std::ranges::any_of(FitProfile, [=](const FitProfileRec& profile) {
        return std::abs(profile.TwoTheta - twoTheta) < LeastStepsApart * CurrentScan.StepSize;
    });
}

/// Whether a click can mean a new profile at all.
bool IsPlausiblePick(Qt::KeyboardModifiers keys, float twoTheta, int top)
{
    if (!CurrentScan.Covers(twoTheta) || ProfileNear(twoTheta))
        return false;
    if (keys == Qt::NoModifier)
        return top <= 1.2 * WorkCounts[CurrentScan.PointAt(twoTheta)];
    return keys != Qt::ControlModifier || top >= 5;
}

/// Appends the profile that `AddFitProfileAt` adds, selected, and does not publish it.
bool StartProfileAt(float twoTheta, int claimedTop = 1, ShapeChoice shape = ShapeChoice::Chosen)
{
    if (ListIsFull() || WorkCounts.Count() <= 2 * SearchPoints)
        return false;
    const int background = BackgroundAt(0, twoTheta);
    const auto [highest, top] = HighestNear(twoTheta, background);
    if (claimedTop > TooHighAbove * top)
        return false;
    const float angle = CurrentScan.AngleAt(highest);
    // Lines a few steps apart climb to the same highest count: a second profile started there would start as the
    // first, and the fit, which cannot tell the two apart, would keep them alike and give neither an error.
    if (ProfileNear(angle))
        return false;
    AppendSelected(shape, angle, Ka1Top(top, background, angle));
    return true;
}

} // namespace

bool AddFitPeaks(StartPeaks which)
{
    if (ListIsFull()) {
        ShowStatus(Status::Logged, Str::TooManyProfiles);
        return false;
    }
    PeakHeaderRec header = PeakHeader;
    header.RangeFrom = PlotState.ViewFrom;
    header.RangeTo = PlotState.ViewTo;

    // A peak lies under a profile when it is nearer than half the profile's width, or a few steps.
    const auto underProfile = [](const PeakRec& peak) {
        return std::ranges::any_of(FitProfile, [&](const FitProfileRec& profile) {
            const float reach = std::max(profile.Fwhm / 2, LeastStepsApart * CurrentScan.StepSize);
            return std::abs(profile.TwoTheta - peak.TwoTheta) < reach;
        });
    };
    const int before = FitCount();
    for (const PeakRec& peak : CollectFitPeaks(header)) {
        if (ListIsFull())
            break;
        if (which == StartPeaks::WithoutProfile && underProfile(peak))
            continue;
        if (peak.NetHeight() > 3 * std::sqrt(peak.Height))
            Append(ShapeChoice::Chosen, peak.TwoTheta, Ka1Top(peak.Height, peak.Background, peak.TwoTheta));
        else
            AddFitProfileAt(peak.TwoTheta, peak.Height);
    }
    Notify(Changed::Fits);
    return FitCount() > before;
}

bool AddFitProfileAt(float twoTheta, int claimedTop, ShapeChoice shape)
{
    if (!StartProfileAt(twoTheta, claimedTop, shape))
        return false;
    PublishFits();
    return true;
}

bool AddFitProfilesAt(std::span<const float> angles)
{
    // A width curve built from the profiles is built again as each one comes, as the user adds them one at a time.
    if (WidthCurveFollowsProfiles())
        return std::ranges::count_if(angles, [](float angle) { return AddFitProfileAt(angle); }) > 0;
    const auto added = std::ranges::count_if(angles, [](float angle) { return StartProfileAt(angle); });
    if (added > 0)
        PublishFits();
    return added > 0;
}

bool AddFitProfileThere(float twoTheta)
{
    if (ListIsFull() || !CurrentScan.Covers(twoTheta) || WorkCounts.Count() == 0)
        return false;
    const int point = std::clamp(CurrentScan.PointAt(twoTheta), 0, WorkCounts.Count() - 1);
    AppendSelected(ShapeChoice::Chosen, twoTheta, Ka1Top(WorkCounts[point], BackgroundAt(0, twoTheta), twoTheta));
    PublishFits();
    return true;
}

bool CountsReach(float twoTheta, int top)
{
    if (!CurrentScan.Covers(twoTheta) || WorkCounts.Count() <= 2 * SearchPoints)
        return false;
    return top <= TooHighAbove * HighestNear(twoTheta, 0).second;
}

bool AddProfileAtCursor(ShapeChoice shape, Qt::KeyboardModifiers keys, QPoint place)
{
    if (ListIsFull()) {
        ShowMsg(ResTextNum(Str::ProfileListFull, MaxFitProfiles), Msg::Information);
        return false;
    }
    const float twoTheta = PointAngle(place.x());
    const int top = PatternCountsAt(place.y());
    if (!IsPlausiblePick(keys, twoTheta, top)) {
        Beep();
        return false;
    }
    if (!HasFits() || BackgroundAt(0, twoTheta) == 0) {
        SetFitRange();
        InitFitBackground();
    }
    if (keys == Qt::NoModifier)
        return AddFitProfileAt(twoTheta, top, shape);
    AppendSelected(shape, twoTheta, top);
    PublishFits();
    return true;
}

} // namespace kelo
