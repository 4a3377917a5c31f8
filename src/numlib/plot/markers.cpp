/*
 * Computes the corners of a diamond around a point, and the angles at which other wavelengths
 * repeat a reflection.
 */
#include "numlib/plot/markers.h"

#include "numlib/signal/kalpha2.h"

namespace kelo {

std::array<PlotPoint, 4> CalcDots(PlotPoint center, double radius)
{
    const auto [x, y] = center;
    // Neighbouring corners follow each other, so joining them in order traces the outline.
    return {{{x - radius, y}, {x, y + radius}, {x + radius, y}, {x, y - radius}}};
}

CompanionAngles Ka2Calc(double twoTheta, double kAlpha1, double kAlpha2, double kBeta)
{
    constexpr double TungstenLAlpha1 = 1.47639;
    constexpr double TungstenLBeta1 = 1.28181;

    const auto angleOf = [&](double wavelength) {
        const double angle = CompanionAngle(twoTheta, kAlpha1, wavelength);
        // NaN fails this comparison too and gives no angle.
        return angle < 180 ? std::optional(angle) : std::nullopt;
    };
    return {angleOf(kAlpha2), angleOf(kBeta), angleOf(TungstenLAlpha1), angleOf(TungstenLBeta1)};
}

} // namespace kelo
