// The widths of a phase back to their defaults, or to the instrument's FWHM curve.
#pragma once

#include "engine/model/instrument.h"
#include "engine/model/wholefit.h"

namespace kelo {

/// The instrument's FWHM curve that the widths of the phases start from: the curve chosen among the program's when
/// `follow` (the option "Instrument FWHM Curve") is on and that curve is not the constant FWHM; none otherwise.
const InstrumentProfile* FollowedWidthCurve(bool follow);

/// The width terms of phase `phase` back to the default FWHM (f0 only), with f0 and f1 refined from rounds 2 and 3;
/// or, with a `curve`, to its coefficients, each refined, f0 from round 2 and f1 and f2 from round 3. Its individual
/// widths back to the default FWHM, none in use, and no individual intensities, those of its reference lines
/// forgotten.
void InitPhaseProfile(WPFModel& model, int phase, const InstrumentProfile* curve = nullptr);

/// With a curve, the FWHM function of the phases takes its form: Caglioti's in tan(theta) for a curve in tan(theta),
/// else the polynomial in 2-theta. Answers whether it changed.
bool SyncCagliotiOption(WPFGlobalRec& global, const InstrumentProfile* curve);

} // namespace kelo
