// The amorphous humps of whole pattern fitting as the fitting window sets them up: their start values, their start
// heights from the pattern and the limits of typed values.
#pragma once

#include "engine/wholefit/wpfrun.h"

namespace kelo {

/// The parameters of a hump, in the order of its five entries of WPFGlobalRec::AmorphParam.
enum AmorphParamKind { AmorphCentre = 0, AmorphHeight = 1, AmorphFwhm = 2, AmorphShapeTerm = 3, AmorphSkew = 4 };

constexpr float AmorphStartCentre = 22; // degrees 2-theta

/// Parameter `kind` of hump p.
WPFParamRec& AmorphParam(WPFGlobalRec& global, int p, int kind);

/// The start height of a hump centred at `t2`: the lowest count within half a degree less the background there, at
/// least 10; a tenth of the largest count for a centre outside the pattern.
float AmorphousHeightAt(const WPFGlobalRec& global, const WPFData& data, double t2);

/// The start value of parameter `kind` of a hump of that profile kind, whose start height is `height`.
float AmorphStartValue(AmorphKind profile, int kind, float height);
/// The share of a hump's area in the areas of the peaks and the humps. A negative `peakAreaSum` is minus the total
/// of all areas, which the calculation gives when it found no peaks.
double AmorphousAreaFraction(double area, double peakAreaSum);
/// Hump p back to its start values, refined exactly while it has a kind.
void InitAmorphousPeak(WPFGlobalRec& global, int p, float height);
/// Every hump: rounds 1 for centre and height, 2 for the others, and its start values.
void InitAllAmorphous(WPFGlobalRec& global, float height);
/// A new kind for hump p, which starts again from its start values; no kind clears its flags only.
void SetAmorphKind(WPFGlobalRec& global, int p, AmorphKind kind, float height);

/// A typed value within the limits of its parameter: the centre within the refinement range, the height from 1 to the
/// largest count, the FWHM from the step to 30 degrees, the shape 0.5 to 4 (Pearson VII) or 0 to 1 (pseudo-Voigt),
/// the skewness -0.9 to 0.9.
float ClampAmorphValue(const WPFGlobalRec& global, const WPFData& data, int p, int kind, double value);

} // namespace kelo
