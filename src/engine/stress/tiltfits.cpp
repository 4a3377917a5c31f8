#include "engine/stress/tiltfits.h"

#include "engine/core/changes.h"
#include "engine/core/keystate.h"
#include "engine/core/status.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/model/fits.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/resampling.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/strings.h"
#include "numlib/maths/scalar.h"
#include "numlib/maths/weightedfit.h"
#include "platform/convert.h"
#include "platform/error.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kelo {
namespace {

constexpr double TopShare = 0.9; // of the largest count, kept as the peak's height

/// The d0 of a scan, as the starting value for when the user fixes it.
void TakeD0From(int scan)
{
    if (StressSet.D0 > 0 && StressSet.FixedD0)
        return;
    const D0Reference d0 = GetD0(PatternRecs(1).Phi);
    if (d0.Scan == scan)
        StressSet.D0 = float(d0.D0);
}

FitStatus FitStressScan(int scan, std::span<const FitProfileRec> templates)
{
    FitStatus status = FitStatus::Done;
    if (StressSet.ParabolicFit)
        ParabolaFit(scan);
    else
        status = FitScan(scan, templates);
    TakeD0From(scan);
    Notify(Changed::Scans | Changed::Fits);
    // The list shows each scan as it is fitted; the windows take no commands meanwhile.
    LetEventsRun();
    return status;
}

struct Vertex {
    double Point = 0; // from 1
    double Variance = 0;
    std::array<double, 3> Coef{};
    int First = 0; // the window's first point, from 1
};

/// The least-squares parabola c0 + c1 u + c2 u² through the points first..last (from 1), u counted from the first.
Vertex ParabolaPeak(std::span<const int> counts, int centre, int halfWidth)
{
    const int first = std::max(1, centre - halfWidth);
    const int last = std::min(CountOf(counts), centre + halfWidth);
    Vertex vertex{double(centre), 0, {}, first};
    std::vector<double> u;
    std::vector<double> y;
    for (int point = first; point <= last; ++point) {
        u.push_back(point - first);
        y.push_back(counts[point - 1]);
    }
    const std::vector<double> weights(u.size(), 1.0);
    const auto fit = FitWeightedPolynomial(u, y, weights, 2);
    // A parabola open upwards has a valley for its vertex, and one whose vertex lies beyond its points meets no top
    // among them: neither gives the peak's place, no more than an equation without a solution.
    const double b1 = fit ? fit->Coefficients[1] : 0;
    const double b2 = fit ? fit->Coefficients[2] : 0;
    const double point = b2 < 0 ? first - b1 / (2 * b2) : 0;
    if (b2 >= 0 || point < first || point > last)
        return {double(centre), 0, {}, 0};
    vertex.Coef = {fit->Coefficients[0], b1, b2};
    vertex.Point = point;
    return vertex;
}

/// The window of the parabola through the top of the strongest peak: `half` points on either side of the centroid of
/// the `fitPoints` points about the largest count, as far as the scan reaches.
struct TopWindow {
    int Centre = 0; // from 1
    int Half = 0;
};

TopWindow TopWindowOf(std::span<const int> counts, int fitPoints)
{
    const int n = CountOf(counts);
    const int top = int(std::ranges::max_element(counts) - counts.begin()) + 1;
    const int half = fitPoints / 2;
    const int lo = std::max(1, top - half);
    const int hi = std::min(n, lo + fitPoints - 1);
    double sum = 0;
    double moment = 0;
    for (int point = lo; point <= hi; ++point) {
        sum += counts[point - 1];
        moment += double(point) * counts[point - 1];
    }
    return {sum > 0 ? Scalar::Nearest(moment / sum) : top, half};
}

Vertex TopVertex(std::span<const int> counts, int fitPoints)
{
    const TopWindow window = TopWindowOf(counts, fitPoints);
    return ParabolaPeak(counts, window.Centre, window.Half);
}

/// A count drawn anew with its noise, of the count's own variance, from two raw numbers of the generator: the
/// standard fixes the generator's sequence but leaves its distributions' algorithms to each library, so the same
/// counts give the same figure on every machine.
int DrawnCount(int count, std::mt19937& draw)
{
    constexpr double Values = 4294967296.0; // of the generator, 2^32
    const double u1 = (double(draw()) + 0.5) / Values;
    const double u2 = (double(draw()) + 0.5) / Values;
    const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    return std::max(0, int(std::lround(count + std::sqrt(double(count)) * normal)));
}

/// The variance of the vertex under the counts' noise: the scatter of the vertices of the counts drawn anew, each
/// with its own variance. A peak is no parabola, and its counts scatter about one by hundreds of times their noise,
/// in the same shape in every scan, which moves no vertex; the noise moves it, through the fit and through the
/// places of the largest count, of the centroid and of the window, whole points at a time.
double VertexVariance(std::span<const int> counts, int fitPoints)
{
    constexpr int Draws = 200;
    std::mt19937 draw(1); // the same figure for the same counts
    // Only counts that could be the largest, and those of their windows, take part: the others are drawn as they are.
    constexpr double Reach = 6; // standard deviations
    const double largest = std::ranges::max(counts);
    const double lowestTop = largest - Reach * std::sqrt(largest);
    std::size_t from = counts.size();
    std::size_t to = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] + Reach * std::sqrt(std::max(counts[i], 0)) >= lowestTop) {
            from = std::min(from, i);
            to = i;
        }
    }
    const auto margin = std::size_t(fitPoints);
    from = from > margin ? from - margin : 0;
    to = std::min(counts.size() - 1, to + margin);
    std::vector<int> drawn(counts.begin(), counts.end());
    std::vector<double> points;
    for (int each = 0; each < Draws; ++each) {
        for (std::size_t i = from; i <= to; ++i)
            drawn[i] = counts[i] > 0 ? DrawnCount(counts[i], draw) : counts[i];
        if (const Vertex vertex = TopVertex(drawn, fitPoints); vertex.First > 0)
            points.push_back(vertex.Point);
    }
    // Counts whose drawn parabolas mostly meet no top have a vertex of no measured error.
    if (CountOf(points) < Draws / 2)
        return 0;
    double mean = 0;
    for (const double point : points)
        mean += point / CountOf(points);
    double variance = 0;
    for (const double point : points)
        variance += Scalar::Square(point - mean) / (CountOf(points) - 1);
    return variance;
}

} // namespace

