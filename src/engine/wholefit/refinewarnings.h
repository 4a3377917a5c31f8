// The signs of an unsound model that the fitting window points out after a refinement: a phase absorbed into the
// background, profiles too diffuse, a vanished scale, lattice constants that drifted from their start, and an overall
// temperature factor far from its start. They judge only and change nothing.
#pragma once

#include "engine/model/wholefit.h"

namespace kelo {

/// The combined warning for the refined model, whose start values are those the run began with; empty when all is
/// well. `latticeDrift` is the largest relative move of a cell edge (0.01 for 1 %); `thetaSlit` the slit option.
QString RefineWarnings(const WPFModel& refined, double latticeDrift, bool thetaSlit);
/// The parts of the combined warning, each on one line, as the notes, the prints and the reports give them: a list of
/// phases follows its heading after a blank, its entries joined by "; ".
QStringList WarningLines(const QString& warnings);

} // namespace kelo
