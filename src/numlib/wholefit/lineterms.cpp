/*
 * Computes line profiles and a background with their derivatives, and gathers these into
 * least-squares equations. MiscProfile stores the height, width and shape of a line in its
 * LineTermRec; PreparePass derives the K-alpha-2 values from them, so it must follow. CalcIYC then
 * evaluates the line at a point, and Add2DV carries its slopes on to the parameters by the chain
 * rule. BuildMatrix adds one observation to the normal equations.
 */
#include "numlib/wholefit/lineterms.h"

#include "numlib/fit/peakshape.h"
#include "numlib/maths/scalar.h"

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

/// `byFwhmPerLogK` is -2 / FWHM, `logKByMix` the change of ln k with the mixing at constant width.
[[gnu::always_inline]] inline Component Evaluate(const PeakShape& shape, double x, double height, double k,
                                                 double byFwhmPerLogK, double logKByMix)
{
    const ShapeSlopes s = CalcShapeSlopes(shape, x, k);
    Component c;
    c.Value = height * s.Value;
    // x is the angle minus the position, hence the sign.
    c.ByPos = -height * s.ByX;
    c.ByHeight = s.Value;
    c.ByFwhm = height * s.ByLogK * byFwhmPerLogK;
    // k has to change with the mixing to hold the width constant; the second term is that change.
    c.ByMix = height * (s.ByM + s.ByLogK * logKByMix);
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

// The derivative of MeanFWHM by the skewness; 0 past the limit, where MeanFWHM no longer depends
// on it.
double MeanFWHMBySkew(double fwhm, double skew)
{
    if (std::abs(skew) > NoSkewAbove)
        return 0;
    return fwhm / 4 * (std::pow(1 - skew, -1.5) - std::pow(1 + skew, -1.5));
}

void MiscProfile(ProfileShape shape, double height, double fwhm, double mix, double skew, LineTermRec& term,
                 bool heightByWidth)
{
    term.FWHM = fwhm;
    term.WidthConst = WidthCoefficient({shape, mix, skew}, fwhm);
    term.Height = height;
    term.Mix = mix;
    term.Skew = skew;
    term.ByFwhmPerLogK = -2 / fwhm;
    term.LogKByMix = WidthCoefficientSlope({shape, mix, skew});
    term.HeightByWidth = heightByWidth;
    term.MeanWidth = heightByWidth ? MeanFWHM(fwhm, skew) : 0;
    term.MeanWidthBySkew = heightByWidth ? MeanFWHMBySkew(fwhm, skew) : 0;
}

void PreparePass(LineTermRec& term, double ka2Ratio, double ka2Broad, double skew0, double skew1, bool caglioti)
{
    term.Ka2Ratio = ka2Ratio;
    term.Ka2Factor = 1 + ka2Broad * term.Ka2Shift;
    const double factor = term.Ka2Factor;
    term.Ka2FactorSquared = factor * factor;
    // ka2Ratio is K-alpha-2 over K-alpha-1. Dividing by the factor keeps that ratio for the areas:
    // 1000 at a ratio of 0.5 and a factor of 1.25 gives a height of 400 at 1.25 times the width.
    term.Ka2Height = term.Height * ka2Ratio / factor;
    term.Ka2Fwhm = term.FWHM * factor;
    term.Ka2WidthConst = term.WidthConst / (factor * factor);
    term.Ka2ByFwhmPerLogK = -2 / term.Ka2Fwhm;
    const double T = term.ShapeAt * Scalar::Radian;
    term.ShapeAtRadians = T;
    term.SkewDecay = skew1 == 0 ? 1 : std::exp(-skew1 * T * T);
    // The slope of skew0 * SkewDecay by skew1.
    term.SkewDecayByS1 = -skew0 * T * T * term.SkewDecay;
    term.FwhmVariable = caglioti ? std::tan(T / 2) : T;
}

double CalcIYC(ProfileShape shape, bool ka2, double twoTheta, const LineTermRec& term, LineSlopes* slopes)
{
    const PeakShape peak{shape, term.Mix, term.Skew};
    const Component one =
        Evaluate(peak, twoTheta - term.Position, term.Height, term.WidthConst, term.ByFwhmPerLogK, term.LogKByMix);
    double value = one.Value;
    Component two;
    double factor = 1;
    const double ka2Ratio = term.Ka2Ratio;
    // CompanionAngle gives 180 for a line that cannot be diffracted. `two` then stays 0 and adds
    // nothing to the slopes.
    const bool companion = ka2 && term.Ka2Position < 180;
    if (companion) {
        factor = term.Ka2Factor;
        two = Evaluate(peak, twoTheta - term.Ka2Position, term.Ka2Height, term.Ka2WidthConst, term.Ka2ByFwhmPerLogK,
                       term.LogKByMix);
        value += two.Value;
    }
    if (slopes == nullptr)
        return value;
    LineSlopes& d = *slopes;
    d.ByPos1 = one.ByPos;
    d.ByPos2 = two.ByPos;
    // The K-alpha-2 height is ratio / factor times that of K-alpha-1 and its width factor times,
    // so its slopes are multiplied by these.
    d.ByHeight = one.ByHeight + (companion ? two.ByHeight * ka2Ratio / factor : 0);
    d.ByFwhm = one.ByFwhm + two.ByFwhm * factor;
    d.ByMix = one.ByMix + two.ByMix;
    d.BySkew = one.BySkew + two.BySkew;
    // Broadening widens K-alpha-2 and lowers it: the first term is for its width, the second for
    // its height, which goes as 1 / factor.
    d.ByKa2Broad = companion ? two.ByFwhm * term.FWHM * term.Ka2Shift -
                                   two.ByHeight * term.Height * ka2Ratio * term.Ka2Shift / term.Ka2FactorSquared
                             : 0;
    // The height goes as 1 / mean width here: 500 at a FWHM of 0.1 loses 5000 per degree. This
    // comes last, as it needs the height slope of both components together.
    if (term.HeightByWidth) {
        d.ByFwhm -= d.ByHeight * term.Height / term.FWHM;
        d.BySkew -= d.ByHeight * term.Height * term.MeanWidthBySkew / term.MeanWidth;
    }
    return value;
}

// Adds to `d`, so that several lines can sum at one point; it clears nothing. Metric, Width, Fwhm,
// Intensity and Structure are skipped when their slot is negative; the other slots are written
// unchecked and must be valid.
void Add2DV(const LineTermRec& t, const LineSlopes& sl, const LineSlots& at, std::span<const double> structure,
            double* d)
{
    // The slopes in registers: the stores into `d` below could otherwise change them.
    const double byHeight = sl.ByHeight, byMix = sl.ByMix, byKa2Broad = sl.ByKa2Broad;
    // Centring a skewed line moves it as its width and skewness change.
    const double byFwhm = sl.ByFwhm + (sl.ByPos1 + sl.ByPos2) * t.ShiftByFwhm;
    const double bySkew = sl.BySkew + (sl.ByPos1 + sl.ByPos2) * t.ShiftBySkew;
    // The total derivative by the K-alpha-1 position: width, mixing, skewness and corrections move with it.
    const double dp1 = sl.ByPos1 + byFwhm * t.FwhmByPos + byMix * t.MixByPos + bySkew * t.SkewByPos +
                       byHeight * t.Height * t.LnHeightByPos;
    const double dp2 = sl.ByPos2;
    d[at.Zero] += dp1 + dp2;
    d[at.CosTheta] += t.Trig1[0] * dp1 + t.Trig2[0] * dp2;
    d[at.CotTwoTheta] += t.Trig1[1] * dp1 + t.Trig2[1] * dp2;
    d[at.TwoTheta] += t.RawTwoTheta * dp1 + t.Ka2Raw * dp2;
    d[at.SinTwoTheta] += t.Trig1[2] * dp1 + t.Trig2[2] * dp2;
    d[at.Polarisation] += t.dHdP15 * byHeight;
    d[at.Ka2Broad] += byKa2Broad;
    const double T = t.ShapeAtRadians;
    d[at.Mix0] += byMix;
    d[at.Mix1] += T * byMix;
    d[at.Skew0] += t.SkewDecay * bySkew;
    d[at.Skew1] += t.SkewDecayByS1 * bySkew;
    d[at.Scale] += t.HeightPerScale * byHeight;
    d[at.Scale + 1] += t.dHdB * byHeight;
    d[at.Scale + 2] += t.dHdT * byHeight;
    d[at.Scale + 3] += t.dHdR1 * byHeight;
    d[at.Scale + 4] += t.dHdR2 * byHeight;
    if (at.Metric >= 0) {
        const double q = t.DTwoThetaDQ * (t.PosSlope1 * dp1 + t.PosSlope2 * t.Ka2TanRatio * dp2);
        d[at.Metric] += t.Index[0] * q;
        d[at.Metric + 1] += t.Index[1] * q;
        d[at.Metric + 2] += t.Index[2] * q;
        // The last three indices go in reverse: Metric + 3 takes Index[5] and Metric + 5 takes
        // Index[3].
        d[at.Metric + 3] += t.Index[5] * q;
        d[at.Metric + 4] += t.Index[4] * q;
        d[at.Metric + 5] += t.Index[3] * q;
    }
    // A width slot of the line's own takes precedence over the shared three, which get byFwhm
    // times 1, u and u squared.
    if (at.Width >= 0) {
        d[at.Width] += byFwhm;
    } else if (at.Fwhm >= 0) {
        const double u = t.FwhmVariable;
        d[at.Fwhm] += byFwhm;
        d[at.Fwhm + 1] += u * byFwhm;
        d[at.Fwhm + 2] += u * u * byFwhm;
    }
    if (at.Intensity >= 0)
        d[at.Intensity] += t.HeightPerIntensity * byHeight;
    if (at.Structure >= 0)
        for (std::size_t s = 0; s < structure.size(); ++s)
            d[at.Structure + static_cast<int>(s)] += structure[s] * byHeight;
}

// Coefficients 9 and 8 serve 1 / t and 1 / t squared while the polynomial leaves them free: order
// 7 has both, order 8 only 1 / t, order 9 neither. A t of 0 or less drops them. Slopes of absent
// terms are not written and keep what they held.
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

// Passing over zero derivatives saves most of the work: with 10 of 100 non-zero, 55 products are
// added instead of 5050. `columns` and `values` are scratch and need room for every active
// parameter.
void BuildMatrix(double weight, double diff, std::span<const int> active, std::span<const double> d,
                 std::span<double> rhs, std::span<double> matrix, std::span<std::size_t> columns,
                 std::span<double> values)
{
    const std::size_t n = active.size();
    // The non-zero derivatives: their positions among the active and their values.
    std::size_t count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double dk = d[static_cast<std::size_t>(active[k])];
        if (dk != 0) {
            columns[count] = k;
            values[count] = dk;
            ++count;
        }
    }
    for (std::size_t a = 0; a < count; ++a) {
        const std::size_t k = columns[a];
        const double wk = values[a] * weight;
        rhs[k] += diff * wk;
        double* row = matrix.data() + k * n;
        // `columns` ascends, so only the lower triangle is filled; a solver that reads the full
        // matrix needs it mirrored first.
        for (std::size_t b = 0; b <= a; ++b)
            row[columns[b]] += values[b] * wk;
    }
}

} // namespace kelo
