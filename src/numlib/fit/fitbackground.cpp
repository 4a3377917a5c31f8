/*
 * Evaluates background polynomials, finds the one that applies at an angle, and converts
 * coefficients between the stored powers of 2-theta / 100 and a centred basis. Both background
 * queries go through BackgroundGroup, which tries the current fit before the past groups. Both
 * conversions rest on the expansions of StoredPower: one adds them up, the other solves for them
 * from the top power down.
 */
#include "numlib/fit/fitbackground.h"

#include "numlib/maths/scalar.h"

#include <ranges>

namespace kelo {

namespace {

constexpr double AngleUnit = 100; // degrees

int GroupBackground(const FitGroup& group, double twoTheta)
{
    if (group.BackTerms < 1)
        return 0;
    return std::max(Scalar::Nearest(BackPolynomial(group.BackCoef, group.BackTerms, twoTheta)), 1);
}

bool Covers(const FitGroup& group, double twoTheta)
{
    return twoTheta >= group.RangeFrom && twoTheta <= group.RangeTo;
}

} // namespace

double BackPolynomial(const BackCoefficients& coefficients, int terms, double twoTheta)
{
    double value = 0;
    // Horner's scheme from the highest term: coefficients 5, 2, 1 at 50 degrees give 1, then 2.5,
    // then 6.25. The clamp keeps the index inside the array, and no terms give 0.
    for (int j = std::clamp(terms, 0, MaxBackTerms); j-- > 0;)
        value = value * twoTheta / AngleUnit + coefficients[j];
    return value;
}

std::optional<FitGroup> BackgroundGroup(int group, double twoTheta, const FitSetupRec& setup)
{
    // A group asked for by number is returned without testing that its range covers the angle.
    // Numbers outside the table are treated like 0.
    if (group > 0 && group < FitGroupCount)
        return setup.FitGroups[group];
    const FitGroup current{setup.BackTerms, setup.RangeFrom, setup.RangeTo, setup.BackCoef};
    if (Covers(current, twoTheta))
        return current;
    for (const FitGroup& past : setup.FitGroups | std::views::reverse)
        if (Covers(past, twoTheta))
            return past;
    return {};
}

int PFitBG(int group, double twoTheta, const FitSetupRec& setup)
{
    const std::optional<FitGroup> fitted = BackgroundGroup(group, twoTheta, setup);
    return fitted ? GroupBackground(*fitted, twoTheta) : 0;
}

bool OnBackPolynomial(int group, double twoTheta, const FitSetupRec& setup)
{
    const std::optional<FitGroup> fitted = BackgroundGroup(group, twoTheta, setup);
    return (fitted ? fitted->BackTerms : setup.BackTerms) > 0;
}

// A range of 30 to 40 has middle 35 and half-width 5, so 37.5 becomes 0.5. An empty or reversed
// range gets half-width 1, which keeps Abscissa from dividing by 0.
CentredBasis::CentredBasis(double from, double to)
    : m_middle((from + to) / 2), m_halfRange(to > from ? (to - from) / 2 : 1)
{
}

double CentredBasis::Abscissa(double twoTheta) const
{
    return (twoTheta - m_middle) / m_halfRange;
}

CentredBasis::Coefficients CentredBasis::StoredPower(int power) const
{
    Coefficients product{1};
    // Each pass multiplies by (middle + half-width u) / 100. j runs downwards so that product[j -
    // 1] is still that of the pass before. With middle 35, half-width 5 and power 2, the
    // coefficients go from 1 to 0.35, 0.05 and then to 0.1225, 0.035, 0.0025.
    for (int factor = 0; factor < power; ++factor)
        for (int j = power; j >= 0; --j)
            product[j] = (product[j] * m_middle + (j > 0 ? product[j - 1] * m_halfRange : 0)) / AngleUnit;
    return product;
}

CentredBasis::Coefficients CentredBasis::FromStored(const BackCoefficients& stored, int terms) const
{
    Coefficients centred{};
    for (int power = 0; power < std::min(terms, MaxBackTerms); ++power) {
        const Coefficients expansion = StoredPower(power);
        for (int j = 0; j <= power; ++j)
            centred[j] += stored[power] * expansion[j];
    }
    return centred;
}

BackCoefficients CentredBasis::ToStored(Coefficients centred) const
{
    // From the highest power down, so that the lower ones make up for the rounding of each.
    BackCoefficients stored{};
    for (int power = MaxBackTerms; power-- > 0;) {
        const Coefficients expansion = StoredPower(power);
        // Higher powers have already been taken out of centred[power], and lower ones do not reach
        // it, so one division gives the coefficient.
        stored[power] = float(centred[power] / expansion[power]);
        for (int j = 0; j < power; ++j)
            centred[j] -= stored[power] * expansion[j];
    }
    return stored;
}

} // namespace kelo
