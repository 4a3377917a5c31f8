/*
 * Settles the angles, step and stated size of a scan once a reader has filled in its values.
 * Spread derives a step from the range, FillsRange tests that step against the printed one, and
 * FaceEnd corrects its sign. PlaceAt starts from a list of angles instead, and resamples the
 * values and weights when the list is uneven. These methods work on the shared Start, Step and
 * Values, so the values must be there before they are called.
 */
#include "engine/patternio/readers/reader.h"

#include "engine/patternio/readers/textview.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kelo {
namespace {

constexpr double GridTolerance = 0.25; // of a step

// Each angle is compared with its place counted from the first, not with its neighbour, so small
// errors that add up are noticed. At a step of 0.02 an angle may be off by 0.005.
bool LieOnGrid(const std::vector<double>& angles, double step)
{
    for (size_t i = 0; i < angles.size(); ++i) {
        if (std::abs(angles[i] - angles[0] - double(i) * step) > GridTolerance * std::abs(step))
            return false;
    }
    return true;
}

// Repeated angles give no step and are left out. At least two angles must differ, or there is no
// element to return; PlaceAt makes sure of it. Of an even number of steps the upper middle one is
// taken: 0.01, 0.02, 0.03 and 0.05 give 0.03.
double MedianStep(const std::vector<double>& angles)
{
    std::vector<double> steps;
    for (size_t i = 1; i < angles.size(); ++i) {
        if (angles[i] != angles[i - 1])
            steps.push_back(angles[i] - angles[i - 1]);
    }
    std::ranges::nth_element(steps, steps.begin() + std::ssize(steps) / 2);
    return steps[steps.size() / 2];
}

// The 0.01 makes up for rounding in the division, so that 9.9999 steps count as 10.
double StepsOver(const std::vector<double>& angles, double step)
{
    return std::floor((angles.back() - angles.front()) / step + 0.01);
}

/// One point beyond the limit is kept, so that the scan is known to be too long.
std::vector<double> Interpolate(const std::vector<double>& angles, const std::vector<double>& values, double step)
{
    const double steps = StepsOver(angles, step);
    // The limit is applied while the number is still a double, before a huge one could be
    // converted to size_t.
    std::vector<double> even(size_t(std::min(steps, double(MaxScanPoints))) + 1);
    size_t next = 1;
    for (size_t i = 0; i < even.size(); ++i) {
        const double angle = angles.front() + double(i) * step;
        // Multiplying by the step lets one comparison serve ascending and descending scans. The
        // index moves forward only, and stops at the last angle.
        while (next + 1 < angles.size() && (angle - angles[next]) * step > 0)
            ++next;
        const double gap = angles[next] - angles[next - 1];
        // A repeated angle leaves no gap to divide by, so the value before it is taken. The clamp
        // prevents extrapolation beyond the pair.
        const double share = gap != 0 ? std::clamp((angle - angles[next - 1]) / gap, 0.0, 1.0) : 0;
        even[i] = std::lerp(values[next - 1], values[next], share);
    }
    return even;
}

} // namespace

void RawScan::NoteStated(qint64 stated, qint64 held)
{
    if (stated > held + 1)
        PointsStated = stated;
}

void RawScan::StateWavelength(std::string_view text)
{
    // TakeNumber shortens the view it is given, so the unread text is taken afresh from the
    // argument.
    Wavelength = NumberIn(text);
    // A word such as "none" states none; digits that give no number are a wavelength that cannot be read.
    if (std::string_view rest = Trimmed(text); HoldsDigit(rest) && !TakeNumber(rest))
        UnreadWavelength = Decoded(Trimmed(text));
}

void RawScan::StateWavelength(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    StateWavelength(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void RawScan::Spread(double start, double end)
{
    Start = start;
    Step = Values.size() > 1 ? (end - start) / double(Values.size() - 1) : 0;
}

bool RawScan::FillsRange(std::string_view printedStep) const
{
    const double printed = std::abs(NumberIn(printedStep));
    if (printed == 0)
        return true;
    const double steps = double(Values.size()) - 1;
    // The number of printed steps that fit into the range. If it is whole, the print was exact and
    // must equal the steps between the values: 500 against 250 is an aborted scan.
    const double stepsInRange = steps * std::abs(Step) / printed;
    if (std::abs(stepsInRange - std::round(stepsInRange)) < 1e-6)
        return std::round(stepsInRange) == steps;
    const size_t point = printedStep.find('.');
    const size_t decimals = point == printedStep.npos ? 0 : printedStep.size() - point - 1;
    // Otherwise the print was rounded, and may differ by less than one unit of its last decimal:
    // 0.01 for "0.33".
    return std::abs(std::abs(Step) - printed) < std::pow(0.1, double(decimals));
}

void RawScan::FaceEnd(double end)
{
    // Only an end that the points reach tells the direction: a placeholder such as 0 does not.
    const auto points = double(std::max({PointsStated, SkippedValues, qint64(Values.size())}));
    // For a start of 80, an end of 10, a step of 0.02 and 3501 points, the 3500 steps match and
    // the step becomes -0.02. The margin of 1.01 allows a count that is one off.
    const double steps = std::abs((end - Start) / Step);
    if ((end - Start) * Step < 0 && std::abs(steps - (points - 1)) <= 1.01)
        Step = -Step;
}

void RawScan::PlaceAt(const std::vector<double>& angles, double fixedStep)
{
    // Sorted lists may repeat an angle, but the first and last must differ, since the step is
    // derived from them and later divides the range.
    const bool ordered = std::ranges::is_sorted(angles) || std::ranges::is_sorted(angles, std::greater());
    if (angles.size() < 2 || angles.size() != Values.size() || !ordered || angles.front() == angles.back() ||
        !std::isfinite(angles.back() - angles.front()))
        throw Refusal();

    Spread(angles.front(), angles.back());
    if (fixedStep == 0 && LieOnGrid(angles, Step))
        return;
    if (fixedStep == 0)
        UnevenPoints = qint64(angles.size());
    // Spread has left the direction in the sign of Step; a fixed step takes it over, and the
    // median has it from the angles.
    Step = fixedStep != 0 ? std::copysign(fixedStep, Step) : MedianStep(angles);
    if (const double steps = StepsOver(angles, Step); steps >= MaxScanPoints)
        PointsInFile = qint64(std::min(steps + 1, 1e15));
    // Weights are matched against the angles, because Values may have changed its length by then.
    Values = Interpolate(angles, Values, Step);
    if (Weights.size() == angles.size())
        Weights = Interpolate(angles, Weights, Step);
}

} // namespace kelo
