#include "engine/model/calibration.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetCalibStdName{CalibStdName};
const SettingsData resetCalibration{CalibSet, CalibCurves, CellPrintOption};

} // namespace kelo
