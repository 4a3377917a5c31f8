// The widths of a phase back to their defaults, or to the instrument's FWHM curve.
#pragma once

#include "engine/model/instrument.h"
#include "engine/model/wholefit.h"
#include "engine/wholefit/wpfrun.h"

#include <optional>
#include <span>

namespace kelo {

/// The instrument's FWHM curve that the widths of the phases start from: the curve chosen among the program's when
/// `follow` (the option "Instrument FWHM Curve") is on and that curve is not the constant FWHM; none otherwise.
const InstrumentProfile* FollowedWidthCurve(bool follow);

/// A new phase's widths at DefaultFWHM: f0 and its individual widths.
void SetStartWidths(WPFPhaseRec& phase);

/// The width terms of phase `phase` back to DefaultFWHM (f0 only), each refined as it was and from its own round;
/// or, with a `curve`, to its coefficients, each refined, f0 from round 2 and f1 and f2 from round 3. Its individual
/// widths back to DefaultFWHM, none in use, no individual intensities, those of its reference lines forgotten, and
/// its lines with their K-alpha-2 peaks again.
void InitPhaseProfile(WPFModel& model, int phase, const InstrumentProfile* curve = nullptr);

/// The FWHM that the phases of a pattern start with, degrees: the program's constant FWHM `constantFwhm`, or three
/// steps of the pattern when that is wider.
float DefaultFwhmFor(float constantFwhm, double step);
/// The FWHM that a phase joining the model starts with, degrees; follows the pattern through SetDefaultFWHM.
extern float DefaultFWHM;
/// DefaultFWHM for a pattern of steps `step` and the program's constant FWHM.
void SetDefaultFWHM(double step);

/// Whether a phase's widths are still those it joined with: f0 refined, without an ESD yet, at DefaultFWHM, and not
/// typed.
bool HasStartWidths(const WPFPhaseRec& phase);
/// Whether peaks of the pattern would give the model anything: a phase with its start widths, or no upper limit of
/// the individual widths.
bool WidthsToSeed(const WPFModel& model);

/// The FWHM of the peak nearest to `twoTheta`, within a degree of it; a width above 0.3 degree is taken for a doublet
/// when the pattern has K-alpha-2 lines (`ka2`), of which K-alpha-1 has 0.65. None for a width outside 0 to 3 degrees.
std::optional<double> NearestPeakFwhm(std::span<const PeakWidth> peaks, double twoTheta, bool ka2);

/// The upper limit of the individual widths from the peaks: five times the widest, at least 1 and at most 9 degrees.
float MaxFwhmFromPeaks(std::span<const PeakWidth> peaks);

/// With a curve, the FWHM function of the phases takes its form: Caglioti's in tan(theta) for a curve in tan(theta),
/// else the polynomial in 2-theta. Answers whether it changed.
bool SyncCagliotiOption(WPFGlobalRec& global, const InstrumentProfile* curve);

} // namespace kelo
