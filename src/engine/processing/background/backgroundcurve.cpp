/*
 * Fits a polynomial or a natural cubic spline through the background points and evaluates it at
 * each point of a scan. Points are fitted first and the curve is calculated after, because the fit
 * leaves its result in PolyCoef or in the points themselves, where the calculation looks for it.
 * AutoBackground runs sampling, fit and curve on its own copies, while the overloads without
 * arguments share BackSet, BackgroundPoints, BackgroundCurve and CurrentScan. The rest judges a
 * curve against the counts, keeps a removed one and measures net areas.
 */
#include "engine/processing/background/backgroundcurve.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/quantities/functions.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/scans.h"
#include "engine/model/swappedout.h"
#include "engine/processing/background/backgroundsampling.h"
#include "engine/processing/leastsquares.h"
#include "engine/processing/peaks/peakmeasure.h"
#include "engine/processing/strings.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"

#include <ranges>

namespace kelo {

namespace {

using Points = NumberedList<BackgroundPoint>;

// Stored in FitCounts to take a point out of the fit; the tests for FitCounts >= 0 rely on its
// being negative. The point's Counts stay untouched.
constexpr int Outlier = -1;

bool IsSpline(const BackSetRec& settings)
{
    // Relies on the order of the enumeration: a function placed after CubicSpline is treated as a
    // spline.
    return settings.BackFunction >= BackgroundFunction::CubicSpline;
}

int PolynomialOrder(const BackSetRec& settings)
{
    return settings.BackFunction == BackgroundFunction::Linear ? 1 : 2;
}

/// Marks the points that lie more than two standard deviations off the polynomial, and returns whether there were any.
bool RejectOutliers(const BackSetRec& settings, Points& points)
{
    auto used = points | std::views::filter([](const BackgroundPoint& point) { return point.FitCounts >= 0; });
    const auto count = std::ranges::distance(used);
    // A polynomial through as many points as it has coefficients meets them exactly, so there is
    // nothing to judge: three points for a parabola, two for a line.
    if (count <= PolynomialOrder(settings) + 1)
        return false;
    const auto residual = [](const BackgroundPoint& point) { return double(point.FitCounts) - point.Slope; };

    double squares = 0;
    for (BackgroundPoint& point : used) {
        // Slope serves as scratch space here and holds the fitted value, rounded to whole counts,
        // that residual() subtracts. Only in a spline is it a slope.
        point.Slope = std::nearbyint(PolyValue(PolynomialOrder(settings), point.TwoTheta, settings.PolyCoef));
        squares += residual(point) * residual(point);
    }
    // Ten points with squares summing to 3600 give 2 * sqrt(3600 / 9) = 40: a residual of 40
    // stays, one of 41 goes.
    const double limit = std::nearbyint(2 * std::sqrt(squares / double(count - 1)));
    bool rejected = false;
    for (BackgroundPoint& point : points) {
        // Points rejected earlier must be skipped: their Slope is out of date, and marking them
        // again would report a rejection each time and keep the caller's loop from ending.
        if (point.FitCounts >= 0 && std::abs(residual(point)) > limit) {
            point.FitCounts = Outlier;
            rejected = true;
        }
    }
    return rejected;
}

void FitBackgroundPolynomial(BackSetRec& settings, Points& points)
{
    // Each fit starts from the full set, so points rejected by an earlier one count again.
    for (BackgroundPoint& point : points)
        point.FitCounts = point.Counts;
    const int terms = PolynomialOrder(settings) + 1;
    // The loop ends because each repetition follows the loss of at least one more point, and
    // RejectOutliers stops when too few are left.
    do {
        NormalEquations equations(terms);
        for (const BackgroundPoint& point : points)
            if (point.FitCounts >= 0)
                equations.AddPolynomial(point.TwoTheta, point.FitCounts);
        const auto fit = equations.GaussSolve();
        // On a singular system PolyCoef keeps the coefficients it had before this round.
        if (!fit)
            return ErrorHandler("bpf", Error(ErrorNumber::DivisionByZero, Str::SingularFit));
        std::copy_n(fit->Value.begin(), terms, settings.PolyCoef.begin());
    } while (RejectOutliers(settings, points));
}

/// The natural cubic spline, by elimination in its tridiagonal system.
void FitBackgroundSpline(Points& points, float step)
{
    const int n = points.Count();
    // The lower bound of one step keeps two points at the same angle from causing a division by
    // zero. Points must be sorted by rising angle and are numbered from 1.
    const auto interval = [&](int i) { return std::max(points[i + 1].TwoTheta - points[i].TwoTheta, step); };
    for (int i = 1; i < n; ++i)
        points[i].Slope = float(points[i + 1].Counts - points[i].Counts) / interval(i);

    // After the elimination, Curvature(i) = factor(i) * Curvature(i + 1) + rest(i).
    std::vector<float> factor(n + 1), rest(n + 1);
    // factor[1] and rest[1] stay 0, which makes the curvature at the first point 0, as a natural
    // spline needs. For counts 100, 200, 100 at 10°, 20°, 30° the slopes are 10 and -10, the pivot
    // is 40 and rest[2] is 6 * -20 / 40 = -3.
    for (int i = 2; i < n; ++i) {
        const float pivot = 2 * (interval(i - 1) + interval(i)) + interval(i - 1) * factor[i - 1];
        factor[i] = -interval(i) / pivot;
        rest[i] = (6 * (points[i].Slope - points[i - 1].Slope) - interval(i - 1) * rest[i - 1]) / pivot;
    }
    points[n].Curvature = 0;
    // Runs backwards, since each curvature follows from the one to its right.
    for (int i = n - 1; i >= 1; --i) {
        points[i].Curvature = factor[i] * points[i + 1].Curvature + rest[i];
        points[i].CurvatureStep = (points[i + 1].Curvature - points[i].Curvature) / interval(i);
    }
}

float BackgroundSplineValue(const BackgroundPoint& left, const BackgroundPoint& right, float angle)
{
    const float a = angle - left.TwoTheta;
    const float b = angle - right.TwoTheta;
    // The cubic part vanishes at both points, so the curve passes through them. In the example of
    // the fit, 15° gives 100 + 5 * 10 + 5 * -5 * (-3 + 5 * -0.3) / 6 = 168.75.
    return float(left.Counts) + a * left.Slope +
           a * b * (right.Curvature + 2 * left.Curvature + a * left.CurvatureStep) / 6;
}

} // namespace

bool HasBackground(const BackSetRec& settings, const Points& points)
{
    // The number behind the enumerator sets the demand, so renumbering BackgroundFunction changes
    // how many points are enough.
    return points.Count() > int(settings.BackFunction) + 1;
}

bool HasBackground()
{
    return HasBackground(BackSet, BackgroundPoints);
}

void FitBackgroundPoints(BackSetRec& settings, Points& points, float step)
{
    if (IsSpline(settings))
        FitBackgroundSpline(points, step);
    else
        FitBackgroundPolynomial(settings, points);
}

void FitBackgroundPoints()
{
    FitBackgroundPoints(BackSet, BackgroundPoints, CurrentScan.StepSize);
}

CountArray CalcBackgroundCurve(const BackSetRec& settings, const Points& points, const Pattern& scan, int ceiling)
{
    // DownShift counts in deviations of the highest count: 0.5 at a MaxCount of 10000 lowers the
    // curve by 50.
    const int shift = ToInt(settings.DownShift * std::sqrt(std::max(scan.MaxCount, 0)));
    CountArray curve(scan.NumPoints());
    int right = 2;
    for (int i = 0; i < scan.NumPoints(); ++i) {
        const float angle = scan.AngleAt(i);
        // The angles rise, so the search goes on from the last interval. Angles outside the points
        // use the first or last interval. Even for a polynomial points[2] is read, so there must
        // be two points.
        while (angle > points[right].TwoTheta && right < points.Count())
            ++right;
        const float value =
            IsSpline(settings)
                ? std::min(BackgroundSplineValue(points[right - 1], points[right], angle), float(ceiling))
                : PolyValue(PolynomialOrder(settings), angle, settings.PolyCoef);
        // Clamping to the shift before subtracting it keeps the curve from going below 0: with a
        // shift of 50, a value of 30 becomes 0 and 170 becomes 120.
        curve[i] = ClampToInt(value, shift) - shift;
    }
    return curve;
}

void CalcBackgroundCurve()
{
    BackgroundCurve = CalcBackgroundCurve(BackSet, BackgroundPoints, CurrentScan, MaxCounts);
}

void ClearBackground()
{
    BackgroundPoints.Clear();
    // Zeros of full length, not an empty curve, let NetAreaRatio go on indexing it beside
    // WorkCounts.
    BackgroundCurve.assign(WorkCounts.size(), 0);
    BackSet.BackPick = 0;
    BackSet.NetArea = 0;
    BackSet.AreaRatio = 0;
    Notify(Changed::Background);
}

void KeepRemovedBackground(CountArray curve)
{
    RemovedCurve = RemovedCurveRec::Of(std::move(curve), CurrentScan);
}

std::span<const int> RemovedBackground()
{
    const bool held = BackSet.PurgeState != Purge::None && RemovedCurve.TakenFrom(CurrentScan);
    // The span only refers to RemovedCurve and must not be used after that changes.
    return held ? std::span<const int>(RemovedCurve.Curve) : std::span<const int>();
}

std::span<const int> OverlaidRemovedBackground(const Pattern& scan)
{
    const bool held = scan.SwappedOut && scan.SwappedOut->PurgeState != Purge::None &&
                      scan.SwappedOut->RemovedCurve.size() == scan.Counts.size();
    return held ? std::span<const int>(scan.SwappedOut->RemovedCurve) : std::span<const int>();
}

// The settings are taken by value because sampling and fit write the threshold and coefficients
// into them.
CountArray AutoBackground(BackSetRec settings, const Pattern& scan)
{
    ReadyVectorRegisters();
    Points points = FindBackgroundPoints(settings, scan, scan.StartAngle, scan.EndAngle);
    if (!HasBackground(settings, points))
        return {};
    FitBackgroundPoints(settings, points, scan.StepSize);
    return CalcBackgroundCurve(settings, points, scan, scan.MaxCount);
}

std::optional<std::pair<float, float>> CurveAboveCounts(const Pattern& scan, std::span<const int> curve)
{
    // The curve is judged against the mean of a point and five on each side, which no single low count decides, and
    // stands above the counts where it exceeds that mean by twice the counting deviation of one count, 6.6 of the
    // mean's own, over as many points. With the default sampling 16 of the 182 measured patterns of the open data have
    // such a stretch, up to 1.3 degrees wide, each where a curve through two points on the flanks of peaks bridges a
    // valley or rises to the mean of counts at the end of the scan that stand on a peak.
    constexpr int HalfWidth = 5;
    constexpr int Averaged = 2 * HalfWidth + 1;
    constexpr double Deviations = 2;
    const int count = std::min(scan.NumPoints(), CountOf(curve));
    const double scale = CountScaleOf(scan.Counts, CountingTime(scan));
    // sums[i] is the total of the counts before point i, so the sum over a window takes one
    // subtraction.
    std::vector<double> sums(std::size_t(count) + 1);
    for (int i = 0; i < count; ++i)
        sums[std::size_t(i) + 1] = sums[std::size_t(i)] + scan.Counts[i];
    // Nor does a gap in the measurement, which has no counts to stand above.
    const std::vector<bool> unmeasured = UnmeasuredPoints(scan);
    const auto isAbove = [&](int i) {
        if (unmeasured[std::size_t(i)])
            return false;
        // Near the ends the window shrinks and the mean divides by what is left: 6 points at i =
        // 0.
        const int first = std::max(i - HalfWidth, 0);
        const int end = std::min(i + HalfWidth + 1, count);
        const double mean = (sums[std::size_t(end)] - sums[std::size_t(first)]) / (end - first);
        // The floor of 1 keeps the limit above 0 where the counts are 0. At a scale of 1 and a
        // mean of 100, the curve must exceed 120.
        return curve[std::size_t(i)] - mean > Deviations * std::sqrt(scale * std::max(mean, 1.0));
    };
    int run = 0;
    int widest = 0;
    int widestEnd = 0;
    // One turn past the last point closes a stretch that reaches the end of the scan.
    for (int i = 0; i <= count; ++i) {
        if (i < count && isAbove(i)) {
            ++run;
            continue;
        }
        // Of equally wide stretches the first is kept.
        if (run >= Averaged && run > widest) {
            widest = run;
            widestEnd = i - 1;
        }
        run = 0;
    }
    if (widest == 0)
        return std::nullopt;
    return std::pair{scan.AngleAt(widestEnd - widest + 1), scan.AngleAt(widestEnd)};
}

void NetAreaRatio(float from, float to)
{
    const auto pointOf = [](float angle) {
        // Gives an index from 0, held within the scan: from 10° at a step of 0.5°, 12° gives 5 - 1
        // = 4, and angles outside give the first or last point.
        return ClampToInt((angle - CurrentScan.StartAngle) / CurrentScan.StepSize + 1, 1, CurrentScan.NumPoints()) - 1;
    };
    double total = 0;
    double net = 0;
    // Both ends are included; a range whose end lies before its start adds nothing and leaves area
    // and ratio at 0.
    for (int i = pointOf(from), last = pointOf(to); i <= last; ++i) {
        total += WorkCounts[i];
        net += WorkCounts[i] - BackgroundCurve[i];
    }
    BackSet.NetArea = ClampToInt(net);
    // A total of 1000 over a background of 250 gives 0.75; the test avoids dividing by a total of
    // 0.
    BackSet.AreaRatio = total == 0 ? 0 : float(net / total);
}

void NetAreaRatio()
{
    NetAreaRatio(BackSet.RangeStart, BackSet.RangeEnd);
}

} // namespace kelo
