/*
 * Converts between diffraction angles and d-spacings and adds the instrument's errors to an angle.
 * ReflTwoTheta picks the conversion by the kind of content that CalibSet names, and uses
 * Corrected2Theta for the lines of a cell.
 */
#include "engine/core/quantities/angles.h"

#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "numlib/maths/scalar.h"

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

// Halves the angle and turns it into radians in one step: 60 degrees 2-theta becomes pi/6, whose
// sine is 0.5.
constexpr double ThetaRadians = std::numbers::pi / 360; // per degree 2-theta

} // namespace

float TwoThetaToD(double twoTheta)
{
    return twoTheta > 0 && twoTheta < 180 ? static_cast<float>(HalfLambda() / std::sin(twoTheta * ThetaRadians)) : 0;
}

float SinToTwoTheta(double sine)
{
    return static_cast<float>(Scalar::TwoThetaOfSine(sine));
}

float Corrected2Theta(double twoTheta, const AngleErrors& errors)
{
    const double theta = twoTheta * ThetaRadians;
    // The cotangent is infinite at 0, so its term is dropped there.
    const double cotangent = twoTheta == 0 ? 0 : 1 / std::tan(2 * theta);
    return static_cast<float>(twoTheta + errors.Zero + errors.CosTheta * std::cos(theta) +
                              errors.CotTwoTheta * cotangent + errors.TwoTheta * twoTheta +
                              errors.SinTwoTheta * std::sin(2 * theta));
}

float ReflTwoTheta(const ReflRec& reflection)
{
    // With the tangent axis the entry holds tan(theta), not an angle; a value of 1 gives pi/4,
    // which is 90 degrees 2-theta.
    if (CalibSet.ReflKind == ReflContent::WidthCurve && Prefs.FwhmTanAxis)
        return static_cast<float>(std::atan(reflection.TwoThetaCalc) / ThetaRadians);
    if (CalibSet.ReflKind == ReflContent::CellLines)
        return Corrected2Theta(reflection.TwoThetaCalc, {.Zero = Cell.ZeroOffset, .CosTheta = Cell.Displacement});
    return reflection.TwoThetaCalc;
}

} // namespace kelo
