// Calibration of the phases against mixtures of known composition: by an external standard (intensity against weight
// fraction), by an internal standard (weight fraction times the ratio of intensities against weight fraction) and by
// standard addition (the ratio of intensities against the fraction of a phase added). One frame takes each phase's
// points from the mixtures; each method makes its points, fits its curve and reads the sample off it. The
// coefficients and the sample's results go to QuantSetup, and ResultSource names the method.
#pragma once

#include "engine/model/quantsetup.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelo {

/// One mixture in a calibration: where it lies, with the variance of its y.
struct CalibPoint {
    int Mixture = 0;
    double X = 0;
    double Y = 0;
    double Variance = 0;
};

/// What a calibration of one phase gave: its points, the largest x and y met, and whether it has a curve.
struct PhaseCalibration {
    std::vector<CalibPoint> Points;
    double LargestX = 0;
    double LargestY = 0;
    bool HasCurve = false;
    /// Whether a curve was fitted, and of its residuals, each over its point's variance, and the points beyond its
    /// terms: whether the mixtures lie on it within their errors. No freedom leaves nothing to test it; a point
    /// without a variance of its own leaves its scatter untested.
    bool Fitted = false;
    double WeightedSumSq = 0;
    int Freedom = 0;
    bool VariancesKnown = false;
    /// The share of what the mixtures plot that they miss the curve by beyond their counts:
    /// sqrt(max(sum r^2 / v - freedom, 0) / sum y^2 / v) over the points' residuals r, values y and variances v.
    double Scatter = 0;
};

/// The calibrations of every phase (at p - 1) by a method; the standard phase, where the method has one, is empty.
/// Standard addition fits one line, that of `reference` (or of the added phase itself when 0).
std::vector<PhaseCalibration> Calibrate(QuantSource method, int reference = 0);

/// The internal standard of the calibrations, or the phase added in standard addition: the last one marked.
int StandardPhase();

/// The standard of a method: none for the external standard, else the phase marked.
int MethodStandard(QuantSource method);

/// The phase whose calibration a window shows first, and a macro reports: the first phase but the standard.
int FirstCalibratedPhase(QuantSource method);

/// The phase whose use flags a list shows: the phase, or in standard addition without one the phase added.
int RecordPhase(QuantSource method, int phase);

/// Whether a calibration has something to print, copy or file: a curve or, in standard addition, a mixture with
/// intensities of the phase added and of its reference `phase`. `result` is that of Calibrate.
bool CalibrationHasOutput(QuantSource method, int phase, const std::vector<PhaseCalibration>& result);

/// What the figures of a calibration say against themselves: a curve that falls as the phase grows, a sample's weight
/// outside 0 to 1 or, where it is read off a curve, above the richest of its mixtures, each beyond DoubtEsds of its
/// ESD, an intensity beyond the reach of the parabola, which is read off the straight line instead, a curve that
/// passes through each of its mixtures so that nothing tests it, mixtures that miss it by a tenth of what they plot
/// beyond their counts, a standard addition without a line, whose 0 is no result, a mixture whose weights sum beyond
/// the whole, and a sample whose weights are to be read off the internal standard's lines without the standard's
/// weight or intensity in it, which gives none.
/// `result` is that of Calibrate by `method`; empty for a sound calibration.
QStringList CalibrationDoubts(QuantSource method, const std::vector<PhaseCalibration>& result);

/// A weight fraction in per cent: up to three decimals, at least one.
QString WtPercentText(double fraction);

/// A weight fraction in per cent with the decimals chosen for percentages; "?" for a weight that is to be found.
QString WtFracText(double fraction);

/// "A=1520 (35)", "A=0", or "A=?" for no phase.
QString CoefficientText(const QString& name, double value, double variance, bool known = true);

/// Evaluates the external-standard curve of a phase.
double ExternalCurve(int phase, double x);

/// The sample's weight fraction of a phase from its intensity on the external-standard curve, with its variance.
std::pair<double, double> InvertExternalCurve(int phase, double y);

} // namespace kelo
