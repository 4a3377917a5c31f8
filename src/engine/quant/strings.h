#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText InvalidOrObsolete{30135, "[%1] is invalid or obsolete!"};
constexpr ResText UnableToRefine{6049, "Unable to Refine Current Profiles."};
constexpr ResText NoWeightFractions{47303, "No weight fractions: a phase lacks fitted peaks with a reference intensity, or an RIR."};
constexpr ResText NoRirs{47304, "No RIRs: a phase lacks fitted peaks with a reference intensity, or a weight fraction."};

constexpr ResText AssumesCopper{47305, "RIR Quant Assumes Copper Radiation Data - Proceed?"};
constexpr ResText AssumesFixedSlit{47306, "RIR Quant Assumes 'Fix-Slit' Data - Proceed?"};

} // namespace kelo::Str
