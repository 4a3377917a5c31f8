// Absorption in the cylindrical and spherical samples of a powder camera or a capillary diffractometer.
#pragma once

#include <array>
#include <optional>

namespace kelo {

/// The correction A*, the reciprocal of the transmission, at 2-theta = 0, 10 ... 180 degrees.
using AbsTable = std::array<float, 19>;

// For a linear absorption coefficient times the radius. A missing file is reported.
std::optional<AbsTable> LoadCylinderTable(float muR);
std::optional<AbsTable> LoadSphereTable(float muR);

float AbsTableAt(float twoTheta, const AbsTable& table);

/// "Absorption" takes the effect out of a measured pattern; "transmission" puts it into one that lacks it.
enum class CameraCorrection { CylinderAbsorption, CylinderTransmission, SphereAbsorption, SphereTransmission };

bool HasCameraTable(CameraCorrection correction);

std::optional<float> AskMuR(CameraCorrection correction);

/// Offers the corrected current pattern as a derived one. The counts at 90 degrees stay as they are.
bool CameraAbsorption(CameraCorrection correction, float muR);

} // namespace kelo
