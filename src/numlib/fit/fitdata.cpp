/*
 * Cuts the points of a fit out of a scan, adds profiles to patterns over them and weighs such
 * patterns against the counts. The constructor moves the start angle and the spans to the first
 * point, so the other methods index from 0 there. Patterns handed in must hold Size() values.
 */
#include "numlib/fit/fitdata.h"

#include "numlib/maths/scalar.h"

namespace kelo {

using namespace Scalar;

// The least variance is at least 1, even for a MaxCount of 0, so dividing by Variance is never a
// division by 0. A MaxCount of 10000 gives 100.
FitWindow::FitWindow(const FitSetupRec& setup, const FitData& data)
    : m_data(data), m_leastVariance(std::floor(std::sqrt(std::max(setup.MaxCount, 1))))
{
    const int size = data.StepSize > 0 ? static_cast<int>(data.Counts.size()) : 0;
    const int end = std::clamp(setup.LastPoint, 0, size);
    // Points count from 1 and indices from 0: points 11 to 20 give offset 10 and ten counts. A
    // first point beyond the last leaves the window empty.
    m_offset = std::min(std::max(setup.FirstPoint, 1) - 1, end);
    m_data.StartAngle += double(m_offset) * data.StepSize;
    m_data.Counts = data.Counts.first(end).subspan(m_offset);
    // The background may be shorter than the scan, and a subspan starting past its end would be
    // undefined.
    m_data.Background = data.Background.subspan(std::min(m_offset, data.Background.size()));
    if (setup.FitKa2)
        m_doublet = data.Anode;
}

IndexSpan FitWindow::Reach(const ProfileCurve& curve) const
{
    // Finds the first point at or above an angle. With start 10 and step 0.02, a curve from 10.03
    // to 10.09 reaches indices 2 to 4, with End 5.
    const auto firstAbove = [this](double angle) -> std::size_t {
        return std::clamp(Truncate(std::ceil((angle - m_data.StartAngle) / m_data.StepSize)), 0, int(Size()));
    };
    const std::size_t end = firstAbove(curve.To());
    return {std::min(firstAbove(curve.From()), end), end};
}

void FitWindow::Add(const ProfileCurve& curve, std::span<double> pattern) const
{
    Add(curve, Reach(curve), pattern);
}

void FitWindow::Add(const ProfileCurve& curve, IndexSpan points, std::span<double> pattern) const
{
    for (std::size_t i = points.Begin; i < points.End; ++i)
        pattern[i] += curve.At(Angle(i));
}

double FitWindow::AddWithArea(const ProfileCurve& curve, std::span<double> pattern) const
{
    double sum = 0;
    const auto [begin, end] = Reach(curve);
    for (std::size_t i = begin; i < end; ++i) {
        const double angle = Angle(i);
        const double ka1 = curve.Ka1At(angle);
        pattern[i] += ka1 + curve.Ka2At(angle);
        sum += ka1;
    }
    return sum;
}

double FitWindow::ChiSquare(std::span<const double> pattern) const
{
    double chiSquare = 0;
    for (std::size_t i = 0; i < Size(); ++i)
        chiSquare += Square(Count(i) - pattern[i]) / Variance(i);
    return chiSquare;
}

double FitWindow::TotalVariance() const
{
    double total = 0;
    for (std::size_t i = 0; i < Size(); ++i)
        total += Variance(i);
    return total;
}

double FitWindow::RValue(std::span<const double> pattern) const
{
    const double total = TotalVariance();
    return total > 0 ? std::sqrt(ChiSquare(pattern) / total) : 0;
}

} // namespace kelo
