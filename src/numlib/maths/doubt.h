#pragma once

// When a refined or calibrated value counts as outside the range that a crystal, a specimen or a count allows: only
// beyond a few of its ESDs, so that a sound value near a bound, as a strain-free sample's strain near 0, is not
// doubted. And when a calculated pattern misses more of the measured one than counting explains.

#include <algorithm>
#include <cmath>

namespace kelo {

/// A value counts as outside its physical range only beyond this many of its ESDs.
constexpr double DoubtEsds = 3;

/// The largest zero shift, in degrees 2-theta, that a goniometer's scale takes: lines further off their peaks than this
/// are matched to the wrong peaks, or are another phase's.
constexpr float LargestInstrumentZero = 1;

/// `value` lies below `least` or above `most` by more than DoubtEsds of its `esd`.
constexpr bool IsBeyond(double value, double esd, double least, double most)
{
    return value + DoubtEsds * esd < least || value - DoubtEsds * esd > most;
}

/// The sum of squared residuals, each over its variance, that points scattering only as their errors say exceed with a
/// chance of one in a thousand, for `freedom` degrees of freedom (Wilson and Hilferty's cube root of chi-square, 3 %
/// high at 1 degree of freedom and closer beyond). Beyond it, the points do not follow the model within their errors.
inline double ScatterBound(int freedom)
{
    constexpr double Sigmas = 3.09; // of the normal distribution, a chance of one in a thousand above
    const double nu = std::max(freedom, 1);
    const double spread = 2 / (9 * nu);
    return nu * std::pow(1 - spread + Sigmas * std::sqrt(spread), 3);
}

/// The share of the net diffracted signal that a model may miss beyond what counting explains: a fit missing more
/// has left out or mis-shaped a fifth of what the pattern diffracts, and its figures follow no line's true amount.
constexpr double MostExcess = 0.2;

/// A fit of few net counts, as a window of weak lines, misses a large share of them without a fault: its noise and
/// the lines too weak to be given a profile make it up. Its share counts only where its squared residuals also sum to
/// more than this many times what counting leaves of them: where its R is more than twice the R its counts allow.
constexpr double MostNoiseRatio = 4;

/// The share of the net signal of a pattern's points above the background that a calculated pattern misses beyond
/// what counting explains: sqrt(max(sum (y - yc)^2 / v - N, 0) / sum (y - b)^2 / v), with N the sum of each point's
/// counting variance over its weight v. It does not grow with the counts: a model that misses a tenth of every line
/// misses a tenth however long the pattern was counted.
class MissedSignal {
public:
    /// Whether a count stands above its background by more than two of its standard deviations: only such points
    /// carry the signal.
    static bool Stands(double count, double background) { return background + 2 * std::sqrt(count) < count; }

    /// A point of `count`, calculated as `calc` over `background`, weighed by 1 / `weight`, whose counting variance is
    /// `variance`.
    void Add(double count, double calc, double background, double weight, double variance)
    {
        m_residual += (count - calc) * (count - calc) / weight;
        m_net += (count - background) * (count - background) / weight;
        m_noise += variance / weight;
    }
    /// 0 with no signal.
    double Share() const { return m_net > 0 ? std::sqrt(std::max(m_residual - m_noise, 0.0) / m_net) : 0; }
    /// The squared residuals over what counting leaves of them: the square of R over the R that the counts allow.
    double NoiseRatio() const { return m_noise > 0 ? m_residual / m_noise : 0; }
    /// A fit that misses more than MostExcess of the signal and is far worse than its counts allow.
    bool FarBeyondCounting() const { return Share() > MostExcess && NoiseRatio() > MostNoiseRatio; }

private:
    double m_residual = 0;
    double m_net = 0;
    double m_noise = 0;
};

} // namespace kelo
