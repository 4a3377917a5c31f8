#include "numlib/searchmatch/decomposition.h"

#include "numlib/searchmatch/baseline.h"
#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/statistics.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

constexpr double ShapeError = 0.04;  // real peaks differ from the model's by this share of their height
constexpr double WidthSpread = 0.25; // of ln width about the usual width
constexpr double FitReach = 1.5;     // widths
constexpr double TailReach = 12;     // widths
constexpr double Inseparable = 0.45; // widths between two peaks that are really one
constexpr double FinestScale = 0.7;  // of the usual width
constexpr double BroadestPeak = 2.5; // degrees
constexpr std::size_t MostPeaks = 500;

// A peak as the filter of one width sees it.
struct Response {
    double Height = 0;
    double Significance = 0;
};

class Decomposition {
public:
    Decomposition(const Curve& net, std::span<const double> variance, Resolution resolution, double threshold)
        : m_net(net), m_residual(net), m_resolution(resolution), m_threshold(threshold)
    {
        const std::vector<double> level = MovingMean(net.Values, 1);
        const double pointsPerPeak = std::max(resolution.LowAngleWidth / net.Step, 1.0);
        // An error of shape is shared by the points of a peak, so it does not average out as the noise does.
        for (std::size_t i = 0; i < level.size(); ++i)
            m_variance.push_back(variance[i] + pointsPerPeak / 2 * Square(ShapeError * std::max(level[i], 0.0)));
        // The usual width at each point, which every filter and every detection asks for.
        for (int i = 0; i < net.Count(); ++i)
            m_usualWidth.push_back(resolution.At(net.Angle(i)));
    }

    std::vector<Peak> Run()
    {
        for (int pass = 0; pass < 2; ++pass) {
            for (double scale = FinestScale; scale * m_resolution.LowAngleWidth < BroadestPeak; scale *= 2)
                Detect(scale, pass == 0 ? m_net : m_residual);
            for (int cycle = 0; cycle < 3; ++cycle) {
                Refine();
                Refine();
                Prune();
            }
        }
        return m_peaks;
    }

private:
    // The curvature of the curve at this width: blind to a level or a slope, so it finds shoulders too. The curve is
    // the pattern or what is left of it, at the same points.
    std::vector<Response> Filter(const Curve& curve, double scale) const
    {
        const int count = curve.Count();
        std::vector<double> sums(count + 1), variances(count + 1);
        for (int i = 0; i < count; ++i) {
            sums[i + 1] = sums[i] + curve.Values[i];
            variances[i + 1] = variances[i] + m_variance[i];
        }
        std::vector<Response> responses(count);
        for (int i = 0; i < count; ++i) {
            const int core = static_cast<int>(scale * m_usualWidth[i] / curve.Step / 2);
            const int reach = std::min({3 * core + 1, i, count - 1 - i});
            if (reach <= core + core / 2)
                continue;
            const auto within = [i](const std::vector<double>& sum, int r) { return sum[i + r + 1] - sum[i - r]; };
            const double inner = 2 * core + 1;
            const double outer = 2 * (reach - core);
            const double height = within(sums, core) / inner - (within(sums, reach) - within(sums, core)) / outer;
            const double variance = within(variances, core) / Square(inner) +
                                    (within(variances, reach) - within(variances, core)) / Square(outer);
            responses[i] = {height, height / std::sqrt(variance)};
        }
        return responses;
    }

    void Detect(double scale, const Curve& curve)
    {
        const std::vector<Response> responses = Filter(curve, scale);
        const int count = curve.Count();
        for (int i = 0; i < count; ++i) {
            if (responses[i].Significance < m_threshold - 1)
                continue;
            const double angle = curve.Angle(i);
            const double width = scale * m_usualWidth[i];
            const auto around = std::span(responses.begin() + curve.Index(angle - 0.7 * width),
                                          responses.begin() + curve.Index(angle + 0.7 * width) + 1);
            const auto isTop = [&] {
                return &*std::ranges::max_element(around, {}, &Response::Height) == &responses[i];
            };
            const auto isKnown = [&] {
                return std::ranges::any_of(m_peaks, [&](const Peak& peak) {
                    return std::abs(peak.TwoTheta - angle) < 0.7 * std::max(width, peak.Width);
                });
            };
            if (isTop() && !isKnown()) {
                m_peaks.push_back({angle, responses[i].Height, std::max(width, m_usualWidth[i])});
                Subtract(m_peaks.back(), 1);
            }
        }
    }

    void Subtract(const Peak& peak, double times)
    {
        const int first = m_residual.Index(peak.TwoTheta - TailReach * peak.Width);
        const int last = m_residual.Index(peak.TwoTheta + TailReach * peak.Width);
        // Copies that no store to the values can change, and a range that Index keeps within them: the loop then runs
        // on whole vectors.
        const Peak shape = peak;
        const double start = m_residual.Start;
        const double step = m_residual.Step;
        double* const values = m_residual.Values.data();
        for (int i = first; i <= last; ++i)
            values[i] -= times * shape.At(start + step * i);
    }

    // One Gauss-Newton step for each peak in turn, the others held.
    void Refine()
    {
        std::ranges::stable_sort(m_peaks, std::greater{}, &Peak::Height);
        for (Peak& peak : m_peaks) {
            const Peak refined = Refined(peak);
            Subtract(peak, -1);
            Subtract(peak = refined, 1);
        }
    }

