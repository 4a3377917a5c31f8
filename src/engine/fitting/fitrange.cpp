#include "engine/fitting/fitrange.h"

#include "engine/fitting/profiles.h"
#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/background/backgroundsampling.h"
#include "engine/processing/leastsquares.h"
#include "engine/services/view/viewrange.h"
#include "numlib/fit/fitbackground.h"
#include "platform/convert.h"

#include <algorithm>

namespace kelo {

namespace {

constexpr int LeastCountsToFit = 9;
constexpr int LinearTerms = 2;
constexpr float NarrowRange = 3;  // degrees: too few to curve the background
constexpr float SampledRange = 5; // degrees: enough to search for background points
constexpr float PointsBeyond = 1; // degrees outside the range within which background points still count
constexpr float DefaultWidth = 0.1F;
constexpr float AngleTolerance = 1e-4F; // degrees, for the rounding of the angles of points

using BackgroundPointList = NumberedList<BackgroundPoint>;

void ResumeGroupBackground()
{
    for (const FitProfileRec& profile : FitProfile) {
        const FitGroup& group = FitSetup.FitGroups.at(profile.GroupNo);
        if (profile.TwoTheta > FitSetup.RangeFrom && profile.TwoTheta < FitSetup.RangeTo && group.BackTerms > 0) {
            FitSetup.BackTerms = group.BackTerms;
            FitSetup.BackCoef = group.BackCoef;
            return;
        }
    }
}

/// The mean of the three counts from one end of a range inwards; the least count where there is no pattern.
BackgroundPoint EndPoint(float twoTheta, int inwards)
{
    const int last = WorkCounts.Count() - 1;
    double sum = 0;
    for (int k = 0; k < 3 && last >= 0; ++k)
        sum += WorkCounts[std::clamp(CurrentScan.PointAt(twoTheta) + k * inwards, 0, last)];
    return {twoTheta, std::max(TruncToInt(sum / 3), 1)};
}

/// The mean of the counts within `reach` degrees of one end of a range, inwards.
BackgroundPoint EndMean(float twoTheta, int inwards, float reach)
{
    const int last = WorkCounts.Count() - 1;
    double sum = 0;
    int points = 0;
    for (int point = last < 0 ? 0 : std::clamp(CurrentScan.PointAt(twoTheta), 0, last);
         point >= 0 && point <= last && std::abs(CurrentScan.AngleAt(point) - twoTheta) <= reach + AngleTolerance;
         point += inwards, ++points)
        sum += WorkCounts[point];
    return {twoTheta, std::max(TruncToInt(sum / std::max(points, 1)), 1)};
}

/// The least-squares polynomial of a range through the points given.
std::optional<BackCoefficients> PolynomialThrough(float from, float to, int terms, const BackgroundPointList& points)
{
    const CentredBasis basis(from, to);
    NormalEquations equations(std::min({terms, points.Count(), MaxBackTerms}));
    for (const BackgroundPoint& point : points)
        equations.AddPolynomial(basis.Abscissa(point.TwoTheta), point.Counts);
    const auto solution = equations.GaussSolve();
    if (!solution)
        return std::nullopt;
    CentredBasis::Coefficients centred{};
    std::ranges::copy(solution->Value, centred.begin());
    return basis.ToStored(centred);
}

BackgroundPointList PointsToFit(float from, float to, int terms)
{
    BackgroundPointList points = BackgroundPoints;
    points.RemoveIf([=](const BackgroundPoint& point) {
        return point.TwoTheta <= from - PointsBeyond || point.TwoTheta >= to + PointsBeyond;
    });
    if (points.Count() >= terms)
        return points;
    if (to - from > SampledRange) {
        BackSetRec settings = BackSet;
        points = FindBackgroundPoints(settings, CurrentScan, from, to);
        if (!points.Empty())
            return points;
    }
    return {EndPoint(from, 1), EndPoint(to, -1)};
}

/// The next group after the highest or, past the last, the one that the fewest other profiles still need.
int FreeFitGroup()
{
    std::array<int, FitGroupCount> users{};
    int highest = 0;
    for (const FitProfileRec& profile : FitProfile) {
        highest = std::max(highest, profile.GroupNo);
        users.at(profile.GroupNo) += !InFitRange(FitSetup, profile);
    }
    if (highest + 1 < FitGroupCount)
        return highest + 1;
    return int(std::min_element(users.begin() + 1, users.end()) - users.begin());
}

} // namespace

namespace {

/// The points of the view and one more on either side; none without a pattern. The view shows the scan at its data
/// angles plus its own shift: an overlaid scan of a series, fitted as the current one, is fitted where it is seen.
std::optional<std::pair<int, int>> ViewPoints()
{
    const int lastOfScan = CurrentScan.NumPoints() - 1;
    if (lastOfScan < 0)
        return std::nullopt;
    const float shift = PlotState.ZeroShift + CurrentScan.ScanShift;
    const int first = std::clamp(CurrentScan.PointAt(PlotState.ViewFrom - shift) - 1, 0, lastOfScan);
    const int last = std::clamp(CurrentScan.PointAt(PlotState.ViewTo - shift) + 1, first, lastOfScan);
    return std::pair(first, last);
}

} // namespace

std::pair<float, float> ViewFitRange()
{
    const auto points = ViewPoints();
    return points ? std::pair(CurrentScan.AngleAt(points->first), CurrentScan.AngleAt(points->second))
                  : std::pair(0.0F, 0.0F);
}

void SetFitRange(FitBackground background)
{
    const auto points = ViewPoints();
    if (!points)
        return; // no pattern to fit
    const auto [first, last] = *points;
    FitSetup.RangeFrom = CurrentScan.AngleAt(first);
    FitSetup.RangeTo = CurrentScan.AngleAt(last);
    FitSetup.FirstPoint = first + 1;
    FitSetup.LastPoint = last + 1;
    FitSetup.MaxCount = std::max(std::ranges::max(std::span(WorkCounts).subspan(first, last - first + 1)), 0);
    if (FitSetup.InitialWidth < 2 * CurrentScan.StepSize)
        FitSetup.InitialWidth = DefaultWidth;

    if (!HasFits())
        InitFitBackground();
    else if (background == FitBackground::ResumeGroup)
        ResumeGroupBackground();
}

void SetZoomFitRange(float from, float to)
{
    PlotState.ViewFrom = from + PlotState.ZeroShift;
    PlotState.ViewTo = to + PlotState.ZeroShift;
    SetFitRange();
    if (HasFits())
        InitFitBackground();
    SetPlotRange(from, to, 0, ClampToInt(1.05 * FitSetup.MaxCount));
}

bool FitRangeHasCounts()
{
    return FitSetup.MaxCount >= LeastCountsToFit;
}

void InitFitBackground()
{
    int& terms = FitSetup.BackTerms;
    if (terms == 0 && !HasBackground())
        terms = LinearTerms;
    if (FitSetup.RangeTo - FitSetup.RangeFrom < NarrowRange)
        terms = std::min(terms, LinearTerms);
    if (terms > 0)
        FitSetup.BackCoef = FitBackgroundPoly(FitSetup.RangeFrom, FitSetup.RangeTo, terms).value_or(FitSetup.BackCoef);
}

void StartBackgroundFromEnds(float reach)
{
    const int terms = std::min(FitSetup.BackTerms, LinearTerms);
    if (terms <= 0)
        return;
    const float from = std::max(FitSetup.RangeFrom, CurrentScan.StartAngle);
    const float to = std::min(FitSetup.RangeTo, CurrentScan.EndAngle);
    const BackgroundPointList ends{EndMean(from, 1, reach), EndMean(to, -1, reach)};
    FitSetup.BackCoef = PolynomialThrough(from, to, terms, ends).value_or(FitSetup.BackCoef);
}

std::optional<BackCoefficients> FitBackgroundPoly(float from, float to, int terms)
{
    from = std::max(from, CurrentScan.StartAngle);
    to = std::min(to, CurrentScan.EndAngle);
    return PolynomialThrough(from, to, terms, PointsToFit(from, to, terms));
}

FitGroupTaken AssignFitGroup()
{
    FitGroupTaken taken{FreeFitGroup(), {}};
    for (FitProfileRec& profile : FitProfile) {
        if (InFitRange(FitSetup, profile)) {
            // A halt names its profile by its place: a fit stopped before its first iteration gave the profile
            // another group and left it where the fit that halted put it.
            for (int other = 1; other < FitGroupCount; ++other)
                if (const FitGroup::Halt& halt = FitSetup.FitGroups.at(other).HaltedShort;
                    other != taken.Group && halt != FitGroup::Halt() && halt.TwoTheta == profile.TwoTheta)
                    taken.HaltsNamingTaken.push_back(other);
            profile.GroupNo = taken.Group;
        } else if (profile.GroupNo == taken.Group)
            profile.GroupNo = 0; // no background is better than that of another range
    }
    SaveFitGroup(taken.Group);
    return taken;
}

void SaveFitGroup(int group)
{
    FitSetup.FitGroups.at(group) = {FitSetup.BackTerms, FitSetup.RangeFrom, FitSetup.RangeTo, FitSetup.BackCoef};
}

} // namespace kelo