bool FitTiltScans()
{
    StressSet.StressFitted = false;
    const NumberedList<FitProfileRec> templates = FitProfile;
    bool allFitted = true;
    FitStatus status = FitStatus::Done;
    // ESC stops the fit in hand and the scans after it.
    for (int scan = 1; scan <= ScanCount() && status != FitStatus::Stopped; ++scan) {
        if (scan > 1 && !StressSet.ParabolicFit)
            PatternRecs(scan).ScanFits.Profiles.clear(); // so that it starts from the templates
        status = FitStressScan(scan, templates.Items());
        allFitted = allFitted && status == FitStatus::Done;
    }
    StressSet.StressFitted = true;
    Notify(Changed::View);
    return allFitted;
}

bool FitTiltScan(int scan)
{
    StressSet.StressFitted = false;
    // A scan without a fit of its own starts from the pattern's profiles, as in a fit of all scans.
    const NumberedList<FitProfileRec> templates = FitProfile;
    const bool fitted = FitStressScan(scan, templates.Items()) == FitStatus::Done;
    StressSet.StressFitted = true;
    Notify(Changed::View);
    return fitted;
}

void ParabolaFit(int scan)
{
    Pattern& pattern = PatternRecs(scan);
    List<FitProfileRec>& slots = pattern.ScanFits.Profiles;
    const int used = StressSet.PeakIndex;
    if (slots.Count() < std::max(used, 5))
        slots.resize(std::max(used, 5));
    std::fill_n(slots.begin(), 5, FitProfileRec{});
    pattern.ScanFits.ForgetDoubt(); // of a profile fit before

    const std::span<const int> counts = pattern.Counts;
    const int n = CountOf(counts);
    if (n == 0)
        return;
    Vertex vertex = TopVertex(counts, StressSet.FitPoints);
    if (vertex.First > 0)
        vertex.Variance = VertexVariance(counts, StressSet.FitPoints);
    const int top = int(std::ranges::max_element(counts) - counts.begin()) + 1;

    FitProfileRec& record = slots[used - 1];
    record.TwoTheta = float((vertex.Point - 1) * pattern.StepSize + pattern.StartAngle);
    record.Esd[EsdTwoTheta] = float(vertex.Variance * Scalar::Square(pattern.StepSize));
    record.Fwhm = float(vertex.First);
    record.Exponent = float(vertex.Coef[0]);
    record.Mixing = float(vertex.Coef[1]);
    record.Skewness = float(vertex.Coef[2]);
    record.TopCounts = Scalar::Nearest(TopShare * counts[top - 1]);
    record.BackCounts = 0;
    if (scan == 1) {
        FitSetup.RangeFrom = CurrentScan.StartAngle;
        FitSetup.RangeTo = CurrentScan.EndAngle;
    }
}

