#pragma once

// Bragg's law at the wavelength in use, and the instrument's corrections of an angle. Angles are degrees 2-theta.

#include "numlib/lines/linerec.h"

namespace kelo {

/// In angstrom; 0 unless the angle lies between 0 and 180.
float TwoThetaToD(double twoTheta);

/// The 2-theta whose theta has this sine; 180 for a sine that no angle has.
float SinToTwoTheta(double sine);

/// The coefficients of the errors of a diffractometer, by what each is multiplied with.
struct AngleErrors {
    double Zero = 0;
    double CosTheta = 0; // displacement of the sample
    double CotTwoTheta = 0;
    double TwoTheta = 0;
    double SinTwoTheta = 0; // transparency
};

float Corrected2Theta(double twoTheta, const AngleErrors& errors);

/// Where an entry of Refl is expected in the pattern.
float ReflTwoTheta(const ReflRec& reflection);

} // namespace kelo
