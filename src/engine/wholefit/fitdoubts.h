// What the figures of a finished whole pattern fit say against themselves: refined values that no crystal can have
// (a temperature factor below zero or beyond that of a melting crystal, an occupancy outside 0 to 1 or atoms that hold
// more than the site they share, a scale below zero, a cell outside the bounds that its fields take, phases that weigh
// more than the sample beside an internal standard, a preferred orientation held at its bound), and an agreement that
// counting cannot explain; and, not refined, a temperature factor or an occupancy below zero, on which the phase's
// lines rest all the same. Where a phase that absorbs more than the specimen has such a value and its weight moves
// under Brindley's correction, the correction is named as the remedy. The fit keeps its figures: these only say which
// of them to doubt.
#pragma once

#include "engine/model/wholefit.h"
#include "numlib/maths/doubt.h"

#include <QStringList>

#include <span>

namespace kelo {

struct WPFAgreement;
struct WPFHeldValue;

/// A temperature factor whose atoms' root-mean-square displacement would exceed 0.25 angstrom, which Lindemann's rule
/// puts at the melting of crystals whose atoms lie 2 to 3 angstrom apart: 8 pi^2 (0.25 angstrom)^2.
constexpr double MostCrystalB = 4.93; // square angstrom
/// The particle size that the quantification takes by default, at which the absorption inside the particles of a
/// well-ground powder is judged.
constexpr double DoubtParticleSize = 5; // micrometres

/// The doubts about a refined model and the agreement of its calculated pattern; `amorphousArea` is that of its humps,
/// for the weight fractions under Brindley's correction; `rirMode` says that the weights were known and the RIRs
/// computed from them; `held` the parameters that a bound held in the final pass, with where their equations would
/// take them; `lastRound` the last round that the fit refined, beyond which a flagged parameter was not refined.
/// Empty for a sound fit.
QStringList FitDoubts(const WPFModel& model, const WPFAgreement& agreement, double amorphousArea, bool rirMode = false,
                      std::span<const WPFHeldValue> held = {}, int lastRound = NeverRound - 1);

} // namespace kelo
