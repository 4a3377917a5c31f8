// How the windows of the structure databases hand a crystal structure to whole pattern fitting.
#pragma once

#include "engine/model/structure.h"

namespace kelo {

/// Adds the structure as a new phase of the open fitting window, as a structure dropped on it is added, and
/// calculates the pattern anew. False, adding nothing, when the window is closed, its list of phases is full (which
/// the status line says) or the phase is not added.
bool AddFitPhase(const Structure& structure);

} // namespace kelo
