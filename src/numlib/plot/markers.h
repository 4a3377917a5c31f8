#pragma once

// The geometry of the marks that are drawn over a curve.

#include "numlib/plot/curve.h"

#include <array>
#include <optional>

namespace kelo {

/// The corners of the diamond that marks a data point.
std::array<PlotPoint, 4> CalcDots(PlotPoint center, double radius);

/// The 2-theta at which other lines of the tube's spectrum show a reflection; none where a line cannot reach it.
struct CompanionAngles {
    std::optional<double> KAlpha2;
    std::optional<double> KBeta;
    std::optional<double> TungstenLAlpha1; // from the filament, in an old tube
    std::optional<double> TungstenLBeta1;
};

/// For the reflection that K-alpha-1 shows at `twoTheta` degrees. Wavelengths are in angstrom.
CompanionAngles Ka2Calc(double twoTheta, double kAlpha1, double kAlpha2, double kBeta);

} // namespace kelo
