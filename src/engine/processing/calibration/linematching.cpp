/*
 * Pairs lines with peaks in one upward pass over both, then fits the differences of the pairs.
 * State tells which lines still count: matching sets Used, the fits turn outliers to Excluded, and
 * the sums skip whatever is not Used. The sign of DeltaTwoTheta depends on the route: MatchLine
 * stores expected minus observed, MatchForDisplacement the reverse.
 */
#include "engine/processing/calibration/linematching.h"

#include "engine/core/quantities/functions.h"
#include "engine/processing/leastsquares.h"
#include "numlib/maths/scalar.h"

namespace kelo {

namespace {

using Peaks = NumberedList<PeakRec>;

/// Finds the peaks for lines of rising angle, and never goes back beyond a peak that is taken.
class PeakCursor {
public:
    PeakCursor(const Peaks& peaks, float window) : m_peaks(peaks), m_window(window) {}

    /// 0 when no peak lies within the window.
    int Nearest(float angle)
    {
        int nearest = 0;
        float distance = m_window;
        int peak = m_start;
        for (; peak <= m_peaks.Count() && m_peaks[peak].TwoTheta - angle <= m_window; ++peak) {
            if (const float d = std::abs(m_peaks[peak].TwoTheta - angle); d < distance) {
                distance = d;
                nearest = peak;
            }
        }
        // The peak found stays available, since the next line may lie nearer to it; callers settle
        // such sharing. With none found, the search resumes at the first peak more than the window
        // above this angle.
        m_start = nearest > 0 ? nearest : peak;
        return nearest;
    }

