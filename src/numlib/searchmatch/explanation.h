#pragma once

// How well a set of phases accounts for the peaks, and so what is left for another phase to explain.
//
// A peak either comes from the lines that lie on it, and then has about their position, area and width; or it comes
// from something unknown, and then those lines must be weak enough to hide under it. Unknown peaks fall at random, as
// densely as the unexplained peaks of like size around them. The ratio of the two likelihoods is the evidence.

#include "numlib/searchmatch/evidence.h"
#include "numlib/searchmatch/statistics.h"

#include <optional>
#include <span>
#include <vector>

namespace kelo::Sm {

// The lines that one or more phases put on a peak. All but Area and Hidden are sums weighted by the lines' areas.
struct Claim {
    int Peak = 0;
    double Area = 0;
    double Distance = 0; // line minus peak, degrees
    double SquaredDistance = 0;
    double PositionVariance = 0; // degrees²
    double AreaVariance = 0;     // of ln area
    double Width = 0;            // degrees
    double Hidden = 1;           // the chance that the lines could be there without making the peak

    Claim& operator+=(const Claim& other);
};

// A peak compared with the lines on it.
struct Agreement {
    double PositionError = 0; // peak minus lines, degrees
    double PositionVariance = 0;
    double AreaError = 0; // in ln area
    double AreaVariance = 0;
    double WidthError = 0; // in ln width
    double Density = 0;    // of such a peak, per degree and unit of ln area, if the lines made it
};

// `widthChance` is the density of the peak's ln width among all peaks.
Agreement Compare(const Peak& peak, double widthChance, const Claim& claim);

// How near each peak is to each other in angle and size; from it comes the density of chance peaks.
class PeakCrowding {
public:
    explicit PeakCrowding(const Evidence& evidence);

    // Per degree and unit of ln area, when each peak counts as much as it is unexplained.
    double Density(std::size_t peak, std::span<const double> openness) const;

    // Per unit of ln width.
    double WidthDensity(std::size_t peak) const { return m_widthDensities[peak]; }

private:
    std::size_t m_count;
    std::vector<double> m_kernel;
    std::vector<double> m_ghosts;
    std::vector<double> m_widthDensities;
};

// The openness from which a peak wants an explanation.
constexpr double OpenPeak = 0.3;

class Explanation {
public:
    struct PeakState {
        Claim Claimed;
        double Chance = 0;      // the density of unknown peaks like it
        double WidthChance = 0; // and of its width
        double Likelihood = 0;  // of the peak as things stand
        double OpenArea = 0;    // what another line on it would have to supply
        double Openness = 1;    // the probability that the lines on it did not make it
    };

    Explanation(const Evidence& evidence, const PeakCrowding& crowding, std::span<const Claim> claims,
                std::optional<Prior> offset, std::optional<Prior> zero = {});

    const PeakState& operator[](std::size_t peak) const { return m_peaks[peak]; }

    // The 2-theta error of the pattern, once a phase has shown it.
    const std::optional<Prior>& Offset() const { return m_offset; }
    // The part of that error that does not fall with the angle.
    const std::optional<Prior>& Zero() const { return m_zero; }

    // Of all peaks, and of those that may be lost in the noise.
    double TotalArea() const { return m_totalArea; }

private:
    std::vector<PeakState> m_peaks;
    std::optional<Prior> m_offset;
    std::optional<Prior> m_zero;
    double m_totalArea = 0;
};

} // namespace kelo::Sm
