/*
 * Pairs resource numbers with English texts for the labels of the drawing code, which turns an
 * entry into a string through GetResText.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CentroidAngle{750, "Centroid-A"};
constexpr ResText CentroidD{751, "Centroid-d"};
constexpr ResText LeftAngle{752, "Left Angle"};
constexpr ResText RightAngle{753, "Right Angle"};
constexpr ResText LeftCounts{754, "Left Counts"};
constexpr ResText RightCounts{755, "Right Counts"};
constexpr ResText AreaTimesStep{756, "Area(I*Step)"};
constexpr ResText AreaCounts{757, "Area(Counts)"};
constexpr ResText PeakHeight{758, "Peak Height"};
constexpr ResText PeakFwhm{759, "Peak FWHM"};
constexpr ResText Crystallite{760, "Crystallite"};
constexpr ResText AgreementR{1188, "Agreement R%"};
constexpr ResText TwoThetaIs{1664, "2T="};
constexpr ResText VerticalScale{30232, "Vertical-Scale = %1(deg)"};
// WholeFitPhaseLabel puts the number straight after this text, so it has to end in the equals
// sign.
constexpr ResText WtPctLabel{1667, "Wt%="};

} // namespace kelo::Str
