/*
 * Defines the shared state of the background in two groups: BackSet goes with the settings, the
 * points, curves and undo records with the work.
 */
#include "engine/model/background.h"

#include "engine/model/globals.h"

namespace kelo {

BackSetRec BackSet;
const SettingsData resetBackSet{BackSet};

NumberedList<BackgroundPoint> BackgroundPoints;
CountArray BackgroundCurve;
RemovedCurveRec RemovedCurve;
std::optional<PurgeRec> UndoCopyPurge;
UndoCopyKindRec UndoCopyKind;
const WorkData resetBackground{BackgroundPoints, BackgroundCurve, RemovedCurve, UndoCopyPurge, UndoCopyKind};

} // namespace kelo
