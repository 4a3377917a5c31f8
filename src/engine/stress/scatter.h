#pragma once

// When values that a line or a mean is drawn through lie so far from it that the ESD given with it does not hold.

#include "numlib/maths/doubt.h"

namespace kelo {

/// `squares`, the sum of the squared residuals of values about what was fitted to them, each over its variance, for
/// `freedom` degrees of freedom: beyond what scatter as their ESDs say leaves once in a thousand fits, and more than
/// twice their ESDs on the mean, so that the ESD of what was fitted is too small by more than half. Values that scatter
/// by less leave that ESD about right.
inline bool ScatterBeyondEsds(double squares, int freedom)
{
    constexpr double MostEsdRatio = 2;
    return freedom >= 1 && squares > ScatterBound(freedom) && squares > MostEsdRatio * MostEsdRatio * freedom;
}

} // namespace kelo
