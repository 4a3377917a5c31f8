/*
 * Pairs numbers with the texts that intensity axes show: the quantity, its plain count units, and
 * the root and logarithm forms for short and long captions.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText Cps{630, "CPS"};
constexpr ResText Counts{631, "Counts"};
constexpr ResText Intensity{632, "Intensity"};
constexpr ResText CountsInCapitals{633, "COUNTS"};
constexpr ResText RootOfI{634, "SQR(I)"};
constexpr ResText RootOfCps{635, "SQR(CPS)"};
constexpr ResText RootOfCounts{636, "SQR(Counts)"};
constexpr ResText LogOfI{637, "Log(I)"};
constexpr ResText LogOfCps{638, "Log(CPS)"};
constexpr ResText LogOfCounts{639, "Log(Counts)"};

} // namespace kelo::Str
