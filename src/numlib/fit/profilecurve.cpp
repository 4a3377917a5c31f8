/*
 * Evaluates a profile, with its K-alpha-2 companion if it has one, and its derivatives by the five
 * values at a given 2-theta. The constructor works out the centre, K, share and slopes of each
 * line once, and the const methods only read them, so changed values need a new curve. Values,
 * slopes and flags all share the order of EsdIndex.
 */
#include "numlib/fit/profilecurve.h"

#include "numlib/maths/scalar.h"

namespace kelo {

using namespace Scalar;

namespace {

constexpr double ReachInWidths = 20;

} // namespace

ProfileValues ValuesOf(const FitProfileRec& profile)
{
    return {double(profile.TopCounts) - profile.BackCounts, profile.TwoTheta, profile.Fwhm, profile.ShapeValue(),
            profile.Skewness};
}

RefineIndex RefineFlagOf(const FitProfileRec& profile, EsdIndex value)
{
    const RefineIndex shape = profile.IsPseudoVoigt() ? RefineMixing : RefineExponent;
    return std::array{RefineHeight, RefineTwoTheta, RefineFwhm, shape, RefineSkewness}[value];
}

// Members initialise in declaration order, so m_shape and m_fwhm must stay declared ahead of
// m_logKByM and m_ka1, which are computed from them.
ProfileCurve::ProfileCurve(ProfileShape kind, const ProfileValues& values, const std::optional<Doublet>& doublet)
    : m_shape{kind, values[EsdShape], values[EsdSkewness]}, m_height(values[EsdHeight]), m_fwhm(values[EsdFwhm]),
      m_logKByM(WidthCoefficientSlope(m_shape)), m_ka1{values[EsdTwoTheta], WidthCoefficient(m_shape, m_fwhm)}
{
    // Written as a negation so that a NaN ratio also leaves one line; the share below divides by
    // it.
    if (!doublet || !(doublet->Ratio > 0))
        return;
    const double centre = CompanionAngle(m_ka1.Centre, doublet->KAlpha1, doublet->KAlpha2);
    if (centre >= 180)
        return;
    const double widening = 1 + (centre - m_ka1.Centre) * doublet->Extra;
    // Bragg's law differentiated: sin(theta) of the two lines keeps the ratio of their
    // wavelengths.
    const double slope = doublet->KAlpha2 / doublet->KAlpha1 * std::cos(Theta(m_ka1.Centre)) / std::cos(Theta(centre));
    // The widening grows with the splitting, which grows with the angle.
    const double wideningSlope = (slope - 1) * doublet->Extra / widening;
    // Height falls as width grows, which keeps the area at 1 / Ratio: with ratio 2 and widening
    // 1.1 the share is 0.4545 and K is divided by 1.21.
    m_ka2 = Line{centre, m_ka1.K / Square(widening), 1 / (doublet->Ratio * widening), slope, wideningSlope};
}

ProfileCurve::ProfileCurve(const FitProfileRec& profile, const std::optional<Doublet>& doublet)
    : ProfileCurve(profile.ShapeKind, ValuesOf(profile), doublet)
{
}

double ProfileCurve::Ka1At(double twoTheta) const
{
    return CalcIPC(m_shape, twoTheta - m_ka1.Centre, m_height, m_ka1.K);
}

double ProfileCurve::Ka2At(double twoTheta) const
{
    return m_ka2 ? CalcIPC(m_shape, twoTheta - m_ka2->Centre, m_height * m_ka2->Share, m_ka2->K) : 0;
}

void ProfileCurve::AddSlopes(const Line& line, double twoTheta, ProfileValues& sums) const
{
    const ShapeSlopes unit = CalcShapeSlopes(m_shape, twoTheta - line.Centre, line.K);
    const double height = m_height * line.Share;
    sums[EsdHeight] += line.Share * unit.Value;
    // A wider line is lower (its share) and broader (its K, as the widening squared).
    sums[EsdTwoTheta] -= height * (unit.ByX * line.CentreSlope + (unit.Value + 2 * unit.ByLogK) * line.WideningSlope);
    // K goes as 1 / fwhm squared, so ln K changes by -2 / fwhm per unit of width.
    sums[EsdFwhm] -= height * unit.ByLogK * 2 / m_fwhm;
    // The second term holds the width constant while the shape value changes; it is zero for a
    // pseudo-Voigt.
    sums[EsdShape] += height * (unit.ByM + unit.ByLogK * m_logKByM);
    sums[EsdSkewness] += height * unit.BySkewness;
}

ProfileValues ProfileCurve::SlopesAt(double twoTheta) const
{
    ProfileValues slopes{};
    AddSlopes(m_ka1, twoTheta, slopes);
    if (m_ka2)
        AddSlopes(*m_ka2, twoTheta, slopes);
    return slopes;
}

double ProfileCurve::From() const
{
    return m_ka1.Centre - ReachInWidths * m_fwhm;
}

double ProfileCurve::To() const
{
    return m_ka2.value_or(m_ka1).Centre + ReachInWidths * m_fwhm;
}

} // namespace kelo
