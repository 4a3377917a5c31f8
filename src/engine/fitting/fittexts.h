#pragma once

// Fitted values as text, for lists and reports. The estimated standard deviation, the root of the variance, follows in
// parentheses unless FitSetup.HideEsd is on; it is "?" where there is no usable one.

#include "engine/model/fits.h"

#include <QString>

#include <optional>

namespace kelo {

QString TwoThetaEsdText(float twoTheta, float variance);
/// The d-spacing of an angle that has this variance.
QString DEsdText(float twoTheta, float variance);
QString CountEsdText(int count, float variance);
/// Whether a count's variance gives a deviation that says something about it; the lists show "?" where it does not.
bool HasUsableDeviation(int count, float variance);
QString FWHMEsdText(float fwhm, float variance);
/// The crystallite size of a breadth that has this variance.
QString SizeEsdText(float breadth, float twoTheta, float variance);
/// `text`, a width or crystallite size of the profile; "---" where the profile came to nothing, with no height above
/// its background and no area, so that the width the fit left it with is no peak's.
QString PeakWidthText(const FitProfileRec& profile, const QString& text);
/// The middle of the full width of the skewed profile, where the fit left it, without the display zero shift: "---" as
/// its width is, since it is that width's. A profile that spread over its range before it came to nothing would have it
/// degrees from its place.
QString CentroidText(const FitProfileRec& profile);

/// The variance of a profile's net height; 0 when it has no usable one, as where its deviation is half the height or
/// more, which the lists show as "?".
float HeightVariance(const FitProfileRec& profile);
/// The variance of a profile's area; 0 when it has no usable one.
float AreaVariance(const FitProfileRec& profile);
/// The variance of a profile's area as its fit gives it, however large; 0 where the fit gave none.
double FittedAreaVariance(const FitProfileRec& profile);
QString AreaEsdText(const FitProfileRec& profile);
/// "Total Area = 4000 (52)"; "(?)" without the variance, which one area without an ESD leaves unknown.
QString TotalAreaText(qint64 area, std::optional<double> variance);
/// What turns the areas of a scan's profiles into percent of the largest; 0 when none has an area.
float AreaPercentFactor(int scan);
/// "Area", and "(a1)" while the pattern has K-alpha-2.
QString AreaCaption();

/// Area over height in degrees; 0 when it lacks either.
float IntegralBreadth(const FitProfileRec& profile);
QString BreadthText(const FitProfileRec& profile);
/// The width from which its crystallite size is computed, as FitSetup.SizeBasis chooses.
float SizeBreadth(const FitProfileRec& profile);
/// The variance of a breadth of the profile, its skewed width or its integral breadth. An integral breadth is the
/// skewed width times a factor of the shape, so it has the same relative deviation.
float BreadthVariance(const FitProfileRec& profile, double breadth);
/// The variance of the width from which its crystallite size is computed.
float SizeBreadthVariance(const FitProfileRec& profile);
/// The crystallite size of the profile with its deviation, from the width FitSetup.SizeBasis chooses.
QString ProfileSizeText(const FitProfileRec& profile, float twoTheta);

/// "0.500v" for a pseudo-Voigt, "1.500p" for a Pearson VII.
QString ShapeText(const FitProfileRec& profile);
QString SkewText(const FitProfileRec& profile);

/// "Two-Theta Range of Fit = 20.0/30.0".
QString FitRangeText(float from, float to);
/// "Residual Error of Fit = 5.23%" of a scan's fit, with the range for scan 1.
QString FitResidualText(int scan = 0);

} // namespace kelo
