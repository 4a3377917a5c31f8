#pragma once

#include <QStringList>

namespace kelo {

struct FitResidual {
    double RValue = 0; // weighted, as a fraction
    float From = 0;    // degrees
    float To = 0;
};

/// Of the last fit or, where the profiles were fitted window by window, of the points of all those windows together.
FitResidual ResidualOfAllFits();

/// Of the last fit or of each window fitted, where its profiles miss more of the counts than counting explains: the
/// doubt that names its range. Empty where every fit is sound.
QStringList ProfileFitDoubts();
/// The doubt on the current fit range, or an empty text.
QString FitRangeDoubt();

} // namespace kelo
