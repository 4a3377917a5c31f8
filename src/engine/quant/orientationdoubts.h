// Whether the weights that a calculation gave hold for phases whose lines follow a preferred orientation that no
// correction was set for.
#pragma once

#include <QStringList>

namespace kelo {

/// Each phase weighed without a correction for preferred orientation whose lines follow one along a direction of low
/// indices, so that corrected for it they would miss at most half of what they miss of its card, and whose weight the
/// correction would move beyond three of its standard deviations: the weight is not known as well as it says. The
/// coefficients tried are those that the correction takes, 0.5 to 2.
QStringList OrientationDoubts();

} // namespace kelo
