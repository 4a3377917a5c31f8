/*
 * Turns a full width into k by solving for half height at x = fwhm / 2.
 */
#include "numlib/fit/peakshape.h"

#include <cmath>

namespace kelo {

double WidthCoefficient(const PeakShape& shape, double fwhm)
{
    const double k = 4 / (fwhm * fwhm);
    return shape.Kind == ProfileShape::PearsonVII ? k * (std::exp2(1 / shape.M) - 1) : k;
}

} // namespace kelo