    void SkipPeak() { ++m_start; }

private:
    const Peaks& m_peaks;
    float m_window;
    int m_start = 1;
};

/// Whether the nearest used line up to `line` has left that peak alone.
bool PeakFreeBefore(const ReflList& lines, int line, int peak)
{
    while (line >= 1 && !IsUsed(lines[line]))
        --line;
    // Looking at one used line is enough, because matched peaks rise with the lines.
    return peak >= 1 && (line < 1 || lines[line].PeakIndex != peak);
}

/// Excludes the used lines of which `unwanted` holds, and returns whether there were any.
bool Exclude(ReflList& lines, auto unwanted)
{
    // Callers work out their limits before the call, so excluding one line does not alter the test
    // for the next.
    const int before = CountUsed(lines);
    for (ReflRec& line : lines)
        if (IsUsed(line) && unwanted(line))
            line.State = ReflState::Excluded;
    return CountUsed(lines) < before;
}

double SumOverUsed(const ReflList& lines, auto term)
{
    double sum = 0;
    for (const ReflRec& line : lines)
        if (IsUsed(line))
            sum += term(line);
    return sum;
}

/// Leaves the observed minus the expected angle in each line that has a peak within a degree.
void MatchForDisplacement(ReflList& lines, const Peaks& peaks, float zeroShift)
{
    PeakCursor cursor(peaks, DisplacementWindow);
    ReflRec* previous = nullptr;
    for (ReflRec& line : lines) {
        const float expected = line.TwoThetaCalc - zeroShift;
        line.State = ReflState::Unmatched;
        line.PeakIndex = cursor.Nearest(expected);
        if (line.PeakIndex == 0)
            continue;
        line.DeltaTwoTheta = peaks[line.PeakIndex].TwoTheta - expected;
        // Of two lines at one peak the nearer keeps it, and the earlier on a tie. For a peak at
        // 30.0, a line expected at 29.8 gives way to one at 30.1. The loser keeps its PeakIndex,
        // so only State tells that it is unpaired.
        if (previous && previous->PeakIndex == line.PeakIndex) {
            if (std::abs(line.DeltaTwoTheta) >= std::abs(previous->DeltaTwoTheta))
                continue;
            previous->State = ReflState::Unmatched;
        }
        line.State = ReflState::Used;
        previous = &line;
    }
}

} // namespace

int CountUsed(const ReflList& lines)
{
    return int(std::ranges::count_if(lines, IsUsed));
}

void MatchLine(ReflRec& line, const Peaks& peaks, int peak, float offset)
{
    const float variance = peaks[peak].TwoThetaESD;
    line.State = ReflState::Used;
    line.PeakIndex = peak;
    line.DeltaTwoTheta = -offset;
    // A variance of 0.0001 gives a weight of 0.1. Weight 0 marks an unknown variance, which
    // WeightedWidthFit counts as 1.
    line.Weight = variance == 0 ? 0 : 0.00001F / variance;
}

void MatchLines(ReflList& lines, const Peaks& peaks, const AngleErrors& errors, float window)
{
    const auto expected = [&](int line) { return Corrected2Theta(lines[line].TwoThetaCalc, errors); };
    const auto unmatch = [&](int line) {
        lines[line].State = ReflState::Unmatched;
        lines[line].PeakIndex = 0;
    };
    PeakCursor cursor(peaks, window);
    for (int i = 1; i <= lines.Count(); ++i) {
        unmatch(i);
        const int peak = cursor.Nearest(expected(i));
        if (peak == 0)
            continue;
        const float offset = peaks[peak].TwoTheta - expected(i);
        if (i > 1 && lines[i - 1].PeakIndex == peak) {
            if (std::abs(offset) >= std::abs(lines[i - 1].DeltaTwoTheta)) {
                // This line ends without a peak, so the next line's comparison with its
                // predecessor could not tell that the peak is taken. Moving the cursor past it
                // keeps the peak from being given twice.
                cursor.SkipPeak();
                continue;
            }
            // This line is nearer, and the previous one may fall back on the peak below.
            unmatch(i - 1);
            // The cursor has already passed the peak below, so it is tested directly: it must be
            // free and within the window of the previous line.
            if (PeakFreeBefore(lines, i - 2, peak - 1))
                if (const float below = peaks[peak - 1].TwoTheta - expected(i - 1); std::abs(below) < window)
                    MatchLine(lines[i - 1], peaks, peak - 1, below);
        }
        MatchLine(lines[i], peaks, peak, offset);
    }
}

std::optional<std::array<float, 3>> WeightedWidthFit(const ReflList& lines, int order)
{
    std::array<float, 3> coefficients{};
    NormalEquations equations(CheckIndex(order, 0, 2) + 1);
    for (const ReflRec& line : lines)
        if (IsUsed(line))
            equations.AddPolynomial(line.TwoThetaCalc, line.DeltaTwoTheta, line.Weight == 0 ? 1 : line.Weight);
    const auto fit = equations.GaussSolve();
    if (!fit)
        return std::nullopt;
    std::ranges::copy(fit->Value, coefficients.begin());
    return coefficients;
}

std::optional<CurveFit> FitRejectingOutliers(ReflList& lines, int order, float outlierFactor)
{
    constexpr float RoundingError = 1e-6F; // degrees; the points of an exact fit are no outliers
    // A polynomial needs more points than its order, so a parabola needs three. Each further round
    // has lost at least one line, which ends the loop; exclusions stay even when no fit is
    // returned.
    for (int used = CountUsed(lines); used > order; used = CountUsed(lines)) {
        const auto coefficients = WeightedWidthFit(lines, order);
        if (!coefficients)
            break;
        const auto residual = [&](const ReflRec& line) {
            return std::abs(line.DeltaTwoTheta - PolyValue(order, line.TwoThetaCalc, *coefficients));
        };
        const double squares = SumOverUsed(lines, [&](const ReflRec& line) { return Scalar::Square(residual(line)); });
        const CurveFit fit{*coefficients, used < 2 ? 0 : float(std::sqrt(squares / (used - 1)))};
        const float limit = std::max(outlierFactor * fit.StdDev, RoundingError);
        if (!Exclude(lines, [&](const ReflRec& line) { return residual(line) > limit; }))
            return fit;
    }
    return std::nullopt;
}

float SampleDisplacement(ReflList& lines, const Peaks& peaks, float zeroShift)
{
    MatchForDisplacement(lines, peaks, zeroShift);

    // A displacement moves all lines the same way; where that way is clear, the others are mismatched.
    const auto direction = [](const ReflRec& line) { return line.DeltaTwoTheta < 0 ? -1 : 1; };
    // With five lines up and one down the vote is 4, above 6 / 3, and the one is dropped. Four
    // against two gives 2, which is not above 2, and all stay.
    if (const double vote = SumOverUsed(lines, direction); std::abs(vote) > CountUsed(lines) / 3.0)
        Exclude(lines, [&](const ReflRec& line) { return line.DeltaTwoTheta * vote < 0; });

    const auto cosine = [](const ReflRec& line) { return std::cos(Scalar::Theta(line.TwoThetaCalc)); };
    while (CountUsed(lines) > 0) {
        // Least squares for a difference of shift * cos(theta): a single line at 60 degrees that
        // is off by 0.0866 gives 0.0866 / 0.866 = 0.1.
        const double shift =
            SumOverUsed(lines, [&](const ReflRec& line) { return cosine(line) * line.DeltaTwoTheta; }) /
            SumOverUsed(lines, [&](const ReflRec& line) { return Scalar::Square(cosine(line)); });
        const auto square = [&](const ReflRec& line) {
            return Scalar::Square(line.DeltaTwoTheta - shift * cosine(line));
        };
        const double variance = SumOverUsed(lines, square) / CountUsed(lines);
        // Three standard deviations, compared as squares. No square can exceed the sum of all, so
        // a line can be dropped only while at least ten are used.
        if (!Exclude(lines, [&](const ReflRec& line) { return square(line) > 3 * 3 * variance; }))
            return float(shift);
    }
    return 0;
}

} // namespace kelo
