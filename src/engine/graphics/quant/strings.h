#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText WeightPercent{1659, "Wt%"};
constexpr ResText NormalisedWeight{8012, "Wt(n)%"};
constexpr ResText NormalisedVolume{8013, "Vol(n)%"};
constexpr ResText Area{1662, "Area"};
constexpr ResText Height{1661, "Height"};
constexpr ResText OthersAmorphous{47308, "Others + Amorphous"};

} // namespace kelo::Str
