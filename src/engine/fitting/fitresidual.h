#pragma once

#include "numlib/fit/fitrecords.h"

#include <QStringList>

namespace kelo {

/// The setup that the profiles of a fit window were fitted with: the window's range, its points and its background.
FitSetupRec FitWindowSetup(const FitGroup& group);

/// Of the last fit or of each window fitted, where its profiles miss more of the counts than counting explains, or one
/// stands at an end of its window: the doubt that names its range. Empty where every fit is sound.
QStringList ProfileFitDoubts();
/// Says those doubts on the status line, as of fits read back from a file, which say what they said when fitted.
void ShowReadFitDoubts();
/// The doubt on the current fit range, or an empty text; several doubts are joined by the separator.
QString FitRangeDoubt();
/// What the profiles left in no fit window, from a document or with the scan, bring of the doubt of their fit: while
/// that doubt stands as it was read, all of it but what the program judges again of the profiles as they stand.
QStringList BroughtDoubts();
constexpr char DoubtSeparator[] = "; ";

} // namespace kelo