bool ParabolaCutByScanEnd(int scan)
{
    const std::span<const int> counts = PatternRecs(scan).Counts;
    if (counts.empty())
        return false;
    const TopWindow window = TopWindowOf(counts, StressSet.FitPoints);
    // Both ends of a scan narrower than the parabola, about its peak, cut its points alike and leave the vertex on the
    // top: only points missing on one side more than on the other draw it off.
    const int below = window.Centre - std::max(1, window.Centre - window.Half);
    const int above = std::min(CountOf(counts), window.Centre + window.Half) - window.Centre;
    return below != above;
}

bool ParabolaHasTop(const FitProfileRec& record)
{
    return record.Fwhm > 0; // the first point of its window, from 1; 0 where it met no top
}

void SetParabolicFit(bool parabolic, bool allScans, int scan)
{
    if (parabolic == StressSet.ParabolicFit)
        return;
    const bool fitted = HasStressFits();
    StressSet.ParabolicFit = parabolic;
    if (!fitted)
        return;
    for (int each = 1; each <= ScanCount(); ++each) {
        List<FitProfileRec>& slots = PatternRecs(each).ScanFits.Profiles;
        if (slots.Has(StressSet.PeakIndex - 1))
            slots[StressSet.PeakIndex - 1].TwoTheta = 0;
    }
    if (parabolic)
        EraseFits();
    allScans ? void(FitTiltScans()) : void(FitTiltScan(scan));
}

float CorrectionTilt(float psi, float startAngle)
{
    return std::abs(psi) < startAngle / 2 ? psi : 0;
}

namespace {

/// Corrects the counts of the scans that are not yet as `reverse` leaves them, or takes the correction off them.
void CorrectScans(bool reverse)
{
    const BusyCursor busy;
    // Each scan's counts are corrected once: a scan that joined the others after the correction, or that stayed
    // corrected when they were erased, takes the step that brings it where the others go, and no other.
    const auto takes = [reverse](const Pattern& pattern) { return pattern.LPACorrected == reverse; };
    std::vector<CountArray> corrected;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        const Pattern& pattern = PatternRecs(scan);
        if (!takes(pattern)) {
            corrected.emplace_back();
            continue;
        }
        const float tilt = CorrectionTilt(pattern.Psi, pattern.StartAngle);
        std::vector<double> values(pattern.Counts.size());
        for (int i = 0; i < pattern.NumPoints(); ++i) {
            const double factor = LPAFactor(pattern.AngleAt(i), tilt);
            values[i] = reverse ? pattern.Counts[i] / factor : pattern.Counts[i] * factor;
        }
        const int largest = pattern.Counts.empty() ? 0 : std::ranges::max(pattern.Counts);
        if (values.empty() || std::ranges::max(values) <= 0)
            throw Error(ErrorNumber::DivisionByZero, ResTextNum(Str::NoCountsToCorrect, scan));
        corrected.push_back(ScaledTo(values, largest));
    }
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        Pattern& pattern = PatternRecs(scan);
        if (!takes(pattern))
            continue;
        pattern.Counts = std::move(corrected[scan - 1]);
        pattern.UpdateExtent();
        pattern.LPACorrected = !reverse;
        // Its fit, until it is fitted again, is that of the counts before.
        MarkCountsChangedSinceFit(pattern);
    }
    StressSet.LPACorrected = !reverse;
    Notify(Changed::Scans);
}

} // namespace

void ToggleLPACorrection()
{
    CorrectScans(StressSet.LPACorrected);
}

void ApplyLPACorrection()
{
    CorrectScans(false);
}

} // namespace kelo
