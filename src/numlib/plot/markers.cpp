#include "numlib/plot/markers.h"

#include <cmath>
#include <numbers>

namespace kelo {

std::array<PlotPoint, 4> CalcDots(PlotPoint center, double radius)
{
    const auto [x, y] = center;
    return {{{x - radius, y}, {x, y + radius}, {x + radius, y}, {x, y - radius}}};
}

CompanionAngles Ka2Calc(double twoTheta, double kAlpha1, double kAlpha2, double kBeta)
{
    constexpr double TwoThetaPerRadian = 360 / std::numbers::pi;
    constexpr double TungstenLAlpha1 = 1.47639;
    constexpr double TungstenLBeta1 = 1.28181;

    const double sinePerAngstrom = std::sin(twoTheta / TwoThetaPerRadian) / kAlpha1;
    const auto angleOf = [&](double wavelength) {
        const double sine = sinePerAngstrom * wavelength;
        return std::abs(sine) < 1 ? std::optional(TwoThetaPerRadian * std::asin(sine)) : std::nullopt;
    };
    return {angleOf(kAlpha2), angleOf(kBeta), angleOf(TungstenLAlpha1), angleOf(TungstenLBeta1)};
}

} // namespace kelo
