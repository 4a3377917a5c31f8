// The Lorentz-polarisation factor of the powder geometries.
#pragma once

#include "engine/model/structure.h"

#include <QString>

namespace kelo {

/// What the factor depends on. Geometry: 0 omitted, 1 diffractometer, 2 Guinier camera, 3 flat image plate.
struct LpSettings {
    int Geometry = 1;
    bool ThetaCompSlit = false;
    float MonoCorrection = 1;  // K of 1 + K cos^2(2 theta); 1 without monochromator
    float BeamInclination = 0; // degrees, Guinier camera; negative in transmission
};

/// The settings of a structure; the beam inclination is the structure window's.
LpSettings LpSettingsOf(const StructRec& header, float beamInclination = 0);

/// The factor at `twoTheta` degrees; `sinTheta` 0 when the caller has none. Geometry 0 is not 1 here: the intensity
/// calculation leaves the factor out instead.
float LPFactor(const LpSettings& lp, float twoTheta, float sinTheta = 0);

/// The 2-theta, 90 degrees less the beam inclination, where the Guinier camera's factor grows without bound.
double SingularAngle(const LpSettings& lp);

/// In the Guinier camera, `twoTheta` lies within 0.1 degree of its singular angle, where the read-out shows no factor.
bool NearSingularAngle(const LpSettings& lp, double twoTheta);

/// The factor has no value at `twoTheta`: near the singular angle, but for exactly 90 degrees with no beam
/// inclination, where the formula leaves the division out and gives a finite factor.
bool LPUndefinedAt(const LpSettings& lp, double twoTheta);

/// "LP = (1+Cos(2T)^2)/Sin(T)/Sin(2T)" and the like.
QString LPFormulaText(const LpSettings& lp);

} // namespace kelo
