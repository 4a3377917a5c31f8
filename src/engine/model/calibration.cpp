/*
 * Registers the calibration globals for resetting and tells which sticks are shown.
 */
#include "engine/model/calibration.h"

#include "engine/model/globals.h"
#include "engine/model/reflections.h"

namespace kelo {

const WorkData resetCalibStdName{CalibStdName};
const SettingsData resetCalibration{CalibSet, CalibCurves, CellPrintOption};

bool ShowsSticksOf(ReflContent kind)
{
    // An empty table passes for every kind, whatever ReflKind still holds.
    return Refl.Empty() || CalibSet.ReflKind == kind;
}

} // namespace kelo
