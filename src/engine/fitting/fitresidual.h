#pragma once

namespace kelo {

struct FitResidual {
    double RValue = 0; // weighted, as a fraction
    float From = 0;    // degrees
    float To = 0;
};

/// Of the last fit or, where the profiles were fitted window by window, of the points of all those windows together.
FitResidual ResidualOfAllFits();

} // namespace kelo
