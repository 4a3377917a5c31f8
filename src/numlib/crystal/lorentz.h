#pragma once

// The Lorentz-polarisation factor LP = (1 + K cos^2(2 theta)) / L of a powder line, for every geometry.

namespace kelo {

/// The Lorentz term L of a geometry.
enum class LorentzKind {
    SinTheta,        // L = sin(theta): no geometry of its own, or a flat image plate
    Diffractometer,  // L = sin(theta) sin(2 theta)
    SlitCompensated, // L = sin(2 theta): a diffractometer whose slit opens with theta
    Guinier, // L = sin(theta) |sin(2 theta) cos(2 theta + a)|, a the beam inclination; sin(theta) |sin(4 theta)|
             // for a = 0, except at 2 theta = 90 degrees, where sin(theta) is taken alone
};

struct LPTerms {
    LorentzKind Kind = LorentzKind::Diffractometer;
    double Polarisation = 1;    // K; 1 without a monochromator
    double BeamInclination = 0; // degrees, of a Guinier camera; negative in transmission
};

/// d ln(LP) by K, and by 2-theta in degrees.
struct LPSlopes {
    double ByPolarisation = 0;
    double ByTwoTheta = 0;
};

/// The factor at `twoTheta` degrees. `sinTheta`, when not 0, is the sine of theta to use in the Lorentz term (that of
/// the line before its position was corrected). With `slopes`, they are filled too.
double LPFactor(const LPTerms& lp, double twoTheta, double sinTheta = 0, LPSlopes* slopes = nullptr);

} // namespace kelo
