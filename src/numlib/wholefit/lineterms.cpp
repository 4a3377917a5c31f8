#include "numlib/wholefit/lineterms.h"

#include "numlib/fit/peakshape.h"

#include <cmath>

namespace kelo {

namespace {

/// One component of a line at `position`, of height `height` and width coefficient `k` for the FWHM `fwhm`.
struct Component {
    double Value = 0;
    double ByPos = 0;
    double ByHeight = 0; // value / height
    double ByFwhm = 0;   // at constant height
    double ByMix = 0;    // at constant FWHM
    double BySkew = 0;
};

Component Evaluate(const PeakShape& shape, double x, double height, double fwhm, double k)
{
    const ShapeSlopes s = CalcShapeSlopes(shape, x, k);
    Component c;
    c.Value = height * s.Value;
    c.ByPos = -height * s.ByX;
    c.ByHeight = s.Value;
    c.ByFwhm = height * s.ByLogK * (-2 / fwhm);
    c.ByMix = height * (s.ByM + s.ByLogK * WidthCoefficientSlope(shape));
    c.BySkew = height * s.BySkewness;
    return c;
}

constexpr double NoSkewAbove = 0.9; // a mean FWHM ignores a skewness of more than this

} // namespace

double MeanFWHM(double fwhm, double skew)
{
    if (skew == 0 || std::abs(skew) > NoSkewAbove)
        return fwhm;
    return (fwhm / std::sqrt(1 + skew) + fwhm / std::sqrt(1 - skew)) / 2;
}

double MeanFWHMBySkew(double fwhm, double skew)
{
    if (std::abs(skew) > NoSkewAbove)
        return 0;
    return fwhm / 4 * (std::pow(1 - skew, -1.5) - std::pow(1 + skew, -1.5));
}

void MiscProfile(ProfileShape shape, double height, double fwhm, double mix, double skew, LineTermRec& term)
{
    term.FWHM = fwhm;
    term.WidthConst = WidthCoefficient({shape, mix, skew}, fwhm);
    term.Height = height;
    term.Mix = mix;
    term.Skew = skew;
}

double CalcIYC(ProfileShape shape, bool ka2, double twoTheta, double ka2Ratio, double ka2Broad, const LineTermRec& term,
               LineSlopes* slopes)
{
    const PeakShape peak{shape, term.Mix, term.Skew};
    const Component one = Evaluate(peak, twoTheta - term.Position, term.Height, term.FWHM, term.WidthConst);
    double value = one.Value;
    Component two;
    double factor = 1;
    const bool companion = ka2 && term.Ka2Position < 180;
    if (companion) {
        factor = 1 + ka2Broad * term.Ka2Shift;
        two = Evaluate(peak, twoTheta - term.Ka2Position, term.Height * ka2Ratio / factor, term.FWHM * factor,
                       term.WidthConst / (factor * factor));
        value += two.Value;
    }
    if (slopes == nullptr)
        return value;
    LineSlopes& d = *slopes;
    d.ByPos1 = one.ByPos;
    d.ByPos2 = two.ByPos;
    d.ByHeight = one.ByHeight + (companion ? two.ByHeight * ka2Ratio / factor : 0);
    d.ByFwhm = one.ByFwhm + two.ByFwhm * factor;
    d.ByMix = one.ByMix + two.ByMix;
    d.BySkew = one.BySkew + two.BySkew;
    d.ByKa2Broad = companion ? two.ByFwhm * term.FWHM * term.Ka2Shift -
                                   two.ByHeight * term.Height * ka2Ratio * term.Ka2Shift / (factor * factor)
                             : 0;
    if (term.HeightByWidth) {
        d.ByFwhm -= d.ByHeight * term.Height / term.FWHM;
        d.BySkew -= d.ByHeight * term.Height * MeanFWHMBySkew(term.FWHM, term.Skew) / MeanFWHM(term.FWHM, term.Skew);
    }
    return value;
}

double BGYCDV(int order, double x, double t, std::span<const double> coef, std::span<double> slopes)
{
    double value = coef[0];
    slopes[0] = 1;
    double power = 1;
    for (int k = 1; k <= std::min(order, 9); ++k) {
        power *= x;
        slopes[k] = power;
        value += coef[k] * power;
    }
    if (t > 0 && order < 9) {
        slopes[9] = 1 / t;
        value += coef[9] / t;
    }
    if (t > 0 && order < 8) {
        slopes[8] = 1 / (t * t);
        value += coef[8] / (t * t);
    }
    return value;
}

void BuildMatrix(double weight, double diff, std::span<const int> active, std::span<const double> d,
                 std::span<double> rhs, std::span<double> matrix, std::span<double> scratch)
{
    const std::size_t n = active.size();
    // The non-zero derivatives, as (position among the active, value) pairs.
    std::size_t count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double dk = d[static_cast<std::size_t>(active[k])];
        if (dk != 0) {
            scratch[2 * count] = static_cast<double>(k);
            scratch[2 * count + 1] = dk;
            ++count;
        }
    }
    for (std::size_t a = 0; a < count; ++a) {
        const auto k = static_cast<std::size_t>(scratch[2 * a]);
        const double wk = scratch[2 * a + 1] * weight;
        rhs[k] += diff * wk;
        double* row = matrix.data() + k * n;
        for (std::size_t b = 0; b <= a; ++b)
            row[static_cast<std::size_t>(scratch[2 * b])] += scratch[2 * b + 1] * wk;
    }
}

} // namespace kelo
