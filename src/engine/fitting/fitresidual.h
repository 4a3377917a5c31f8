#pragma once

#include "numlib/fit/fitrecords.h"

#include <QStringList>

namespace kelo {

/// The setup that the profiles of a fit window were fitted with: the window's range, its points and its background.
FitSetupRec FitWindowSetup(const FitGroup& group);

/// A fit's residual and the range of 2-theta that it covers.
struct FitResidualOf {
    float RValue = 0; // a fraction; 0 or less while the fit is not refined
    float From = 0;   // degrees
    float To = 0;
};
/// Of the current pattern's fit. Where its profiles were fitted window by window, the residual of all the windows'
/// points together, from the first window's start to the last one's end; else that of the last fit and its range.
FitResidualOf CurrentFitResidual();

/// Of the last fit or of each window fitted, where its profiles miss more of the counts than counting explains: the
/// doubt that names its range. Empty where every fit is sound.
QStringList ProfileFitDoubts();
/// The doubt on the current fit range, or an empty text.
QString FitRangeDoubt();

} // namespace kelo
