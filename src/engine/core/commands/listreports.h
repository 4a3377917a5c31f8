#pragma once

// Text reports that are written beside a work file. Each takes the path, and answers whether it was written.

#include "engine/core/command.h"

#include <QString>

namespace kelo::Command {

/// The peak search report (*.pid).
inline Query<bool, QString> SavePID{"SavePID"};

/// The report of the 2-theta calibration (*.2th).
inline Query<bool, QString> SaveRSRM{"SaveRSRM"};

/// The list of reference overlays (*.pdf).
inline Query<bool, QString> SaveDIL{"SaveDIL"};

} // namespace kelo::Command