    Peak Refined(const Peak& peak) const
    {
        Regression regression(3);
        double information = 0;
        const int last = m_residual.Index(peak.TwoTheta + FitReach * peak.Width);
        for (int i = m_residual.Index(peak.TwoTheta - FitReach * peak.Width); i <= last; ++i) {
            const double u = (m_residual.Angle(i) - peak.TwoTheta) / peak.Width;
            const double value = peak.Height * Peak::Shape(u);
            const double slope = 3 * Peak::Steepness * u * value / (1 + Peak::Steepness * u * u);
            regression.Observe({value, slope, slope * u}, m_residual.Values[i], 1 / m_variance[i]);
            information += value * value / m_variance[i];
        }
        const double usualWidth = m_resolution.At(peak.TwoTheta);
        Regression::Vector change{}; // of ln height, of the position in widths, of ln width
        regression.Step(change, {{{0, 10}, {0, 0.5}, {std::log(usualWidth / peak.Width), WidthSpread}}});

        const double growth = 1 + std::clamp(change[0], -0.8, 2.0);
        const double width = peak.Width * std::exp(std::clamp(change[2], -0.4, 0.4));
        return {peak.TwoTheta + peak.Width * std::clamp(change[1], -0.3, 0.3), peak.Height * growth,
                std::clamp(width, std::max(usualWidth / 4, m_net.Step), std::max(BroadestPeak, 2 * usualWidth)),
                growth * std::sqrt(information)};
    }

    // Drops the peaks that the fit has shown to be noise, or part of a neighbour.
    void Prune()
    {
        std::ranges::stable_sort(m_peaks, std::greater{}, &Peak::Significance);
        std::vector<Peak> kept;
        for (const Peak& peak : m_peaks) {
            const bool isPart = std::ranges::any_of(kept, [&](const Peak& other) {
                return std::abs(other.TwoTheta - peak.TwoTheta) < Inseparable * std::max(other.Width, peak.Width);
            });
            if (peak.Significance >= m_threshold && !isPart && kept.size() < MostPeaks)
                kept.push_back(peak);
            else
                Subtract(peak, -1);
        }
        std::ranges::sort(kept, {}, &Peak::TwoTheta);
        m_peaks = std::move(kept);
    }

    const Curve& m_net;
    Curve m_residual;
    std::vector<double> m_variance;
    std::vector<double> m_usualWidth; // degrees, by point
    Resolution m_resolution;
    double m_threshold;
    std::vector<Peak> m_peaks;
};

// Points from the top to half its height, going by `direction`.
double HalfWidth(std::span<const double> values, int top, int direction)
{
    const double half = values[top] / 2;
    int i = top;
    while (i + direction >= 0 && i + direction < std::ssize(values)) {
        if (values[i + direction] <= half)
            return std::abs(i - top) + (values[i] - half) / (values[i] - values[i + direction]);
        i += direction;
    }
    return std::abs(i - top);
}

double MedianWidth(const Curve& net, std::span<const double> variance, int smoothing)
{
    constexpr std::size_t Samples = 12;
    std::vector<double> level = MovingMean(net.Values, smoothing);
    std::vector<double> unused = level;
    std::vector<double> widths;
    const double tallest = std::ranges::max(level);
    while (widths.size() < Samples) {
        const int top = static_cast<int>(std::ranges::max_element(unused) - unused.begin());
        if (unused[top] <= std::max(5 * std::sqrt(variance[top] / (2 * smoothing + 1)), tallest / 20))
            break;
        // The low-angle side is free of K-alpha-2, but it may be the one that a neighbour spoils.
        const double left = HalfWidth(level, top, -1);
        const double right = HalfWidth(level, top, 1);
        widths.push_back(std::min(left + right, 2.3 * std::min(left, right)) * net.Step /
                         Resolution::Growth(net.Angle(top)));
        const double reach = 1.5 * (left + right) * net.Step + 0.005 * net.Angle(top);
        std::fill(unused.begin() + net.Index(net.Angle(top) - reach),
                  unused.begin() + net.Index(net.Angle(top) + reach) + 1, 0.0);
    }
    return Quantile(widths, 0.4);
}

} // namespace

double Resolution::Growth(double twoTheta)
{
    return std::sqrt(1 + 2 * Square(std::tan(std::min(twoTheta, 160.0) * ThetaPerDegree)));
}

Resolution EstimateResolution(const Curve& net, std::span<const double> variance)
{
    // Noise makes a peak look narrow, so the estimate is repeated on a curve smoothed as much as its peaks allow, by a
    // point on either side at least: a smoothing that followed an estimate which the noise had narrowed to a point or
    // two would come to nothing and leave it there.
    double width = MedianWidth(net, variance, 0);
    for (int pass = 0; pass < 3; ++pass)
        width = MedianWidth(net, variance,
                            width > 0 ? std::max(static_cast<int>(width / net.Step / 4 + 0.3), 1) : 2 << pass);
    return {std::max(width > 0 ? width : Resolution{}.LowAngleWidth, 1.5 * net.Step)};
}

std::vector<Peak> Decompose(const Curve& net, std::span<const double> variance, Resolution resolution, double threshold)
{
    return Decomposition(net, variance, resolution, threshold).Run();
}

} // namespace kelo::Sm
