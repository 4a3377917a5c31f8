#pragma once

// The texts of measured quantities. Plots, lists, reports and files all use these, so that the decimals and units of
// the preferences hold everywhere.

#include "numlib/lines/linerec.h"

#include <QString>

namespace kelo {

QString Format2Theta(float degrees);
int TwoThetaDecimals(); ///< those that Format2Theta writes
QString FormatFWHM(float degrees);
int FwhmDecimals(); ///< those that FormatFWHM writes

/// In the chosen unit, of a value in angstrom.
QString FormatDSpacing(float d);
/// The least d-spacing, in angstrom, that FormatDSpacing writes as other than 0; 0 where it writes every digit.
float LeastDSpacingShown();
/// "(Å)" or "(nm)"; as the caption of a column, with "d" in front.
QString DUnitLabel(bool withD);
/// The d-spacing of an angle; "?" when it has none.
QString DSpacingText(float twoTheta);

/// "(1-10)", or "(10,2,-1)" when an index has two digits; nothing for (000).
QString MillerText(const Miller& hkl);

/// A crystallite size that cannot be told, as where the instrument's width at the peak is unknown.
constexpr int UnknownSize = -1;

/// In the chosen unit, of a crystallite size in angstrom. 0 stands for a size too large to measure, and UnknownSize
/// is "?".
QString FormatSize(int size);
/// "(Å)" or "(nm)"; as the caption of a column, with "XS" in front.
QString SizeUnitCaption(bool ofColumn = false);

QString FormatCounts(float counts);
/// A fraction in percent, without the sign.
QString FormatPercent(float fraction);
/// A peak's area or height. Only an area that is normalised to the step size has a decimal.
QString FormatArea(bool isArea, float value);

/// The name of the goniometer, or a hint to enter one.
QString GoniometerIdText();

/// A reference intensity ratio, with the one or two decimals that are chosen.
QString FormatRir(float rir);

/// A density, an absorption coefficient or their product with its decimals, or "?" where it is unknown: a phase
/// without contents or a wavelength without absorption data has none, and 0 would read as a figure.
QString KnownFigureText(double value, int decimals);

} // namespace kelo
