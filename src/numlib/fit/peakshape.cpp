#include "numlib/fit/peakshape.h"

#include <cmath>
#include <numbers>

namespace kelo {

namespace {

constexpr double Ln2 = 0.6931;      // to the digits with which stored profiles were fitted
constexpr double GaussianEnds = 50; // beyond this t it is below 1e-15; most of a profile's points lie there

double Gaussian(double t)
{
    return t < GaussianEnds ? std::exp(-Ln2 * t) : 0;
}

double Side(double x)
{
    return x > 0 ? 1 : -1;
}

} // namespace

double WidthCoefficient(const PeakShape& shape, double fwhm)
{
    const double k = 4 / (fwhm * fwhm);
    return shape.Kind == ProfileShape::PearsonVII ? k * (std::exp2(1 / shape.M) - 1) : k;
}

double WidthCoefficientSlope(const PeakShape& shape)
{
    if (shape.Kind != ProfileShape::PearsonVII)
        return 0;
    const double root = std::exp2(1 / shape.M);
    return -std::numbers::ln2 * root / ((root - 1) * shape.M * shape.M);
}

double CalcIPC(const PeakShape& shape, double x, double height, double k)
{
    const double t = k * (1 + Side(x) * shape.Skewness) * x * x;
    if (shape.Kind == ProfileShape::PearsonVII)
        return height * std::pow(1 + t, -shape.M);
    return height * ((1 - shape.M) * Gaussian(t) + shape.M / (1 + t));
}

ShapeSlopes CalcShapeSlopes(const PeakShape& shape, double x, double k)
{
    const double sideK = k * (1 + Side(x) * shape.Skewness);
    const double t = sideK * x * x;
    const double lorentzian = 1 / (1 + t);

    ShapeSlopes slopes;
    double byT = 0;
    if (shape.Kind == ProfileShape::PearsonVII) {
        const double logarithm = std::log(lorentzian);
        slopes.Value = std::exp(shape.M * logarithm);
        slopes.ByM = slopes.Value * logarithm;
        byT = -shape.M * slopes.Value * lorentzian;
    } else {
        const double gaussian = Gaussian(t);
        slopes.Value = (1 - shape.M) * gaussian + shape.M * lorentzian;
        slopes.ByM = lorentzian - gaussian;
        byT = -(1 - shape.M) * Ln2 * gaussian - shape.M * lorentzian * lorentzian;
    }
    slopes.ByX = byT * 2 * sideK * x;
    slopes.ByLogK = byT * t;
    slopes.BySkewness = byT * Side(x) * k * x * x;
    return slopes;
}

} // namespace kelo
