#include "numlib/searchmatch/explanation.h"

#include <cmath>
#include <limits>

namespace kelo::Sm {
namespace {

constexpr double CentreError = 0.08;    // widths: asymmetry and overlap move even a strong peak so far
constexpr double BlendError = 0.5;      // the share of a blend's spread that is uncertain
constexpr double AreaError = 0.1;       // in ln area, of even a strong peak
constexpr double WidthError = 0.2;      // in ln width
constexpr double WidthTrust = 0.7;      // the chance that a peak's width says anything about its lines
constexpr double WidthsPerSpread = 5.5; // the squared width at half height of a unit variance

constexpr double WidthBandwidth = 0.15; // in ln width
constexpr double AngleBandwidth = 0.2;  // of the pattern's range
constexpr double AreaBandwidth = 1.1;   // in ln area
constexpr double StrayPeaks = 2;        // unknown peaks expected near any peak, however clean the pattern

constexpr double UnseenSigmas = 40; // the area that the noise may hide, in standard deviations of a peak's area

constexpr double FlankGhosts = 0.15; // per width and unit of ln area
constexpr double FlankReach = 2.5;   // widths
constexpr double GhostSize = 0.12;   // of the parent's area

// The flanks of a strong peak are never quite the model's, and the difference looks like weak peaks.
double GhostDensity(const Peak& peak, const Peak& parent)
{
    if (peak.Area() > GhostSize * parent.Area())
        return 0;
    return FlankGhosts / parent.Width *
           std::exp(-Square((peak.TwoTheta - parent.TwoTheta) / (FlankReach * parent.Width)) / 2);
}

double Gaussian(double distance, double sigma)
{
    return std::exp(-Square(distance / sigma) / 2) / (sigma * std::sqrt(2 * std::numbers::pi));
}

} // namespace

Claim& Claim::operator+=(const Claim& other)
{
    Area += other.Area;
    Distance += other.Distance;
    SquaredDistance += other.SquaredDistance;
    PositionVariance += other.PositionVariance;
    AreaVariance += other.AreaVariance;
    Width += other.Width;
    Hidden *= other.Hidden;
    return *this;
}

Agreement Compare(const Peak& peak, double widthChance, const Claim& claim)
{
    if (claim.Area <= 0)
        return {};
    const double centre = claim.Distance / claim.Area;
    const double spread = std::max(claim.SquaredDistance / claim.Area - Square(centre), 0.0);
    // The relative variance of the peak's height. Those of its position, area and width go with it.
    const double noise = 1 / Square(peak.Significance);

    Agreement agreement;
    agreement.PositionError = -centre;
    agreement.PositionVariance = claim.PositionVariance / claim.Area + Square(BlendError) * spread +
                                 Square(peak.Width) * (Square(CentreError) + 0.4 * noise);
    agreement.AreaError = std::log(peak.Area() / claim.Area);
    agreement.AreaVariance = claim.AreaVariance / claim.Area + Square(AreaError) + 2 * noise;
    agreement.Density = Student::Density(agreement.PositionError, agreement.PositionVariance) *
                        Student::Density(agreement.AreaError, agreement.AreaVariance);

    // The peaks of one phase are about equally wide, where the pattern's as a whole may not be.
    agreement.WidthError =
        std::log(peak.Width / std::sqrt(Square(claim.Width / claim.Area) + WidthsPerSpread * spread));
    const double widthDensity = Student::Density(agreement.WidthError, Square(WidthError) + 2 * std::min(noise, 0.02));
    agreement.Density *= std::lerp(1.0, widthDensity / widthChance, WidthTrust);
    return agreement;
}

PeakCrowding::PeakCrowding(const Evidence& evidence) : m_count(evidence.Peaks.size())
{
    const double from = evidence.Ceiling.Start;
    const double to = evidence.Ceiling.End();
    const double bandwidth = AngleBandwidth * (to - from);
    const auto shareWithin = [&](double distance) { return std::erf(distance / bandwidth / std::numbers::sqrt2) / 2; };

    std::vector<double> broadenings;
    for (const Peak& peak : evidence.Peaks)
        broadenings.push_back(std::log(peak.Width / evidence.Widths.At(peak.TwoTheta)));
    for (const double own : broadenings) {
        double& density = m_widthDensities.emplace_back();
        for (const double other : broadenings)
            density += Student::Density(own - other, Square(WidthBandwidth)) / static_cast<double>(m_count);
    }

    m_kernel.reserve(m_count * m_count);
    for (const Peak& peak : evidence.Peaks) {
        const double inside = shareWithin(peak.TwoTheta - from) + shareWithin(to - peak.TwoTheta);
        double& ghosts = m_ghosts.emplace_back();
        for (const Peak& other : evidence.Peaks) {
            ghosts = std::max(ghosts, GhostDensity(peak, other));
            m_kernel.push_back(Gaussian(other.TwoTheta - peak.TwoTheta, bandwidth) / inside *
                               Gaussian(std::log(other.Area() / peak.Area()), AreaBandwidth));
        }
    }
}

double PeakCrowding::Density(std::size_t peak, std::span<const double> openness) const
{
    const double* nearness = &m_kernel[peak * m_count];
    double density = m_ghosts[peak] + (StrayPeaks - openness[peak]) * nearness[peak];
    for (std::size_t other = 0; other < m_count; ++other)
        density += openness[other] * nearness[other];
    return density;
}

Explanation::Explanation(const Evidence& evidence, const PeakCrowding& crowding, std::span<const Claim> claims,
                         std::optional<Prior> offset, std::optional<Prior> zero)
    : m_peaks(evidence.Peaks.size()), m_offset(offset), m_zero(zero)
{
    for (const Claim& claim : claims)
        m_peaks[claim.Peak].Claimed += claim;

    // The density of unknown peaks and which peaks are unknown depend on each other.
    std::vector<double> openness(m_peaks.size(), 1.0);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < m_peaks.size(); ++i) {
            PeakState& state = m_peaks[i];
            state.Chance = crowding.Density(i, openness);
            state.WidthChance = crowding.WidthDensity(i);
            const double unknown = state.Chance * state.Claimed.Hidden;
            state.Likelihood = unknown + Compare(evidence.Peaks[i], state.WidthChance, state.Claimed).Density;
            state.Openness = unknown / state.Likelihood;
        }
        std::ranges::transform(m_peaks, openness.begin(), &PeakState::Openness);
    }

    double unseen = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < m_peaks.size(); ++i) {
        const double area = evidence.Peaks[i].Area();
        m_totalArea += area;
        unseen = std::min(unseen, area / evidence.Peaks[i].Significance * UnseenSigmas);
        m_peaks[i].OpenArea = std::max(area - m_peaks[i].Claimed.Area, area / 3);
    }
    m_totalArea += unseen;
}

} // namespace kelo::Sm
