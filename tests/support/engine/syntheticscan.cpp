/*
 * Computes the expected count at each angle from a sloping background and the two lines of each
 * peak, the second at half height, then adds Gaussian noise whose deviation is the square root of
 * that count.
 */
#include "support/engine/syntheticscan.h"

#include "platform/convert.h"
#include "platform/random.h"

#include <cmath>
#include <numbers>

namespace kelo {

Pattern DoubletScan(float from, float to, const std::vector<KnownPeak>& peaks, unsigned seed, float step)
{
    constexpr double ThetaPerDegree = std::numbers::pi / 360;
    const auto line = [](double x, double fwhm) {
        // At x = fwhm / 2, t is 1 and both shapes give 1/2, so the mixture keeps the width asked
        // for.
        const double t = std::pow(2 * x / fwhm, 2);
        return (std::exp2(-t) + 1 / (1 + t)) / 2;
    };
    Pattern scan;
    scan.FileName = "doublets.xy";
    scan.StartAngle = from;
    scan.StepSize = step;
    scan.Anode = 0;
    Random random(seed);
    for (int point = 0; point <= ToInt((to - from) / scan.StepSize); ++point) {
        const double angle = scan.AngleAt(point);
        double mean = 200 + 2 * angle;
        for (const auto& [ka1, height, fwhm] : peaks) {
            // Both lines share one d, so the sine of theta scales with the wavelength: 28.44 gives
            // about 28.51.
            const double ka2 = std::asin(std::sin(ka1 * ThetaPerDegree) * 1.54439 / 1.54056) / ThetaPerDegree;
            mean += height * (line(angle - ka1, fwhm) + line(angle - ka2, fwhm) / 2);
        }
        scan.Counts.push_back(ToInt(mean + std::sqrt(mean) * random.Gaussian()));
    }
    scan.UpdateExtent();
    return scan;
}

} // namespace kelo
