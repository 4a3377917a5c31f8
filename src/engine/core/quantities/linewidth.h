#pragma once

// The widths of peaks: the instrument's share, and the crystallite size that the rest gives. All are degrees 2-theta.

#include "engine/core/quantities/formats.h"
#include "engine/model/instrument.h"
#include "numlib/fit/fitrecords.h"

namespace kelo {

/// The variable of a width curve at a 2-theta: the angle itself, or tan(theta).
float WidthCurveX(float twoTheta, bool tanTheta);

/// The value of one width curve.
float ProfileWidthAt(const InstrumentProfile& profile, float twoTheta);

/// By the chosen curve, or the constant width. A `floor` other than 0 replaces a width of less than two steps.
float InstrumentFWHM(float twoTheta, float floor = 0);

/// The chosen curve has no width to give at the angle: its value there is not above 0, which `InstrumentFWHM` turns
/// into a width of 0. A constant width is the analyst's own, and stands at every angle.
bool CurveGivesNoWidth(float twoTheta);

/// What remains of an observed width without the (smaller) width of the instrument.
float DeconvolveWidth(float observed, float instrument);

/// In angstrom, by the Scherrer equation; 0 when the peak is too narrow to tell, and UnknownSize where the chosen curve
/// gives no width at the angle: the whole width would be taken for the sample's, and the size for a sound one.
int CrystalliteSize(float width, float twoTheta);

enum class SkewedValue { Width, Position };

/// The full width of a skewed profile, or the middle of that width.
float SkewedPeakValue(SkewedValue wanted, const FitProfileRec& profile);
/// The variance of that full width, the width that lists and reports show: that of the fitted FWHM, widened as the skew
/// widens the FWHM, and that of the skew, which widens it the more the further it is from 0. 0 while the FWHM has none.
float SkewedWidthVariance(const FitProfileRec& profile);

} // namespace kelo
