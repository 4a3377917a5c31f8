/*
 * Captions for the quantification's fractions, areas and heights, held as compile-time pairs of a
 * number and a text that code names through Str.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText WeightPercent{1659, "Wt%"};
constexpr ResText NormalisedWeight{8012, "Wt(n)%"};
constexpr ResText NormalisedVolume{8013, "Vol(n)%"};
constexpr ResText Area{1662, "Area"};
constexpr ResText Height{1661, "Height"};
constexpr ResText OthersAmorphous{47308, "Others + Amorphous"};
constexpr ResText WtPctLabel{1667, "Wt%="};
constexpr ResText OriginalContent{8052, "Wt% of Phase(s) in the Original Mixture"};

} // namespace kelo::Str
