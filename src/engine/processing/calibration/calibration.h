// The 2-theta calibration of the current pattern against a standard or the reference overlays.
// Its lines are shown from Refl, and its curve is CalibSet.Coef.
#pragma once

#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/pattern.h"
#include "engine/processing/calibration/linematching.h"
#include "engine/processing/undocopy.h"

#include <functional>

namespace kelo {

/// Peaks, lines, curve and the corrected pattern as a derived one; tells the user what fails.
void AutoCalibrate();

/// Fills Refl from the shown overlays, or without overlays from the chosen standard. Returns whether there are enough.
bool LoadCalibrationLines();

/// The lines of standard CalibSet.SRMIndex within the current pattern. Sets CalibStdName.
ReflList ReadSRMLines();

/// Appends the overlay's lines within the current pattern.
void AddOverlayCalibLines(const OverlayRec& overlay, ReflList& lines);

/// Sorts `lines`, matches them to `peaks` and fits the correction into `settings`. False when too few match.
bool CalibrationCurve(CalibSetRec& settings, ReflList& lines, const NumberedList<PeakRec>& peaks,
                      const AngleErrors& errors = {});

/// Calibrates anew with the lines of Refl and the peak list.
void CalibrateFromPeaks();

/// Puts the calibration lines of the table, which `previousLambda` had put at their angles, where the wavelength in use
/// puts their d-spacings, keeps those within the current pattern, and fits the curve to them again where it was fitted.
/// Without the calibration window, another wavelength does this by itself.
void MoveCalibrationLines(float previousLambda);

/// The scan's counts on the corrected angle scale.
CountArray ApplyCalibrationCurve(const CalibSetRec& settings, const Pattern& scan);

/// What a fitted curve says against itself: its correction over the scan beyond the error window, as which it is
/// applied, at its largest; where beyond its matched `lines` it is too uncertain to be known; what those lines say
/// against it (MatchDoubts, MostRejectedDoubt); and that the lines of a standard found no more of the scan's `peaks`
/// than lines at random would (FewStandardLinesDoubt). Empty for a sound curve, and for a stored one without lines.
QStringList CalibrationDoubts(const CalibSetRec& settings, const Pattern& scan, const ReflList& lines = {},
                              const NumberedList<PeakRec>& peaks = {});

/// Where over the scan, beyond the used `lines` that the curve of `settings`, of order 1 or 2, was fitted to with the
/// scatter of their StdDev, it is too uncertain to be known within the error window; empty where it is known.
QString CurveBeyondLinesDoubt(const CalibSetRec& settings, const Pattern& scan, const ReflList& lines);

/// That of the `lines` of a standard within the range of the fit, of which the scan holds them all, so few found one
/// of the `peaks` of the scan within the error window as lines placed at random among those peaks would: as many as
/// such lines find on average, and twice their spread more. A line at random finds one of N peaks over a range of R
/// degrees with the chance 1 - exp(-2WN/R). The standard's pattern is not the one measured. Lines of overlays, whose
/// weak ones are often not seen, are not judged so. Empty otherwise, and for fewer than five lines.
QString FewStandardLinesDoubt(const CalibSetRec& settings, const Pattern& scan, const ReflList& lines,
                              const NumberedList<PeakRec>& peaks);

/// Whether the table holds calibration lines with the curve fitted to their matches: as many of them as the curve has
/// terms at least. A line erased from a fitted set can leave fewer, and the curve, its ESD and its doubts are then of
/// lines that the set no longer holds.
bool CalibrationFitted();

/// The doubts of the curve fitted to the calibration lines of the table, on the current scan; empty where the table
/// holds no matched calibration lines.
QStringList CurrentCalibrationDoubts();

/// What lines matched to peaks were fitted by.
enum class MatchedFit { CalibrationCurve, RefinedCell, SampleDisplacement };

/// What the used `lines`, matched to peaks within the error window of `settings` and fitted by `terms` terms, say
/// against the fit: that they are no more than the curve's terms, so that none is left to check it; or that they
/// scatter about it (`settings.StdDev`) by half or more of what as many lines matched at random would about as many
/// terms, within the error window or the default one of 0.3 degree where that is narrower.
QStringList MatchDoubts(const CalibSetRec& settings, const ReflList& lines, int terms, MatchedFit fitted);

/// What the `lines` that SampleDisplacement used say against the `shift` it gave (MatchDoubts): that one line alone
/// fixed it, which no other line checks, or that they scatter about it as lines matched at random would.
QStringList DisplacementDoubts(const ReflList& lines, float shift);

/// That the outlier test of a fit by `settings` left out more of the `lines` matched to peaks from `from` to `to`
/// degrees than it kept, where a sound fit loses one in twenty at two standard deviations: the few kept agree with the
/// fit because the others were dropped for it. A line left out counts where the `residual` of its peak from the fit
/// lies beyond the test's limit also at an ESD of a quarter of the pattern's `step`: the positions of peaks fitted on a
/// pattern made of its lines agree to 0.0005 degree or better, and the test at that ESD leaves out, as well, the peaks
/// of weak or overlapping lines that lie within 0.01 degree of them. Empty otherwise.
QString MostRejectedDoubt(const CalibSetRec& settings, const ReflList& lines, float from, float to, float step,
                          const std::function<float(const ReflRec&)>& residual);

/// Offers the corrected pattern as a derived one.
void ApplyThetaCalibration(bool clearPeaks, DerivedKind kind);

/// The same without the peaks, and accepted at once.
void SwapCali(DerivedKind kind);

/// "Linear Fit = -0.1 +1.250E-04x2T(deg)", of the current curve.
QString CurveFormulaText();

/// The same of the curve of `settings`.
QString CurveFormulaOf(const CalibSetRec& settings);

/// "0.0012", the ESD of the fit in degrees; "?" when no fit tells it.
QString FitEsdText();

/// "ESD of Fit = 0.0012(deg)"; "ESD of Fit = ?" when no fit tells it.
QString FitEsdLine();

} // namespace kelo
